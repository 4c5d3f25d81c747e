/*
 * Feeds made-up logs to ScanLog and compares what lands in the activity store, the view and the
 * RECVD recorder with figures worked out by hand or by the shared parsers. Small builders put text
 * in the columns and words the scanner reads, Join turns the lines into a file, and a Board holds
 * the fake services, the store and the recorder for one scan. Counts add up in the store, so tests
 * that run a table of cases build a new Board for each case. Expected values therefore depend on
 * the exact column layout of the builders as much as on the order of the lines.
 */
#include "scan/log_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/dates.h"
#include "common/deferred_lines.h"
#include "common/fake/fake_services.h"
#include "common/fatal.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"
#include "platform/fake/fake_file_system.h"
#include "scan/activity_view.h"
#include "scan/fake/received_mail_recorder.h"

namespace tallix {
namespace {

// ---- What the scan is told ---------------------------------------------------------------

class RecordingView : public ActivityView {
 public:
  // Copies the text, because the scanner passes views of its own state and of store totals that
  // later lines overwrite. ShowNumber, ShowPadded and ShowRate are not overridden; the tests
  // expect their finished text to arrive here, such as "2" for a session count.
  void Show(ActivityField field, std::string_view text) override {
    shows.emplace_back(field, std::string(text));
  }
  void MeterUpdate(int64_t position) override { meter.push_back(position); }

  // The last text shown in a field, nullopt when it was never shown.
  [[nodiscard]] std::optional<std::string> Last(ActivityField field) const {
    for (auto it = shows.rbegin(); it != shows.rend(); ++it) {
      if (it->first == field) return it->second;
    }
    return std::nullopt;
  }
  // Counts how often a field was told, which Last cannot show: a field redrawn with the same text
  // looks no different there.
  [[nodiscard]] int Count(ActivityField field) const {
    int count = 0;
    for (const auto& show : shows) count += show.first == field ? 1 : 0;
    return count;
  }

  // One list for all fields in the order of the calls, so Last and Count both filter it by field.
  std::vector<std::pair<ActivityField, std::string>> shows;
  // Positions in call order; the last entry comes from the update made after the log has run out.
  std::vector<int64_t> meter;
};

// ---- Log lines ------------------------------------------------------------------------------

// Writes `text` into `line` from the 1-based `column` on, blank-filling any gap.
std::string& Place(std::string& line, std::size_t column, std::string_view text) {
  // The line grows and is never shortened, so fields can be placed in any order. "ECHO1" at column
  // 12 needs 11 + 5 = 16 characters. The column must be at least 1, as column - 1 is unsigned.
  if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
  // Overwrites exactly as many characters as the text has, leaving whatever already stands to the
  // right of it.
  line.replace(column - 1, text.size(), text);
  return line;
}

// Right-aligns, so "12" in 6 columns becomes four blanks and "12". The size test keeps the
// unsigned subtraction from wrapping; a text wider than the field comes back whole and would run
// into the next column.
std::string RightIn(std::string_view text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

// The label and two blanks fill columns 1 to 13, so the time stands in 14 to 21 and the date in 24
// to 33, the columns HandleSessionStart cuts out. A time of another length would shift the date.
std::string Start(std::string_view date, std::string_view time = "10:15:30") {
  return "Start Time:  " + std::string(time) + "  " + std::string(date);
}
// The scanner takes the name as word 2 with blank and '!' as separators, and the size as word 3
// with '-' added. The lone dash is therefore no word of its own, but a dash inside a name moves
// the size word.
std::string Packet(std::string_view name, std::string_view size) {
  return "!  Processing: " + std::string(name) + " - " + std::string(size) + " bytes";
}
// With blank, '!' and '-' as separators the words are "From:", the sender, "To:" and the receiver,
// so the scanner reads words 2 and 4.
std::string From(std::string_view from, std::string_view to = "1:100/0") {
  return "!  From: " + std::string(from) + " - To: " + std::string(to);
}
// Split at blanks, the count is word 2 and "duplicate" word 3, the word by which TakeDuplicates
// knows the line.
std::string Duplicates(std::string_view count) {
  return "#  " + std::string(count) + " duplicate messages deleted";
}
// Counted by its start alone, one message a line; the address in it credits no node.
const std::string kImported = "#  Imported netmail message to 1:100/0";
// The tag has columns 12 to 36, the tossed count 46 to 51 and the forwarded count 63 to 68. Both
// counts are read by column, so they must be right-aligned in their 6 columns whatever the length
// of the tag.
std::string PacketConf(std::string_view tag, std::string_view tossed, std::string_view forwarded) {
  std::string line = "#    Conf: ";
  Place(line, 12, tag);
  Place(line, 37, "    msgs:");
  Place(line, 46, RightIn(tossed, 6));
  Place(line, 53, "fwd msgs: ");
  Place(line, 63, RightIn(forwarded, 6));
  return Place(line, 69, " 0:00:01");
}
// Starts like a packet's Conf line, but its counts are 4 wide: extracted in columns 49 to 52,
// forwarded in 63 to 66. The scanner tells the two kinds apart only by whether a NETMAIL scan or a
// packet came before, so a test must place them accordingly.
std::string ScanConf(std::string_view tag, std::string_view extracted, std::string_view forwarded) {
  std::string line = "#    Conf: ";
  Place(line, 12, tag);
  Place(line, 40, "extract:");
  Place(line, 49, RightIn(extracted, 4));
  Place(line, 54, "forward:");
  Place(line, 63, RightIn(forwarded, 4));
  return Place(line, 67, " done");
}
// With blank, '(' and '/' as separators the rate is word 4, after "%", "Toss:" and the elapsed
// time.
std::string Toss(std::string_view rate) {
  return "%    Toss: 00:00:05 (" + std::string(rate) + "/min)";
}
// "mail for" at column 11; the address is the 5th blank word.
std::string MailFor(std::string_view address, std::string_view bytes) {
  // "+  Packed " fills columns 1 to 10, which puts "mail for" at column 11. The byte count is the
  // 6th word once '(' separates words as well as blanks.
  return "+  Packed mail for " + std::string(address) + " (" + std::string(bytes) + " bytes)";
}
const std::string kNetmailScan = "!  Scanning NETMAIL area";
const std::string kExtracting = "#  Extracting messages from NETMAIL";
// The count is blank word 2 and "extracted" blank word 5; the scanner looks for the latter to find
// the end of an extract block.
std::string Extracted(std::string_view count) {
  return "#  " + std::string(count) + " messages were extracted";
}
// Matches no shape: it starts with a blank and has 'i' in column 11, where a "mail for" line has
// 'm'.
const std::string kNoise = "   Tosser idle, nothing to do";

// The date of the n-th day counted from 01/01/1993, as the log writes it.
std::string Date(int day_of_1993) {
  // Day numbers run on across months, so day 32 gives 02/01/1993 and day 40 gives 02/09/1993.
  // Month and day are filled to two digits because the session line is read by fixed columns.
  const DateParts parts =
      SplitDayNumber(static_cast<DayNumber>(DayNumberOf(1, 1, 1993) + day_of_1993 - 1));
  return PadLeftWith(LongToText(parts.month), '0', 2) + "/" +
         PadLeftWith(LongToText(parts.day), '0', 2) + "/" + LongToText(parts.year);
}

// The last line gets a line end too. A log that stops in the middle of a line has to go through
// ScanText.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// ---- Fixture --------------------------------------------------------------------------------

// The run state of one scan, on a morning after the 1993 logs: a board with two echo
// conferences and two regular nodes, as the area-list load leaves it.
struct Board : FakeServices<FakeFileSystem> {
  // The default list puts 1:100/1 in slot 1 and 1:2345/6789.12 in slot 2, so the first unknown
  // address of a log lands in slot 3. Pass false to start with an empty table and choose the nodes
  // yourself.
  explicit Board(bool with_area_list = true) {
    // Set before the calendar defaults are taken, since those are read from this clock.
    clock.Set(LocalTime{1994, 2, 1, 9, 0, 0});
    ctx.calendar = CalendarDefaultsNow(clock);
    ctx.options.log_file_name = "QP.LOG";
    if (!with_area_list) return;
    AddConference("ECHO1", {"1:100/1", "1:2345/6789.12"});
    AddConference("ECHO2", {"1:100/1"});
  }
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Returns nothing because the ASSERT macros need a void function. A failed ASSERT leaves this
  // helper only, and the test goes on with what was added so far.
  void AddConference(std::string_view tag, const std::vector<std::string>& nodes) {
    const std::optional<int> conference =
        store.AddConference(tag, "1", static_cast<int>(nodes.size()) + 2);
    ASSERT_NE(conference, std::nullopt);
    for (const auto& node : nodes) {
      // A node named under two conferences is created by the first and found by the second, as
      // 1:100/1 is in the default list, so both results are good.
      const AddNodeResult result = store.AddNode(node, NodeKind::kRegular, conference).result;
      ASSERT_TRUE(result == AddNodeResult::kCreatedRegular || result == AddNodeResult::kFound);
    }
  }

  // Scans `text` as the log QP.LOG, read in blocks of `block_size` bytes.
  void ScanText(std::string_view text, ActivityView* view = nullptr,
                std::size_t block_size = 4096) {
    // The store is not emptied here: a second scan on the same Board counts on top of the first.
    fs.AddFile("QP.LOG", text);
    fs.SetReadBlockSize(block_size);
    InputFile log = InputFile::Open(ctx, "QP.LOG");
    ScanLog(ctx, store, log, view, recvd);
  }
  void Scan(const std::vector<std::string>& lines, ActivityView* view = nullptr) {
    ScanText(Join(lines), view);
  }

  // The slot holding `address`, 0 when the table has none.
  [[nodiscard]] int SlotOf(std::string_view address) const { return store.FindNode(address); }
  [[nodiscard]] const NodeRecord& Node(std::string_view address) const {
    // Uses EXPECT, not ASSERT, because the function returns a reference. An unknown address is
    // reported with its text and the test goes on with slot 0.
    const int slot = SlotOf(address);
    EXPECT_NE(slot, 0) << address;
    return store.Node(slot);
  }
  [[nodiscard]] const ConferenceRecord& Conf(std::string_view tag) const {
    const std::optional<int> position = store.FindConference(tag);
    if (position) return store.Conference(*position);
    // Reports the missing tag, then hands back the first conference so that the reference is bound
    // to something; at least one conference must exist.
    ADD_FAILURE() << tag;
    return store.Conferences().front();
  }

  ActivityStore store;
  ReceivedMailRecorder recvd;  // what the RECVD reports were told
};

// The test itself is a Board, which serves tests that scan a single log and use the store, the
// file system or the console directly.
class LogScannerTest : public ::testing::Test, public Board {};

// DayNumberOf takes the day before the month, the reverse of the order in the log's date texts.
const DayNumber kMar15 = DayNumberOf(15, 3, 1993);

// ---- Each line shape and what it changes ----------------------------------------------------

struct ShapeCase {
  const char* name;
  std::vector<std::string> lines;
  // Stands for /D: it is copied to the received_reports option before the scan.
  bool detail_reports;
  // Takes the Board for lookups by tag or address and the store for the totals, both after the
  // scan has ended.
  std::function<void(const Board&, const ActivityStore&)> check;
};

// Each log is kept as short as its shape allows, so a wrong count points at one handler. Most
// start with a session line, without which the day slots have not begun.
TEST_F(LogScannerTest, EachShapeChangesItsCounts) {
  const std::vector<ShapeCase> cases = {
      {"session start",
       {Start("03/15/1993", "10:15:30")},
       false,
       [](const Board&, const ActivityStore& s) {
         EXPECT_EQ(s.Totals().session_count, 1);
         EXPECT_EQ(s.Totals().first_start_date, "03/15/1993");
         EXPECT_EQ(s.Totals().first_start_time, "10:15:30");
         EXPECT_EQ(s.Totals().last_start_date, "03/15/1993");
         EXPECT_EQ(s.Totals().last_start_time, "10:15:30");
         EXPECT_EQ(s.Totals().current_day_date, "03/15/1993");
         EXPECT_FALSE(s.Totals().awaiting_first_session);
         // The first session always begins a day, so the slots in use start at 1, not 0.
         EXPECT_EQ(s.Totals().day_index, 1);
         // Beginning a day dates its slot in both conferences, though neither has had a message
         // yet.
         EXPECT_EQ(s.Conference(0).days[1].day_date, kMar15);
         EXPECT_EQ(s.Conference(1).days[1].day_date, kMar15);
       }},
      {"later session keeps the first",
       {Start("03/15/1993", "10:15:30"), Start("03/15/1993", "22:00:01")},
       false,
       [](const Board&, const ActivityStore& s) {
         EXPECT_EQ(s.Totals().session_count, 2);
         EXPECT_EQ(s.Totals().first_start_time, "10:15:30");
         EXPECT_EQ(s.Totals().last_start_time, "22:00:01");
         EXPECT_EQ(s.Totals().day_index, 1);  // two sessions on one day
       }},
      {"extract count",
       {Start("03/15/1993"), kNetmailScan, kExtracting, Extracted("3")},
       false,
       [](const Board&, const ActivityStore& s) {
         EXPECT_EQ(s.Totals().netmail_extracted_total, 3);
       }},
      {"extract count cut to 8 characters",
       {Start("03/15/1993"), kNetmailScan, kExtracting, Extracted("123456789")},
       false,
       [](const Board&, const ActivityStore& s) {
         // The count word is cut to its first 8 characters before it is read, so 123456789 loses
         // its last digit rather than failing.
         EXPECT_EQ(s.Totals().netmail_extracted_total, 12345678);
       }},
      {"scan Conf lines",
       {Start("03/15/1993"), kNetmailScan, kExtracting, Extracted("9"), ScanConf("ECHO1", "4", "2"),
        ScanConf("ECHO2", "1", "0")},
       false,
       [](const Board& t, const ActivityStore& s) {
         // The sum of the two Conf lines, 4 + 1. The 9 of the extracted line is netmail and goes
         // to a total of its own.
         EXPECT_EQ(s.Totals().echo_extracted_total, 5);
         EXPECT_EQ(s.Totals().echo_forwarded_total, 2);
         const ConferenceRecord& echo1 = t.Conf("ECHO1");
         EXPECT_EQ(echo1.extracted, 4);
         EXPECT_EQ(echo1.forwarded, 2);
         EXPECT_EQ(echo1.tossed, 0);
         EXPECT_EQ(echo1.active, 1);
         // A day's messages take in extracted ones but not forwarded ones: 4, not 4 + 2.
         EXPECT_EQ(echo1.days[1].day_msgs, 4);
         EXPECT_EQ(echo1.day_extracted[1], 4);
         EXPECT_EQ(t.Conf("ECHO2").extracted, 1);
       }},
      {"scan Conf lines without an extract block",
       {Start("03/15/1993"), kNetmailScan, ScanConf("ECHO1", "4", "2")},
       false,
       [](const Board& t, const ActivityStore& s) {
         // The extract block is optional: with no "Extracting" line next, the handler goes
         // straight on to the Conf lines.
         EXPECT_EQ(s.Totals().echo_extracted_total, 4);
         EXPECT_EQ(t.Conf("ECHO1").extracted, 4);
       }},
      {"scan Conf line for an unknown tag counts only in the totals",
       {Start("03/15/1993"), kNetmailScan, ScanConf("NOSUCH", "4", "2")},
       false,
       [](const Board& t, const ActivityStore& s) {
         // The totals are added in a separate call from the conference counts, so an unknown tag
         // loses nothing here, and no conference is made for it.
         EXPECT_EQ(s.Totals().echo_extracted_total, 4);
         EXPECT_EQ(s.Totals().echo_forwarded_total, 2);
         EXPECT_EQ(t.Conf("ECHO1").active, 0);
       }},
      {"packet",
       {Start("03/15/1993"), Packet("0000FFFE.PKT", "12345")},
       false,
       [](const Board&, const ActivityStore& s) {
         EXPECT_EQ(s.Totals().pkts_rcvd_total, 1);
         EXPECT_EQ(s.Totals().bytes_rcvd_total, 12345);
         EXPECT_EQ(s.Totals().node_count, 2);  // no origin, no node
       }},
      {"packet origin of a regular node",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1")},
       false,
       [](const Board& t, const ActivityStore&) {
         const NodeRecord& node = t.Node("1:100/1");
         EXPECT_EQ(node.pkts_rcvd, 1);
         EXPECT_EQ(node.bytes_rcvd, 1000);
         EXPECT_EQ(node.day_pkts, 1);
         EXPECT_EQ(node.day_bytes, 0);  // only with /D
       }},
      {"packet origin of a new node makes a visiting node",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("2:200/2")},
       false,
       [](const Board& t, const ActivityStore& s) {
         // The origin line adds the sender to the table behind the two listed nodes. It raises
         // node_count but not regular_node_count, which bounds the loop over the RECVD reports.
         EXPECT_EQ(t.SlotOf("2:200/2"), 3);
         const NodeRecord& node = t.Node("2:200/2");
         EXPECT_EQ(node.visiting, 1);
         EXPECT_EQ(node.pkts_rcvd, 1);
         EXPECT_EQ(node.bytes_rcvd, 1000);
         EXPECT_EQ(s.Totals().node_count, 3);
         EXPECT_EQ(s.Totals().regular_node_count, 2);
       }},
      {"duplicates",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1"), Duplicates("7")},
       false,
       [](const Board&, const ActivityStore& s) { EXPECT_EQ(s.Totals().duplicates_total, 7); }},
      {"imported netmail, one per line",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1"), Duplicates("1"), kImported,
        kImported},
       false,
       [](const Board&, const ActivityStore& s) {
         EXPECT_EQ(s.Totals().netmail_imported_total, 2);
         EXPECT_EQ(s.Totals().duplicates_total, 1);
       }},
      {"packet Conf lines",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1"),
        PacketConf("ECHO1", "12", "3"), PacketConf("ECHO2", "5", "0")},
       false,
       [](const Board& t, const ActivityStore& s) {
         // 12 + 5 tossed and 3 + 0 forwarded over the packet's two Conf lines.
         EXPECT_EQ(s.Totals().echo_tossed_total, 17);
         EXPECT_EQ(s.Totals().echo_forwarded_total, 3);
         const ConferenceRecord& echo1 = t.Conf("ECHO1");
         EXPECT_EQ(echo1.tossed, 12);
         EXPECT_EQ(echo1.forwarded, 3);
         EXPECT_EQ(echo1.extracted, 0);
         EXPECT_EQ(echo1.active, 1);
         EXPECT_EQ(echo1.days[1].day_msgs, 12);
         // Tossed messages reach the day's messages but not the day's extracted count; for a
         // NETMAIL scan both rise.
         EXPECT_EQ(echo1.day_extracted[1], 0);
         EXPECT_EQ(t.Conf("ECHO2").tossed, 5);
         EXPECT_EQ(t.Node("1:100/1").day_tossed, 0);  // only with /D
         // The day slot's record of the node is kept in every run.
         EXPECT_EQ(t.Node("1:100/1").daily_tossed[1], 17);
         EXPECT_EQ(t.Node("1:100/1").daily_pkts_rcvd[1], 1);
       }},
      {"packet Conf lines with /D add to the origin node's day",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1"),
        PacketConf("ECHO1", "12", "3"), PacketConf("ECHO2", "5", "0")},
       true,
       [](const Board& t, const ActivityStore&) {
         const NodeRecord& node = t.Node("1:100/1");
         EXPECT_EQ(node.day_pkts, 1);
         // The origin line counts the packet into day_pkts in every run, while its bytes and
         // tossed messages for the day are added after the Conf lines, and only with /D.
         EXPECT_EQ(node.day_bytes, 1000);
         EXPECT_EQ(node.day_tossed, 17);
         EXPECT_EQ(node.daily_tossed[1], 17);  // once, with /D as without
         EXPECT_EQ(node.bytes_rcvd, 1000);     // the packet is counted once
         EXPECT_EQ(node.pkts_rcvd, 1);
       }},
      {"toss rate",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1"),
        PacketConf("ECHO1", "12", "3"), Toss("12.5"), Packet("B.PKT", "10"), Toss("7.5")},
       false,
       [](const Board&, const ActivityStore& s) {
         // The second packet has neither origin nor Conf lines and its rate still counts: (12.5 +
         // 7.5) / 2 = 10.
         EXPECT_EQ(s.Totals().toss_rate_samples, 2);
         EXPECT_DOUBLE_EQ(s.Totals().toss_rate_sum, 20.0);
         EXPECT_DOUBLE_EQ(s.Totals().toss_rate_average, 10.0);
       }},
      {"mail sent",
       {Start("03/15/1993"), MailFor("1:100/1", "500"), MailFor("3:300/3", "70")},
       false,
       [](const Board& t, const ActivityStore& s) {
         EXPECT_EQ(s.Totals().pkts_sent_total, 2);
         EXPECT_EQ(s.Totals().bytes_sent_total, 570);
         const NodeRecord& regular = t.Node("1:100/1");
         EXPECT_EQ(regular.pkts_sent, 1);
         EXPECT_EQ(regular.bytes_sent, 500);
         // Bytes sent are also kept per day slot, for regular and visiting nodes alike.
         EXPECT_EQ(regular.day_bytes_sent[1], 500);
         const NodeRecord& visiting = t.Node("3:300/3");
         EXPECT_EQ(visiting.visiting, 1);
         EXPECT_EQ(visiting.pkts_sent, 1);
         EXPECT_EQ(visiting.day_bytes_sent[1], 70);
       }},
      {"mail sent on the second day goes to slot 2",
       {Start("03/15/1993"), Start("03/16/1993"), MailFor("1:100/1", "500")},
       false,
       [](const Board& t, const ActivityStore&) {
         const NodeRecord& node = t.Node("1:100/1");
         EXPECT_EQ(node.day_bytes_sent[1], 0);
         EXPECT_EQ(node.day_bytes_sent[2], 500);
       }},
      {"session beginning a new day with /D clears the day counters",
       {Start("03/15/1993"), Packet("A.PKT", "1000"), From("1:100/1"),
        PacketConf("ECHO1", "12", "3"), Start("03/16/1993")},
       true,
       [](const Board& t, const ActivityStore&) {
         const NodeRecord& node = t.Node("1:100/1");
         // Closing a day first writes the node's totals and then clears its day counters. The
         // totals for the whole log, such as pkts_rcvd, stay.
         EXPECT_EQ(node.day_pkts, 0);
         EXPECT_EQ(node.day_bytes, 0);
         EXPECT_EQ(node.day_tossed, 0);
         EXPECT_EQ(node.pkts_rcvd, 1);
       }},
      {"other lines are read and ignored",
       {kNoise, Start("03/15/1993"), kNoise, "", "#    Conf: ECHO1", kImported, Duplicates("4"),
        Toss("9.0"), "          mail"},
       false,
       [](const Board& t, const ActivityStore& s) {
         // Conf, Imported, duplicate and toss lines count only where a packet or a scan has led up
         // to them. The last line has its 'm' in column 11 and passes the quick test, then fails
         // the compare with "mail for".
         EXPECT_EQ(s.Totals().session_count, 1);
         EXPECT_EQ(s.Totals().echo_tossed_total, 0);
         EXPECT_EQ(s.Totals().netmail_imported_total, 0);
         EXPECT_EQ(s.Totals().duplicates_total, 0);
         EXPECT_EQ(s.Totals().toss_rate_samples, 0);
         EXPECT_EQ(s.Totals().pkts_sent_total, 0);
         EXPECT_EQ(t.Conf("ECHO1").active, 0);
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Board fresh;
    fresh.ctx.options.received_reports = c.detail_reports;
    fresh.Scan(c.lines);
    c.check(fresh, fresh.store);
  }
}

TEST_F(LogScannerTest, EmptyLogCountsNothing) {
  RecordingView view;
  ScanText("", &view);
  EXPECT_EQ(store.Totals().session_count, 0);
  EXPECT_TRUE(store.Totals().awaiting_first_session);
  // The date the store starts with; with no session line, nothing replaces it.
  EXPECT_EQ(store.Totals().current_day_date, "01/01/80");
  EXPECT_TRUE(view.shows.empty());
  // The meter is told once even for an empty log, since its last update does not depend on any
  // line having been read.
  EXPECT_EQ(view.meter, std::vector<int64_t>{0});
}

// ---- Day slots ------------------------------------------------------------------------------

// One session a day for `days` days from 01/01/1993, each tossing `day` messages into ECHO1.
std::vector<std::string> DailyLog(int days) {
  std::vector<std::string> lines;
  for (int day = 1; day <= days; ++day) {
    lines.push_back(Start(Date(day)));
    lines.push_back(Packet("A.PKT", "100"));
    lines.push_back(From("1:100/1"));
    // The count equals the number of the day, so the sum in a slot tells which days were put into
    // it.
    lines.push_back(PacketConf("ECHO1", std::to_string(day), "0"));
  }
  return lines;
}

TEST_F(LogScannerTest, DaySlotsFollowTheDistinctDays) {
  struct Case {
    int days;
    uint16_t day_index;
    bool more_than_31;
  };
  // Slots 1 to 31 take one day each and slot 32 all later ones, so day 33 leaves the index at 32.
  // The flag is set with the 32nd day, not the 33rd.
  for (const Case& c :
       {Case{1, 1, false}, Case{31, 31, false}, Case{32, 32, true}, Case{33, 32, true}}) {
    SCOPED_TRACE(c.days);
    Board fresh;
    fresh.Scan(DailyLog(c.days));
    EXPECT_EQ(fresh.store.Totals().day_index, c.day_index);
    EXPECT_EQ(fresh.store.Totals().more_than_31_days, c.more_than_31);
    EXPECT_EQ(fresh.store.Totals().current_day_date, Date(c.days));
    EXPECT_EQ(fresh.store.Totals().session_count, c.days);
  }
}

TEST_F(LogScannerTest, FortyDaysPutDays32To40IntoSlot32) {
  Scan(DailyLog(40));
  const ConferenceRecord& echo1 = Conf("ECHO1");
  for (int slot = 1; slot <= 31; ++slot) {
    EXPECT_EQ(echo1.days[slot].day_msgs, slot) << slot;
    EXPECT_EQ(echo1.days[slot].day_date, DayNumberOf(1, 1, 1993) + slot - 1) << slot;
  }
  // Nine days share the slot: 32 + ... + 40 = 324 messages.
  EXPECT_EQ(echo1.days[32].day_msgs, 32 + 33 + 34 + 35 + 36 + 37 + 38 + 39 + 40);
  // Each later day dates the shared slot anew, so it ends with the date of the last one.
  EXPECT_EQ(echo1.days[32].day_date, DayNumberOf(9, 2, 1993));  // day 40
  EXPECT_EQ(Conf("ECHO2").days[32].day_date, DayNumberOf(9, 2, 1993));
  EXPECT_EQ(store.Totals().day_index, 32);
  EXPECT_TRUE(store.Totals().more_than_31_days);
}

// A new day needs a date later than the current day, not merely a different one. The current day
// moves only when a new one begins, so a session dated earlier leaves it as it was.
TEST_F(LogScannerTest, DayChangesByCalendarDate) {
  struct Case {
    const char* name;
    std::vector<std::string> dates;
    uint16_t day_index;
    std::string current_day;
  };
  // In the no-date cases "03/15/1993" is below "xx/yy/zzzz" as text, so day 2 begins and the
  // current day no longer reads as a date. The next session is then compared as text even though
  // its own date is valid: "xx/yy/zzzz" is not below "12/31/1993", so no third day begins. The
  // first session begins day 1 without any compare, which is why "13/45/1993" can stand as the
  // current day.
  const std::vector<Case> cases = {
      {"two sessions on one day", {"03/15/1993", "03/15/1993"}, 1, "03/15/1993"},
      {"across the year end", {"12/30/1993", "01/03/1994"}, 2, "01/03/1994"},
      {"first session on 01/01/1993 begins day 1", {"01/01/1993"}, 1, "01/01/1993"},
      {"then a later day is day 2", {"01/01/1993", "01/02/1993"}, 2, "01/02/1993"},
      {"a clock set back begins no day",
       {"03/15/1993", "03/14/1993", "03/15/1993"},
       1,
       "03/15/1993"},
      // Texts that are no dates fall back to comparing the texts.
      {"no date, greater as text", {"03/15/1993", "xx/yy/zzzz"}, 2, "xx/yy/zzzz"},
      {"valid date after no date, smaller as text",
       {"03/15/1993", "xx/yy/zzzz", "12/31/1993"},
       2,
       "xx/yy/zzzz"},
      {"date text smaller than no date", {"13/45/1993", "03/15/1993"}, 1, "13/45/1993"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board fresh;
    std::vector<std::string> lines;
    for (const auto& date : c.dates) lines.push_back(Start(date));
    fresh.Scan(lines);
    EXPECT_EQ(fresh.store.Totals().day_index, c.day_index);
    EXPECT_EQ(fresh.store.Totals().current_day_date, c.current_day);
    EXPECT_EQ(fresh.store.Totals().first_start_date, c.dates.front());
    EXPECT_EQ(fresh.store.Totals().session_count, c.dates.size());
  }
}

TEST_F(LogScannerTest, NewYearSessionCountsIntoItsOwnSlot) {
  // As text "01/03/1994" sorts before "12/30/1993"; were the dates not read as calendar days, the
  // six messages of the new year would join the four in slot 1.
  Scan({Start("12/30/1993"), Packet("A.PKT", "1"), PacketConf("ECHO1", "4", "0"),
        Start("01/03/1994"), Packet("B.PKT", "1"), PacketConf("ECHO1", "6", "0")});
  const ConferenceRecord& echo1 = Conf("ECHO1");
  EXPECT_EQ(echo1.days[1].day_msgs, 4);
  EXPECT_EQ(echo1.days[2].day_msgs, 6);
  EXPECT_EQ(echo1.days[1].day_date, DayNumberOf(30, 12, 1993));
  EXPECT_EQ(echo1.days[2].day_date, DayNumberOf(3, 1, 1994));
}

// ---- No line is lost ------------------------------------------------------------------------

TEST_F(LogScannerTest, LineWhereAHandlerStoppedIsTestedFromTheFirstShape) {
  // Each handler reads ahead until it meets a line it cannot take and leaves that line as the
  // current one. The main loop must then test it without moving on; a step too many would show
  // here as a count one short, a step too few as a line counted twice or a scan that never ends.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int32_t packets;
    uint16_t sessions;
    int32_t sent;
  };
  const std::string conf = PacketConf("ECHO1", "2", "0");
  // The cases pair a handler with the kind of line that stops it, then end the log on each kind of
  // line. The end cases show that a handler works on the last line before it finds that there is
  // no next one.
  const std::vector<Case> cases = {
      {"packet after a Conf line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), From("1:100/1"), conf, Packet("B.PKT", "20"),
        From("1:100/1")},
       2,
       1,
       0},
      {"packet after a toss line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), From("1:100/1"), conf, Toss("5.0"),
        Packet("B.PKT", "20"), From("1:100/1")},
       2,
       1,
       0},
      {"packet right after a packet line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), Packet("B.PKT", "20"), From("1:100/1")},
       2,
       1,
       0},
      {"session after a Conf line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), From("1:100/1"), conf, Start("03/15/1993")},
       1,
       2,
       0},
      {"session after a toss line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), From("1:100/1"), conf, Toss("5.0"),
        Start("03/15/1993")},
       1,
       2,
       0},
      {"session after an origin line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), From("1:100/1"), Start("03/15/1993")},
       1,
       2,
       0},
      {"NETMAIL scan after a Conf line, then mail for",
       {Start("03/15/1993"), Packet("A.PKT", "10"), From("1:100/1"), conf, kNetmailScan,
        ScanConf("ECHO1", "1", "0"), MailFor("1:100/1", "9"), Packet("B.PKT", "20")},
       2,
       1,
       1},
      {"mail for after a toss line",
       {Start("03/15/1993"), Packet("A.PKT", "10"), Toss("5.0"), MailFor("1:100/1", "9"),
        Start("03/15/1993")},
       1,
       2,
       1},
      {"packet after mail for",
       {Start("03/15/1993"), MailFor("1:100/1", "9"), Packet("A.PKT", "10")},
       1,
       1,
       1},
      {"a final session line counts", {Start("03/15/1993"), kNoise, Start("03/16/1993")}, 0, 2, 0},
      {"a final packet line counts", {Start("03/15/1993"), Packet("A.PKT", "10")}, 1, 1, 0},
      {"a log of one session line", {Start("03/15/1993")}, 0, 1, 0},
      {"a final mail for line counts",
       {Start("03/15/1993"), MailFor("1:100/1", "9"), MailFor("1:100/1", "9")},
       0,
       1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board fresh;
    fresh.Scan(c.lines);
    EXPECT_EQ(fresh.store.Totals().pkts_rcvd_total, c.packets);
    EXPECT_EQ(fresh.store.Totals().session_count, c.sessions);
    EXPECT_EQ(fresh.store.Totals().pkts_sent_total, c.sent);
  }
}

// The steps after a packet line run in a fixed order and each passes when the current line is not
// of its shape, so any of them may be absent.
TEST_F(LogScannerTest, OptionalPacketStepsTakeOnlyLinesOfTheirShape) {
  struct Case {
    const char* name;
    std::vector<std::string> after_packet;
    int32_t duplicates, imported, tossed;
    int32_t samples;
    // Packets credited to 1:100/1, which is 0 when the case has no origin line.
    uint16_t origin_packets;
  };
  const std::string conf = PacketConf("ECHO1", "6", "0");
  // In the noise case the line fits no step, so the packet ends at once. The main loop then meets
  // the duplicate, Conf and toss lines outside a packet and skips them, hence the row of zeros. In
  // "everything in order" two Conf lines of 6 give 12.
  const std::vector<Case> cases = {
      {"duplicates without origin", {Duplicates("3"), kImported, conf, Toss("5.0")}, 3, 1, 6, 1, 0},
      {"imported without origin or duplicates", {kImported, conf}, 0, 1, 6, 0, 0},
      {"Conf right after the packet", {conf, Toss("5.0")}, 0, 0, 6, 1, 0},
      {"toss right after the packet", {Toss("5.0")}, 0, 0, 0, 1, 0},
      {"toss right after the origin", {From("1:100/1"), Toss("5.0")}, 0, 0, 0, 1, 1},
      {"noise after the packet ends it",
       {kNoise, Duplicates("3"), conf, Toss("5.0")},
       0,
       0,
       0,
       0,
       0},
      {"everything in order",
       {From("1:100/1"), Duplicates("3"), kImported, kImported, conf, conf, Toss("5.0")},
       3,
       2,
       12,
       1,
       1},
      // Each loop counts a last line that has its prefix.
      {"Conf as the last line", {From("1:100/1"), conf}, 0, 0, 6, 0, 1},
      {"Imported as the last line", {From("1:100/1"), kImported}, 0, 1, 0, 0, 1},
      {"duplicates as the last line", {From("1:100/1"), Duplicates("2")}, 2, 0, 0, 0, 1},
      {"toss as the last line", {conf, Toss("5.0")}, 0, 0, 6, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board fresh;
    std::vector<std::string> lines = {Start("03/15/1993"), Packet("A.PKT", "10")};
    lines.insert(lines.end(), c.after_packet.begin(), c.after_packet.end());
    fresh.Scan(lines);
    const ActivityTotals& t = fresh.store.Totals();
    EXPECT_EQ(t.pkts_rcvd_total, 1);
    EXPECT_EQ(t.duplicates_total, c.duplicates);
    EXPECT_EQ(t.netmail_imported_total, c.imported);
    EXPECT_EQ(t.echo_tossed_total, c.tossed);
    EXPECT_EQ(t.toss_rate_samples, c.samples);
    // The node comes from the area list, so the lookup works even when no origin line named it.
    EXPECT_EQ(fresh.Node("1:100/1").pkts_rcvd, c.origin_packets);
  }
}

TEST_F(LogScannerTest, ExtractBlockWithoutExtractedLineEndsAtTheNextShapedLine) {
  struct Case {
    const char* name;
    // The line that must end the block. It is left as the current line, so whichever handler owns
    // its shape still gets it.
    std::string shaped;
    std::function<void(const ActivityStore&)> check;
  };
  const std::vector<Case> cases = {
      {"session", Start("03/16/1993"),
       [](const ActivityStore& s) {
         EXPECT_EQ(s.Totals().session_count, 2);
         EXPECT_EQ(s.Totals().day_index, 2);
       }},
      {"NETMAIL scan", kNetmailScan,
       [](const ActivityStore& s) { EXPECT_EQ(s.Totals().echo_extracted_total, 0); }},
      {"packet", Packet("A.PKT", "10"),
       [](const ActivityStore& s) { EXPECT_EQ(s.Totals().pkts_rcvd_total, 1); }},
      {"mail for", MailFor("1:100/1", "40"),
       [](const ActivityStore& s) { EXPECT_EQ(s.Totals().bytes_sent_total, 40 + 7); }},
      {"scan Conf line", ScanConf("ECHO1", "5", "1"),
       [](const ActivityStore& s) {
         // The block ends before the Conf line and the same handler then takes it in its Conf
         // loop, without going back to the main loop.
         EXPECT_EQ(s.Totals().echo_extracted_total, 5);
         EXPECT_EQ(s.Conference(0).extracted, 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board fresh;
    // The lines after the shaped one are counted too: nothing is swallowed.
    fresh.Scan({Start("03/15/1993"), kNetmailScan, kExtracting, kNoise, c.shaped,
                MailFor("2:200/2", "7"), Extracted("99")});
    c.check(fresh.store);
    // "Extracted 99" comes after the block has ended, where such a line has no meaning, so it must
    // not be counted late.
    EXPECT_EQ(fresh.store.Totals().netmail_extracted_total, 0);
    // The line behind the shaped one must be reached as well, for every shape.
    EXPECT_EQ(fresh.Node("2:200/2").bytes_sent, 7);
  }
}

TEST_F(LogScannerTest, ExtractBlockEndsAtItsExtractedLine) {
  Scan({Start("03/15/1993"), kNetmailScan, kExtracting, kNoise, Extracted("4"), Extracted("50"),
        ScanConf("ECHO1", "3", "0")});
  // The first "extracted" line closes the block, so the 50 of the second is never added.
  EXPECT_EQ(store.Totals().netmail_extracted_total, 4);
  // The Conf line is not right after the block, so it belongs to no scan.
  EXPECT_EQ(store.Totals().echo_extracted_total, 0);
}

// ---- Node crediting -------------------------------------------------------------------------

TEST_F(LogScannerTest, PacketWithoutOriginCreditsNoNode) {
  // /D is switched on so that the day amounts, which are credited by slot after the Conf lines,
  // are tested along with the node counts.
  ctx.options.received_reports = true;
  Scan({Start("03/15/1993"), Packet("A.PKT", "100"), From("1:100/1"), PacketConf("ECHO1", "3", "0"),
        MailFor("3:300/3", "50"), Packet("B.PKT", "700"), PacketConf("ECHO1", "9", "0")});
  // The packet line resets the credited slot to 0, so B.PKT's 700 bytes and 9 messages must not
  // reach the sender of A.PKT.
  const NodeRecord& origin = Node("1:100/1");
  EXPECT_EQ(origin.pkts_rcvd, 1);
  EXPECT_EQ(origin.bytes_rcvd, 100);
  EXPECT_EQ(origin.day_pkts, 1);
  EXPECT_EQ(origin.day_bytes, 100);
  EXPECT_EQ(origin.day_tossed, 3);
  // The address most recently named in the log before B.PKT; a sent line must not make its node
  // the one credited with the next received packet.
  const NodeRecord& named_last = Node("3:300/3");
  EXPECT_EQ(named_last.pkts_rcvd, 0);
  EXPECT_EQ(named_last.day_bytes, 0);
  EXPECT_EQ(named_last.day_tossed, 0);
  // The totals do not depend on an origin: 2 packets, 100 + 700 bytes and 3 + 9 messages.
  EXPECT_EQ(store.Totals().pkts_rcvd_total, 2);
  EXPECT_EQ(store.Totals().bytes_rcvd_total, 800);
  EXPECT_EQ(store.Totals().echo_tossed_total, 12);
  EXPECT_EQ(store.Totals().node_count, 3);
}

TEST_F(LogScannerTest, LongFromAddressCreditsItsOwnNode) {
  ctx.options.received_reports = true;
  Scan({Start("03/15/1993"), Packet("A.PKT", "100"), From("1:2345/6789.12", "1:100/0"),
        PacketConf("ECHO1", "3", "0")});
  const NodeRecord& node = Node("1:2345/6789.12");
  // Still a regular node: the whole 14-character address matched the one in the area list.
  EXPECT_EQ(node.visiting, 0);
  EXPECT_EQ(node.pkts_rcvd, 1);
  EXPECT_EQ(node.day_tossed, 3);
  // The first 12 characters of the address. A lookup cut that short would have missed the listed
  // node and added a visiting one under this text.
  EXPECT_EQ(SlotOf("1:2345/6789."), 0);
  EXPECT_EQ(store.Totals().node_count, 2);
}

TEST_F(LogScannerTest, AddressesAreKeptTo25Characters) {
  const std::string long_address = "1:2345/6789.12345678901234567";  // 29 characters
  Scan({Start("03/15/1993"), Packet("A.PKT", "100"), From(long_address),
        MailFor(long_address, "5")});
  // The origin line and the sent line must be cut at the same length, or the two would be credited
  // to different nodes; the table gains one entry, making 3.
  const NodeRecord& node = Node(long_address.substr(0, 25));
  EXPECT_EQ(node.pkts_rcvd, 1);
  EXPECT_EQ(node.pkts_sent, 1);
  EXPECT_EQ(store.Totals().node_count, 3);
}

TEST_F(LogScannerTest, EmptyNodeAddressCreditsNoNode) {
  // Both the first sent line and the origin line lack an address word. They count in the totals,
  // but no node is credited, as an empty address would otherwise take up a slot.
  Scan({Start("03/15/1993"), "+  Packed mail for", Packet("A.PKT", "100"),
        "!  From:", Duplicates("2"), MailFor("3:300/3", "5")});
  EXPECT_EQ(store.Totals().pkts_sent_total, 2);
  EXPECT_EQ(store.Totals().pkts_rcvd_total, 1);
  EXPECT_EQ(store.Totals().duplicates_total, 2);  // the origin line was still taken
  EXPECT_EQ(store.Totals().node_count, 3);
  EXPECT_TRUE(store.Node(4).address.empty());  // the next free slot stays free
  // The one real address gets the first slot behind the area list, which shows that the empty ones
  // used none.
  EXPECT_EQ(SlotOf("3:300/3"), 3);
}

TEST_F(LogScannerTest, SeventySixthNodeInTheLogIsDropped) {
  // Starts without the default list so that the loop can fill the table to its last slot with
  // known addresses.
  Board full(false);
  const std::optional<int> echo = full.store.AddConference("ECHO1", "1", 77);
  for (int n = 1; n <= kNodeSlots; ++n) {
    ASSERT_EQ(full.store.AddNode("1:1/" + std::to_string(n), NodeKind::kRegular, echo).result,
              AddNodeResult::kCreatedRegular);
  }
  full.Scan({Start("03/15/1993"), Packet("A.PKT", "100"), From("9:9/9"), MailFor("9:9/9", "50"),
             MailFor("1:1/75", "8")});
  // With no free slot the address is dropped, and the packet is handled as one without a credited
  // node.
  EXPECT_EQ(full.SlotOf("9:9/9"), 0);
  EXPECT_EQ(full.store.Totals().node_count, 75);
  EXPECT_EQ(full.store.Totals().pkts_rcvd_total, 1);
  // The dropped node's 50 bytes still count in the total beside the 8 of the listed node.
  EXPECT_EQ(full.store.Totals().bytes_sent_total, 58);
  EXPECT_EQ(full.store.Node(75).bytes_sent, 8);
}

// ---- Numbers --------------------------------------------------------------------------------

TEST_F(LogScannerTest, CountsDoNotWrap) {
  std::vector<std::string> log = {Start("03/15/1993")};
  // Every single number fits its field, yet the sums pass the usual limits: 65535 + 1 messages a
  // packet no longer fit 16 bits, and three packets of 2000000000 bytes no longer fit 32 bits.
  for (int packet = 0; packet < 3; ++packet) {
    log.insert(log.end(), {Packet("A.PKT", "2000000000"), From("1:100/1"),
                           PacketConf("ECHO1", "65535", "65535"), PacketConf("ECHO1", "1", "2")});
  }
  // 200 + 100 takes the extracted counts past 8 bits, and two sent packets make 4000000000 bytes,
  // more than a signed 32-bit number holds.
  log.insert(log.end(), {kNetmailScan, ScanConf("ECHO2", "200", "0"), ScanConf("ECHO2", "100", "0"),
                         MailFor("1:100/1", "2000000000"), MailFor("1:100/1", "2000000000")});
  Scan(log);
  const ConferenceRecord& echo1 = Conf("ECHO1");
  EXPECT_EQ(echo1.tossed, 3 * 65536);
  // Each packet forwards 65535 + 2 messages, one more than it tosses, which keeps the two counters
  // from being mistaken for each other.
  EXPECT_EQ(echo1.forwarded, 3 * 65537);
  EXPECT_EQ(echo1.days[1].day_msgs, 3 * 65536);
  EXPECT_EQ(store.Totals().echo_tossed_total, 3 * 65536);
  const ConferenceRecord& echo2 = Conf("ECHO2");
  EXPECT_EQ(echo2.extracted, 300);
  EXPECT_EQ(echo2.day_extracted[1], 300);
  const NodeRecord& node = Node("1:100/1");
  EXPECT_EQ(node.bytes_rcvd, int64_t{6000000000});
  EXPECT_EQ(node.bytes_sent, int64_t{4000000000});
  EXPECT_EQ(node.day_bytes_sent[1], int64_t{4000000000});
  EXPECT_EQ(store.Totals().bytes_rcvd_total, int64_t{6000000000});
  EXPECT_EQ(store.Totals().bytes_sent_total, int64_t{4000000000});
}

TEST_F(LogScannerTest, NumberFieldsThatDoNotReadCountAsZero) {
  // Each number field gets a text that is no number, and the line must still count as a packet, a
  // toss or a sent file. The blanks before the second size are separators, so that size word is a
  // plain 77.
  Scan({Start("03/15/1993"), Packet("A.PKT", "12x4"), From("1:100/1"), Duplicates("many"),
        PacketConf("ECHO1", "4-", "-"), Toss("fast"), MailFor("1:100/1", "?"),
        Packet("B.PKT", "  77")});
  const ActivityTotals& t = ActivityStoreEditor(store).Totals();
  EXPECT_EQ(t.bytes_rcvd_total, 77);  // only the clean second size
  EXPECT_EQ(Node("1:100/1").bytes_rcvd, 0);
  EXPECT_EQ(t.duplicates_total, 0);
  EXPECT_EQ(t.echo_tossed_total, 0);
  EXPECT_EQ(t.echo_forwarded_total, 0);
  // An unreadable rate reads as 0, and 0 is not taken as a sample, so it cannot pull the average
  // down.
  EXPECT_EQ(t.toss_rate_samples, 0);
  EXPECT_DOUBLE_EQ(t.toss_rate_sum, 0);
  EXPECT_EQ(t.bytes_sent_total, 0);
  EXPECT_EQ(t.pkts_sent_total, 1);
  EXPECT_EQ(t.pkts_rcvd_total, 2);
}

// The number rule the tests hold the scanner to: what ParseLong reads, or 0 where it fails. It is
// worked out from the line text, apart from the scanner's own field readers.
int32_t LongOr0(std::string_view text) {
  const Parsed<int32_t> number = ParseLong(text);
  return number.ok ? number.value : 0;
}

// The words of packet, origin and "mail for" lines are the words WordAt finds, whatever the
// blanks and separators around them.
TEST_F(LogScannerTest, WordsAreTheWordsOfTheirSeparatorSets) {
  // In the second line the name is "A-B.PKT", as '-' does not split names, but for the size it
  // does: the 3rd word is then "B.PKT", which reads as 0. The last two lines have too few words,
  // and the missing ones are shown as blanks.
  const std::vector<std::string> packets = {"!  Processing: 0000FFFE.PKT - 123 bytes",
                                            "!  Processing: A-B.PKT - 123 bytes",
                                            "!  Processing:!NAME.PKT!!77",
                                            "!  Processing:    X.PKT    -   55",
                                            "!  Processing:",
                                            "!  Processing: ONLY.PKT"};
  for (const std::string& line : packets) {
    SCOPED_TRACE(line);
    Board fresh;
    RecordingView view;
    fresh.Scan({Start("03/15/1993"), line}, &view);
    EXPECT_EQ(fresh.store.Totals().bytes_rcvd_total, LongOr0(WordAt(3, line, " !-")));
    EXPECT_EQ(view.Last(ActivityField::kPacketName), PadRight(WordAt(2, line, " !"), 12));
    EXPECT_EQ(view.Last(ActivityField::kPacketSize), PadRight(WordAt(3, line, " !-"), 12));
  }
  // In the second line no blank or dash follows "From:", so "From:1:2/3" is word 1 and "To:" is
  // word 2. The scan credits a node by that name, and with no 4th word the receiver is shown
  // blank.
  const std::vector<std::string> origins = {"!  From: 1:2/3  To: 1:100/0  (Type 2+)",
                                            "!  From:1:2/3-To:-4:5/6", "!  From: 1:2/3",
                                            "!  From: !1:2/3! !To! !4:5/6!"};
  for (const std::string& line : origins) {
    SCOPED_TRACE(line);
    Board fresh;
    RecordingView view;
    fresh.Scan({Start("03/15/1993"), Packet("A.PKT", "9"), line}, &view);
    EXPECT_EQ(fresh.Node(WordAt(2, line, " !-")).bytes_rcvd, 9);
    EXPECT_EQ(view.Last(ActivityField::kToAddress), PadRight(WordAt(4, line, " !-"), 25));
  }
  // Address and count follow different separators. In "1:2/3(77 bytes)" the address is all of
  // "1:2/3(77", while the count is 77. In "a(b  Pack mail for" the '(' adds a word in front, so
  // the 6th word is the address "1:2/3" and the bytes read as 0.
  const std::vector<std::string> mail = {
      "+  Packed mail for 1:2/3 (13210 bytes)",    "+  Packed mail for 1:2/3(77 bytes)",
      "a(b  Pack mail for 1:2/3 (77 bytes)",       "+  Packed mail for 1:2/3(x (77 bytes)",
      "(+ Packed mail for 1:2/3 (77 bytes)",       "+ (Packed mail for 1:2/3 ((77 bytes)",
      "          mail for 1:2/3 4:5/6 7:8/9 (66)", "+  Packed mail for 1:2/3"};
  for (const std::string& line : mail) {
    SCOPED_TRACE(line);
    Board fresh;
    fresh.Scan({Start("03/15/1993"), line});
    // Cut to 10 characters before it is read, as the scanner cuts the word.
    const int32_t bytes = LongOr0(WordAt(6, line, " (").substr(0, 10));
    EXPECT_EQ(fresh.store.Totals().bytes_sent_total, bytes);
    const std::string_view address = WordAt(5, line, " ");
    if (address.empty()) {
      EXPECT_EQ(fresh.store.Totals().node_count, 2);
    } else {
      EXPECT_EQ(fresh.Node(address).bytes_sent, bytes);
    }
  }
}

// Lines of every shape made at random from the bytes that matter to their words and fields:
// what the scan takes from them is what the word and number rules give.
TEST_F(LogScannerTest, RandomLinesReadAsTheWordRulesRead) {
  // A constant seed, so a round that fails comes back on the next run.
  std::mt19937 random(1994);
  const auto pick = [&random](std::string_view from) { return from[random() % from.size()]; };
  // The length runs from 0 to max_length inclusive, so a part of the line may also be missing
  // altogether.
  const auto text = [&](std::string_view alphabet, std::size_t max_length) {
    std::string t(random() % (max_length + 1), ' ');
    for (char& c : t) c = pick(alphabet);
    return t;
  };
  for (int round = 0; round < 400; ++round) {
    // "mail for": the tosser's start or another one, an address with blanks or '(' in or
    // around it, a count of digits or not.
    const std::string start = round % 3 == 0 ? text("+ (aP", 10) : "+  Packed ";
    // Cut or filled to exactly 10 columns, so that "mail for" starts at column 11 and the line is
    // always taken as a sent line.
    std::string line = start.substr(0, 10);
    line.resize(10, ' ');
    line += "mail for" + text("  ", 2) + text("1:2/3.( ", 30) + text(" (", 3) +
            text("0123456789 (x", 12);
    // The scanner sees lines cut to 80 characters; the expected words must come from the same
    // text.
    line = line.substr(0, 80);
    SCOPED_TRACE(line);
    Board fresh;
    fresh.Scan({Start("03/15/1993"), line});
    const int32_t bytes = LongOr0(WordAt(6, line, " (").substr(0, 10));
    EXPECT_EQ(fresh.store.Totals().bytes_sent_total, bytes);
    const std::string_view address = WordAt(5, line, " ").substr(0, 25);
    // A line without an address credits no node, so then only the total can be checked.
    if (!address.empty()) {
      EXPECT_EQ(fresh.Node(address).bytes_sent, bytes);
    }
  }
  for (int round = 0; round < 400; ++round) {
    // Packet Conf lines: a tag with blanks around or inside it, fields of digits, blanks,
    // signs and letters; lines cut anywhere.
    std::string conf = "#    Conf: " + text("AB_ ", 25);
    // Filling to 45 and later to 62 makes the random fields start at columns 46 and 63 however
    // short the parts before them are.
    conf.resize(45, ' ');
    conf += text("0123456789   +-x", 6);
    conf.resize(62, ' ');
    conf += text("0123456789   -", 6);
    // Leaves 36 to 80 columns: the tag is always whole, while either number field may be cut short
    // or gone.
    conf = conf.substr(0, 36 + random() % 45);
    SCOPED_TRACE(conf);
    Board fresh;
    // Adds the tag the line will name, without its outer blanks, so that the counts have a
    // conference to go to. It needs no nodes.
    fresh.AddConference(std::string(TrimBlanks(conf.substr(11, 25))), {});
    RecordingView view;
    fresh.Scan({Start("03/15/1993"), Packet("A.PKT", "1"), conf}, &view);
    // Cuts out 1-based columns, both ends included. A line that stops before the field gives an
    // empty text, which reads as 0; one that stops inside it gives the part that is there.
    const auto field = [&conf](std::size_t first, std::size_t last) {
      return conf.size() < first ? std::string_view{}
                                 : std::string_view(conf).substr(first - 1, last - first + 1);
    };
    const int32_t tossed = LongOr0(field(46, 51));
    const int32_t forwarded = LongOr0(field(63, 68));
    EXPECT_EQ(fresh.store.Totals().echo_tossed_total, tossed);
    EXPECT_EQ(fresh.store.Totals().echo_forwarded_total, forwarded);
    // The conference added last, thus the one for this round's tag.
    const ConferenceRecord& conference = fresh.store.Conferences().back();
    EXPECT_EQ(conference.tossed, tossed);
    EXPECT_EQ(conference.forwarded, forwarded);
    // A Conf line marks its conference active even when both of its counts read as 0.
    EXPECT_EQ(conference.active, 1);
  }
  for (int round = 0; round < 200; ++round) {
    // Packet and origin lines with their separator sets.
    const std::string packet = ("!  Processing:" + text("P.K1 !-", 40)).substr(0, 80);
    const std::string origin = ("!  From:" + text("1:2/ !-", 50)).substr(0, 80);
    SCOPED_TRACE(packet + " / " + origin);
    Board fresh;
    RecordingView view;
    fresh.Scan({Start("03/15/1993"), packet, origin}, &view);
    // Cuts before it pads, because a field holds no more than its width and is shown filled to
    // that width.
    const auto word = [](int n, std::string_view line, std::string_view separators,
                         std::size_t width) {
      return PadRight(WordAt(n, line, separators).substr(0, width), static_cast<int>(width));
    };
    EXPECT_EQ(view.Last(ActivityField::kPacketName), word(2, packet, " !", 12));
    EXPECT_EQ(fresh.store.Totals().bytes_rcvd_total,
              LongOr0(WordAt(3, packet, " !-").substr(0, 10)));
    EXPECT_EQ(view.Last(ActivityField::kFromAddress), word(2, origin, " !-", 25));
    EXPECT_EQ(view.Last(ActivityField::kToAddress), word(4, origin, " !-", 25));
  }
}

// Number fields read as the shared parsers read them, and as 0 where those fail.
TEST_F(LogScannerTest, NumberFieldsReadAsTheParsersReadThem) {
  // The values lie around the limits: 2147483647 is the largest 32-bit number and 2147483648 one
  // more, and the last has 11 digits, of which the scanner keeps 10.
  const std::vector<std::string> sizes = {"0",   "7",          "0042",       "+5",
                                          "$1F", "999999999",  "2147483647", "2147483648",
                                          "12a", "1234567890", "99999999999"};
  for (const std::string& size : sizes) {
    SCOPED_TRACE(size);
    Board fresh;
    fresh.Scan({Start("03/15/1993"), Packet("A.PKT", size)});
    const Parsed<int32_t> read = ParseLong(size.substr(0, 10));
    const int32_t expected = read.ok ? read.value : 0;
    EXPECT_EQ(fresh.store.Totals().bytes_rcvd_total, expected);
  }
  const std::vector<std::string> rates = {"12.5",     "007.25",   "3",      "0.1", "1.",
                                          ".5",       "+2.5",     "-1.5",   "1e3", "4.2.1",
                                          "12345678", "0.000001", "9999.99"};
  for (const std::string& rate : rates) {
    SCOPED_TRACE(rate);
    Board fresh;
    fresh.Scan({Start("03/15/1993"), Packet("A.PKT", "1"), Toss(rate)});
    // The rate word is cut to 8 characters, which "0.000001" just fills.
    const Parsed<double> read = ParseReal(rate.substr(0, 8));
    const double expected = read.ok ? read.value : 0;
    // An exact compare is fair here: the sum starts at 0 and at most one rate is added, so nothing
    // is rounded on the way.
    EXPECT_EQ(fresh.store.Totals().toss_rate_sum, expected);  // bit for bit
    EXPECT_EQ(fresh.store.Totals().toss_rate_samples, expected != 0 ? 1 : 0);
  }
}

TEST_F(LogScannerTest, TossRateZeroIsNoSample) {
  // Zeros stand before and between the real rates. Counted as samples they would make the average
  // 20 / 4 = 5 instead of 10.
  Scan({Start("03/15/1993"), Packet("A.PKT", "1"), Toss("0.00"), Packet("B.PKT", "1"), Toss("12.5"),
        Packet("C.PKT", "1"), Toss("0"), Packet("D.PKT", "1"), Toss("7.5")});
  EXPECT_EQ(store.Totals().toss_rate_samples, 2);
  EXPECT_DOUBLE_EQ(store.Totals().toss_rate_sum, 20.0);
  EXPECT_DOUBLE_EQ(store.Totals().toss_rate_average, 10.0);
}

TEST_F(LogScannerTest, TossRateZeroLeavesTheAverageAsItWas) {
  // Here the zero comes last; as a sample it would halve the average to 6.25.
  Scan({Start("03/15/1993"), Packet("A.PKT", "1"), Toss("12.5"), Packet("B.PKT", "1"), Toss("0")});
  EXPECT_EQ(store.Totals().toss_rate_samples, 1);
  EXPECT_DOUBLE_EQ(store.Totals().toss_rate_average, 12.5);
}

// ---- What the view is told ------------------------------------------------------------------

TEST_F(LogScannerTest, ShowsEachChangedValueInItsField) {
  RecordingView view;
  Scan({Start("03/15/1993", "10:15:30"), Start("03/16/1993", "11:00:00"),
        Packet("0000FFFE.PKT", "12345"), From("1:100/1", "1:100/0"), Duplicates("2"), kImported,
        PacketConf("ECHO1", "12", "3"), Toss("12.5"), Packet("B.PKT", "5"), kNetmailScan,
        kExtracting, Extracted("4"), ScanConf("ECHO1", "6", "1"), MailFor("1:100/1", "500")},
       &view);
  using F = ActivityField;
  // Two sessions were read, but the first start is shown only while the store still waits for its
  // first session.
  EXPECT_EQ(view.Count(F::kFirstStartDate), 1);
  EXPECT_EQ(view.Last(F::kFirstStartDate), "03/15/1993");
  EXPECT_EQ(view.Last(F::kFirstStartTime), "10:15:30");
  EXPECT_EQ(view.Last(F::kLastStartDate), "03/16/1993");
  EXPECT_EQ(view.Last(F::kLastStartTime), "11:00:00");
  EXPECT_EQ(view.Last(F::kSessionCount), "2");
  EXPECT_EQ(view.Last(F::kPacketName), "B.PKT       ");
  EXPECT_EQ(view.Last(F::kPacketSize), "5           ");  // the later packet clears the longer one
  EXPECT_EQ(view.Last(F::kPktsRcvd), "2");
  EXPECT_EQ(view.Last(F::kBytesRcvd), "12350");
  EXPECT_EQ(view.Last(F::kFromAddress), "1:100/1                  ");
  EXPECT_EQ(view.Last(F::kToAddress), "1:100/0                  ");
  EXPECT_EQ(view.Count(F::kFromAddress), 1);  // the second packet has no origin line
  EXPECT_EQ(view.Last(F::kDuplicates), "2");
  EXPECT_EQ(view.Last(F::kNetmailImported), "1");
  EXPECT_EQ(view.Last(F::kEchoTossed), "12");
  EXPECT_EQ(view.Last(F::kTossRate), "12.50 ");
  EXPECT_EQ(view.Last(F::kNetmailExtracted), "4");
  EXPECT_EQ(view.Last(F::kEchoExtracted), "6");
  // The total is shared by both kinds of Conf line: 3 from the packet and 1 from the scan, each
  // shown as it was added.
  EXPECT_EQ(view.Last(F::kEchoForwarded), "4");
  EXPECT_EQ(view.Count(F::kEchoForwarded), 2);
  EXPECT_EQ(view.Last(F::kPktsSent), "1");
  EXPECT_EQ(view.Last(F::kBytesSent), "500");
}

TEST_F(LogScannerTest, MeterMovesEvery300LinesAndAtTheEnd) {
  struct Case {
    int lines;
    std::vector<int64_t> positions;
  };
  // Each line is "noise" + CR LF, 7 bytes.
  const std::vector<Case> cases = {
      {1, {7}},
      {300, {2100}},
      {301, {2107, 2107}},
      {601, {2107, 4207, 4207}},
      {900, {2107, 4207, 6300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Board fresh;
    RecordingView view;
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "noise\r\n";
    // Blocks of 512 bytes hold many lines, so the expected positions are those of the line just
    // read, not of the last block fetched.
    fresh.ScanText(text, &view, 512);
    EXPECT_EQ(view.meter, c.positions);
  }
}

TEST_F(LogScannerTest, MeterCountsTheLinesHandlersRead) {
  RecordingView view;
  std::vector<std::string> lines = {Start("03/15/1993")};
  for (int i = 0; i < 100; ++i) {
    lines.push_back(Packet("A.PKT", "10"));
    lines.push_back(From("1:100/1"));
    lines.push_back(PacketConf("ECHO1", "1", "0"));
  }
  lines.push_back(kNoise);  // line 302
  Scan(lines, &view);
  ASSERT_EQ(view.meter.size(), 2u);
  EXPECT_LT(view.meter[0], view.meter[1]);
  EXPECT_EQ(store.Totals().pkts_rcvd_total, 100);
}

// ---- Lines and read errors ------------------------------------------------------------------

TEST_F(LogScannerTest, LongLinesAreCutTo80AndLinesEndAtLoneLineFeeds) {
  // The characters beyond column 80 must be skipped with their line; were they handed out as
  // further lines, they would come between the session and the packet.
  std::string long_noise(200, 'x');
  // Blocks of 16 bytes split every line of this log, and the last line has no line end yet must
  // still be counted.
  ScanText(Start("03/15/1993") + "\n" + long_noise + "\r\n" + Packet("A.PKT", "10") + "\n" +
               From("1:100/1") + "\n" + MailFor("1:100/1", "3"),  // no line end at the end
           nullptr, 16);
  EXPECT_EQ(store.Totals().session_count, 1);
  EXPECT_EQ(store.Totals().pkts_rcvd_total, 1);
  EXPECT_EQ(Node("1:100/1").pkts_rcvd, 1);
  EXPECT_EQ(store.Totals().bytes_sent_total, 3);
}

TEST_F(LogScannerTest, ReadErrorStopsTheRunNamingTheLog) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += Start("03/15/1993") + "\r\n";
  // A session line takes 35 bytes with its CR LF, so the failure falls within the sixth of the 50
  // lines.
  fs.FailReadsAfter("QP.LOG", 200);
  try {
    ScanText(text, nullptr, 64);
    FAIL() << "the scan went on";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 1);
  }
  EXPECT_NE(console.Transcript().find("  ERROR CODE : 100 - "), std::string::npos);
  // The box gives the full path, though the log was opened by its bare name.
  EXPECT_NE(console.Transcript().find("C:\\BOARD\\QP.LOG"), std::string::npos)
      << console.Transcript();
  EXPECT_GT(store.Totals().session_count, 0);  // lines before the failure were counted
  EXPECT_LT(store.Totals().session_count, 50);
}

// ---- RECVD reports ----------------------------------------------------------------------------

// Each line of a report that carries something, as a short mark: "day " and the date of a day
// heading, a detail line's packet name, "totals " and the packet count of a totals block.
// Every packet stands under the heading of the day it came on, and every day with packets
// ends with its totals, also the log's last day.
TEST(RecvdDays, EachPacketUnderItsOwnDayAndEveryDayWithPacketsTotalled) {
  using Marks = std::vector<std::string>;
  const std::string kMon = "day 03/15/1993";
  const std::string kTue = "day 03/16/1993";
  const std::string kWed = "day 03/17/1993";
  struct Case {
    const char* name;
    std::vector<std::string> log;
    Marks first, second;  // RECVD-01.RPT (1:100/1) and RECVD-02.RPT (1:100/2)
  };
  // In the first case both reports are headed on Monday at once. Tuesday's session closes node 1
  // with "totals 1" but heads nothing; node 2 gets its Tuesday heading just before B1.PKT, and
  // node 1 its Wednesday heading just before C1.PKT. Days without packets thus leave no heading
  // after the first. Where packets come before any session, the first session writes their totals
  // before its own heading.
  const Case cases[] = {
      {"packets on days 1 and 3 only",
       {Start("03/15/1993"), Packet("A1.PKT", "100"), From("1:100/1"), Start("03/16/1993"),
        Packet("B1.PKT", "100"), From("1:100/2"), Start("03/17/1993"), Packet("C1.PKT", "100"),
        From("1:100/1")},
       {kMon, "A1.PKT", "totals 1", kWed, "C1.PKT", "totals 1"},
       {kMon, kTue, "B1.PKT", "totals 1"}},
      {"sessions of one day share its heading and totals",
       {Start("03/15/1993", "10:00:00"), Packet("A1.PKT", "100"), From("1:100/1"),
        Packet("A2.PKT", "100"), From("1:100/1"), Start("03/15/1993", "11:00:00"),
        Packet("A3.PKT", "100"), From("1:100/1"), Start("03/16/1993"), kNoise},
       {kMon, "A1.PKT", "A2.PKT", "A3.PKT", "totals 3"},
       {kMon}},
      {"packets before the first session belong to no day",
       {Packet("A0.PKT", "100"), From("1:100/1"), Start("03/15/1993"), Packet("A1.PKT", "100"),
        From("1:100/1")},
       {"A0.PKT", "totals 1", kMon, "A1.PKT", "totals 1"},
       {kMon}},
      {"a log without a session",
       {Packet("A0.PKT", "100"), From("1:100/2")},
       {},
       {"A0.PKT", "totals 1"}},
      {"a clock set back stays in the current day",
       {Start("03/16/1993"), Start("03/15/1993"), Packet("A1.PKT", "100"), From("1:100/1")},
       {kTue, "A1.PKT", "totals 1"},
       {kTue}},
      {"packets of visiting nodes are in no report",
       {Start("03/15/1993"), Packet("V1.PKT", "100"), From("9:9/9"), Start("03/16/1993"),
        Packet("A1.PKT", "100"), From("1:100/1")},
       {kMon, kTue, "A1.PKT", "totals 1"},
       {kMon}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the default list the two nodes take slots 1 and 2, in the order of the two expected
    // columns.
    Board board(false);
    board.AddConference("ECHO1", {"1:100/1", "1:100/2"});
    board.ctx.options.received_reports = true;
    board.fs.AddFile("QP.LOG", Join(c.log));
    InputFile log = InputFile::Open(board.ctx, "QP.LOG");
    ReceivedMailRecorder recvd;
    // With no view given, as under /Q, the scan skips all display and meter calls and the reports
    // must come out the same.
    ScanLog(board.ctx, board.store, log, nullptr, recvd);
    EXPECT_EQ(recvd.ToldFor("1:100/1"), c.first);
    EXPECT_EQ(recvd.ToldFor("1:100/2"), c.second);
    // The queued lines are flushed once at the end of the scan, after the last day's totals, even
    // if no session was read.
    EXPECT_EQ(recvd.Flushes(), 1);
  }
}

}  // namespace
}  // namespace tallix
