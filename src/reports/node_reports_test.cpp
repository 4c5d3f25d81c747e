/*
 * Runs the transmitted mail and summary report writers over small hand-built activity stores and
 * compares the resulting file lines, and where it matters the console transcript, with exact text.
 * A test first fills the store with nodes and conferences, sets the day count if three days do not
 * suit it, then calls a writer with the fake run's context and reads the file back by name.
 * Expected lines are spelled out byte by byte, so a change of one column in a layout shows up
 * here. Failure tests prepare the fake file system before the writer runs and check where the run
 * ended.
 */
#include "reports/node_reports.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/fake/fake_run.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

using Lines = std::vector<std::string>;

std::string B(int n) { return std::string(n, ' '); }
// One byte per column: the reports use code page 437, where 0xC4 is the horizontal rule. The same
// character typed as UTF-8 would take three bytes and upset widths as well as comparisons.
std::string H(int n) { return std::string(n, '\xC4'); }  // ─

Lines FileLines(const FakeRun& run, std::string_view name) { return run.FileLines(name); }

// The test framework builds a new fixture for each test, so files, console text and store contents
// do not carry over from one test to the next.
class NodeReportsTest : public ::testing::Test {
 protected:
  // Gives three day slots to a report unless a test sets another day_index before it calls the
  // writer; expected day columns and summary rows depend on it.
  NodeReportsTest() { ActivityStoreEditor(store).Totals().day_index = 3; }

  // The next table slot, holding a node created in slot `slot_number` before the node sort.
  NodeRecord& AddNode(std::string_view address, uint8_t slot_number) {
    NodeRecord& node =
        ActivityStoreEditor(store).Node(store.AddNode(address, NodeKind::kRegular).slot);
    // Overrides the number so that table place and creation slot can differ, as they do after a
    // sort. A first call AddNode("1:100/1", 5) fills table slot 1, yet links find the node by 5
    // and its file is NDMSG-05.RPT.
    node.slot_number = slot_number;
    return node;
  }

  // Day slots dated from 03/01/2026 on; `links` are slot numbers as the area list named them.
  ConferenceRecord& AddConference(std::string_view number, std::string_view tag,
                                  std::initializer_list<uint8_t> links,
                                  std::initializer_list<int64_t> day_msgs = {}) {
    // This helper takes the number before the tag while the store takes the tag first. Both are
    // strings, so the compiler would not notice a swap.
    ConferenceRecord& conference =
        ActivityStoreEditor(store).Conference(store.AddConference(tag, number, 2).value());
    // Dates the full range of slots, not just those given counts, because the reports show a date
    // for a day without messages too.
    for (int d = 1; d <= kDaySlots; ++d) {
      conference.days[d].day_date = static_cast<DayNumber>(DayNumberOf(1, 3, 2026) + d - 1);
    }
    // Both lists are read from index 1, hence the increment before each use: links {1, 2, 1} end
    // with node_link_count 3 and entries 1 to 3 filled, entry 0 untouched. A caller must not pass
    // more than kDaySlots day counts.
    for (uint8_t slot : links) conference.node_list[++conference.node_link_count] = slot;
    int d = 0;
    for (int64_t msgs : day_msgs) conference.days[++d].day_msgs = msgs;
    return conference;
  }

  FakeRun run;
  ActivityStore store;
};

// ---- NDMSG ----

TEST_F(NodeReportsTest, TransmittedMailReportLineByLine) {
  ActivityStoreEditor(store).Totals().day_index = 2;
  AddNode("1:100/5", 1);
  AddConference("1", "LOCAL_CHAT", {1}, {3, 0});
  // The node stands second in this link list, so a match needs the whole list searched and not
  // just its first entry.
  AddConference("P", "FILES", {2, 1}, {0, 1234});
  AddConference("20", "NOT_LINKED", {2}, {9, 9});
  WriteTransmittedMailReports(run.ctx, store);

  // Two days make the box 23 + 5 * 2 + 19 = 52 columns between its corners. Seven header lines
  // come first, then one line for each listing of the node; a day without messages shows a dash,
  // and NOT_LINKED is absent despite its counts.
  const Lines expected = {
      "\xDA" + H(23) + H(10) + H(19) + "\xBF",
      // "Mail Sent to 1:100/5" is 20 characters, centred in 23.
      "\xB3 TALLIX! v1.02" + B(1) + "Mail Sent to 1:100/5" + B(2) + "Date: 03/15/26 \xB3",
      "\xC0" + H(23) + H(10) + H(19) + "\xD9",
      "",
      "",
      "  Num  Echomail Area Name       " + std::string(" 01  ") + " 02  " + " TotalMsgs",
      "  " + H(3) + "  " + H(24) + " " + H(4) + " " + H(4) + " " + " " + H(9),
      "    1  LOCAL_CHAT" + B(15) + "   3 " + "   - " + "   " + "     3",
      "    P  FILES" + B(20) + "   - " + "1234 " + "   " + " 1,234",
  };
  EXPECT_EQ(FileLines(run, "NDMSG-01.RPT"), expected);
  EXPECT_EQ(run.console.Transcript(), " Generating Transmitted Mail Report for 1:100/5\n");
}

// A day cell has room for four digits and the total for five, so the same count can overflow one
// and fit the other: 10,000 fills its cell with asterisks but is still a readable total.
TEST_F(NodeReportsTest, TransmittedMailCellsAndTotalAtTheirLimits) {
  ActivityStoreEditor(store).Totals().day_index = 1;
  AddNode("1:100/5", 1);
  AddConference("7", "HUGE", {1}, {10000});
  AddConference("8", "BUSY", {1}, {70000});
  AddConference("9", "FLOOD", {1}, {100000});
  WriteTransmittedMailReports(run.ctx, store);
  const Lines lines = FileLines(run, "NDMSG-01.RPT");
  // Seven header lines and three conferences. ASSERT ends the test on a mismatch, which keeps the
  // indexing below within the vector.
  ASSERT_EQ(lines.size(), 10u);
  // One day: 49-column borders, and a title line longer than them.
  EXPECT_EQ(lines[0], "\xDA" + H(47) + "\xBF");
  // The program name and the date take 29 of the 47 inner columns, leaving 18 for a 20-character
  // title. It is neither cut nor padded, which pushes the right border out by two columns.
  EXPECT_EQ(lines[1], "\xB3 TALLIX! v1.02Mail Sent to 1:100/5Date: 03/15/26 \xB3");
  EXPECT_EQ(lines[7], "    7  HUGE" + B(21) + "**** " + "   " + "10,000");
  // Day counts and totals do not wrap at 65,536; too wide for "##,###" they overflow.
  EXPECT_EQ(lines[8], "    8  BUSY" + B(21) + "**** " + "   " + "70,000");
  EXPECT_EQ(lines[9], "    9  FLOOD" + B(20) + "**** " + "   " + "**,***");
}

TEST_F(NodeReportsTest, AConferenceListingTheNodeTwiceGivesTwoLines) {
  AddNode("1:100/5", 1);
  AddConference("3", "TWICE", {1, 2, 1}, {1, 2, 3});
  WriteTransmittedMailReports(run.ctx, store);
  const Lines lines = FileLines(run, "NDMSG-01.RPT");
  ASSERT_EQ(lines.size(), 9u);
  // The middle link names another node and adds no line. The total restarts for each listing, so
  // both lines end in 1 + 2 + 3 = 6, not 6 and 12.
  EXPECT_EQ(lines[7], "    3  TWICE" + B(20) + "   1 " + "   2 " + "   3 " + "   " + "     6");
  EXPECT_EQ(lines[8], lines[7]);
}

// 50 detail lines to a page; a page filled by the last line still gets its header.
TEST_F(NodeReportsTest, TransmittedMailPagesOfFiftyLines) {
  struct Case {
    int conferences;
    int listings;  // how often each conference lists the node
    // Zero-based line indexes of the form feeds. Seven header lines and 50 detail lines occupy 0
    // to 56, which puts the first feed at 57.
    std::vector<std::size_t> form_feeds;
    std::size_t line_count;
  };
  // The counts sit on either side of the page limit. The last case reaches 50 with only 25
  // conferences, since the page counter counts lines written and not conferences.
  const Case cases[] = {
      {49, 1, {}, 7 + 49},
      {50, 1, {57}, 7 + 50 + 1 + 7},
      {51, 1, {57}, 7 + 50 + 1 + 7 + 1},
      {25, 2, {57}, 7 + 50 + 1 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.conferences << " x " << c.listings);
    // Each case writes the same file name, so a fresh run and store keep conferences and output of
    // the previous case out of this one.
    FakeRun fresh;
    ActivityStore linked;
    ActivityStoreEditor(linked).Totals().day_index = 1;
    linked.AddNode("1:100/5", NodeKind::kRegular);
    for (int i = 1; i <= c.conferences; ++i) {
      ConferenceRecord& conference = ActivityStoreEditor(linked).Conference(
          linked.AddConference("AREA" + std::to_string(i), std::to_string(i), 2).value());
      // Links are set by hand because the fixture's helper adds to the fixture's own store, not to
      // this one.
      conference.node_link_count = static_cast<uint8_t>(c.listings);
      for (int k = 1; k <= c.listings; ++k) conference.node_list[k] = 1;
    }
    WriteTransmittedMailReports(fresh.ctx, linked);
    const Lines lines = FileLines(fresh, "NDMSG-01.RPT");
    ASSERT_EQ(lines.size(), c.line_count);
    std::vector<std::size_t> form_feeds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == "\f") form_feeds.push_back(i);
    }
    EXPECT_EQ(form_feeds, c.form_feeds);
    for (std::size_t ff : form_feeds) {
      // The first header takes its day headings from the first conference, a later one from the
      // conference that filled the page. Here all conferences carry the same dates, so the headers
      // must match exactly.
      for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(lines[ff + 1 + i], lines[i]);
    }
  }
}

TEST_F(NodeReportsTest, WithoutConferencesTheDayHeadingsAreBlank) {
  ActivityStoreEditor(store).Totals().day_index = 2;
  AddNode("1:100/5", 1);
  WriteTransmittedMailReports(run.ctx, store);
  const Lines lines = FileLines(run, "NDMSG-01.RPT");
  // The file is still created and holds the header alone. In the heading, each of the two days
  // keeps its five columns, which gives the ten blanks.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "  Num  Echomail Area Name       " + B(10) + " TotalMsgs");
}

// ---- Which nodes, and under which numbers ----

TEST_F(NodeReportsTest, ReportNumberIsTheSlotTheNodeWasCreatedIn) {
  // The number depends on slot_number alone, so a bare record without a store will do. One-digit
  // slots gain a leading zero.
  NodeRecord node;
  for (const auto& [slot, number] :
       {std::pair<uint8_t, std::string_view>{1, "01"}, {7, "07"}, {12, "12"}, {75, "75"}}) {
    node.slot_number = slot;
    EXPECT_EQ(ReportNumber(node), number);
  }
}

// After the node sort the table is in address order, but names and links keep the creation slot.
TEST_F(NodeReportsTest, SortedNodesKeepTheirNumbersAndLinks) {
  AddNode("1:100/1", 5);
  AddNode("1:200/1", 1);
  AddConference("1", "FIRST", {1});
  AddConference("2", "FIFTH", {5});
  for (bool summary : {false, true}) {
    SCOPED_TRACE(summary);
    // Without this the second pass would also see the lines of the first. The expected order is
    // that of the table, although 1:200/1 has the lower creation slot.
    run.console.Clear();
    summary ? WriteNodeSummaryReports(run.ctx, store) : WriteTransmittedMailReports(run.ctx, store);
    const std::string what = summary ? " Generating Node Summary Mail Report for "
                                     : " Generating Transmitted Mail Report for ";
    EXPECT_EQ(run.console.Transcript(), what + "1:100/1\n" + what + "1:200/1\n");
  }
  const Lines fifth = FileLines(run, "NDMSG-05.RPT");
  ASSERT_EQ(fifth.size(), 8u);
  EXPECT_NE(fifth[1].find("Mail Sent to 1:100/1"), std::string::npos);
  // 1:100/1 sits in table slot 1 but was created in slot 5. Matching links by table position would
  // list FIRST here instead.
  EXPECT_EQ(fifth[7].substr(0, 12), "    2  FIFTH");
  const Lines first = FileLines(run, "NDMSG-01.RPT");
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first[7].substr(0, 12), "    1  FIRST");
  EXPECT_NE(FileLines(run, "SUMRY-05.RPT")[1].find("Summary Report for 1:100/1"),
            std::string::npos);
  EXPECT_TRUE(run.fs.FileContent("SUMRY-01.RPT").has_value());
  // This name would appear if files were numbered by table position, as the second node stands in
  // table slot 2.
  EXPECT_FALSE(run.fs.FileContent("NDMSG-02.RPT").has_value());
}

TEST_F(NodeReportsTest, VisitingAndExcludedNodesGetNoReportAndNoLine) {
  AddNode("1:100/1", 1).visiting = true;
  AddNode("1:100/2", 2).excluded = true;
  AddNode("1:100/3", 3);
  // The conference lists all three nodes, so a missing report is due to the node's flag and not to
  // a missing link.
  AddConference("1", "LOCAL", {1, 2, 3});
  WriteTransmittedMailReports(run.ctx, store);
  WriteNodeSummaryReports(run.ctx, store);
  EXPECT_EQ(run.console.Transcript(),
            " Generating Transmitted Mail Report for 1:100/3\n"
            " Generating Node Summary Mail Report for 1:100/3\n");
  for (const char* name : {"NDMSG-01.RPT", "NDMSG-02.RPT", "SUMRY-01.RPT", "SUMRY-02.RPT"}) {
    EXPECT_FALSE(run.fs.FileContent(name).has_value()) << name;
  }
  EXPECT_TRUE(run.fs.FileContent("NDMSG-03.RPT").has_value());
  EXPECT_TRUE(run.fs.FileContent("SUMRY-03.RPT").has_value());
}

TEST_F(NodeReportsTest, QuietModeWritesTheReportsWithoutLines) {
  // Quiet mode drops the progress lines only; the files must come out all the same.
  run.ctx.options.quiet_mode = true;
  AddNode("1:100/3", 3);
  AddConference("1", "LOCAL", {3});
  WriteTransmittedMailReports(run.ctx, store);
  WriteNodeSummaryReports(run.ctx, store);
  EXPECT_EQ(run.console.Transcript(), "");
  EXPECT_TRUE(run.fs.FileContent("NDMSG-03.RPT").has_value());
  EXPECT_TRUE(run.fs.FileContent("SUMRY-03.RPT").has_value());
}

TEST_F(NodeReportsTest, ReportThatCannotBeCreatedStopsTheRunThere) {
  AddNode("1:100/1", 1);
  AddNode("1:100/2", 2);
  AddNode("1:100/3", 3);
  AddConference("1", "LOCAL", {1, 2, 3});
  // A directory already holding the report's name makes the create call fail for the second node,
  // while the first node's report is complete by then.
  run.fs.AddDirectory("SUMRY-02.RPT");
  EXPECT_EQ(run.ExitCodeOf([&] { WriteNodeSummaryReports(run.ctx, store); }), 1);
  EXPECT_TRUE(ShowsErrorCode(run.console, DosError::kAccessDenied));
  const std::string& transcript = run.console.Transcript();
  // Announced first; the box stands under the window's lines.
  EXPECT_NE(transcript.find(" Generating Node Summary Mail Report for 1:100/2\n"),
            std::string::npos);
  EXPECT_EQ(transcript.find("<clear>"), std::string::npos);
  EXPECT_NE(transcript.find("Assoc File : C:\\BOARD\\SUMRY-02.RPT"), std::string::npos);
  EXPECT_EQ(transcript.find("1:100/3"), std::string::npos);
  EXPECT_TRUE(run.fs.FileContent("SUMRY-01.RPT").has_value());
  // The error ends the whole loop rather than skipping one node, so the third is neither announced
  // nor written.
  EXPECT_FALSE(run.fs.FileContent("SUMRY-03.RPT").has_value());
}

TEST_F(NodeReportsTest, ReportThatCannotBeClosedStopsWithTheBox) {
  AddNode("1:100/1", 1);
  AddConference("1", "LOCAL", {1});
  // Creating and writing succeed and only the close fails. The writer closes the file explicitly,
  // and that is where the error must end the run.
  run.fs.FailClose("NDMSG-01.RPT", DosError::kWriteError);
  EXPECT_EQ(run.ExitCodeOf([&] { WriteTransmittedMailReports(run.ctx, store); }), 1);
  EXPECT_NE(run.console.Transcript().find("NDMSG-01.RPT"), std::string::npos);
}

// ---- SUMRY ----

TEST_F(NodeReportsTest, SummaryReportLineByLine) {
  // Bytes belong to the node and not to a conference: day 1 has two linked conferences yet counts
  // its 5 bytes once. Messages are summed over the conferences, 1 + 1 on day 1 and 6 + 0 on day 2,
  // for a total of 8.
  NodeRecord& node = AddNode("1:100/5", 1);
  node.day_bytes_sent[1] = 5;     // 2 messages: 2.5 rounds up to 3
  node.day_bytes_sent[3] = 1231;  // bytes on a day without messages
  node.day_bytes_sent[4] = 999;   // past the report's days
  // Listed twice, counted once.
  AddConference("1", "LOCAL_CHAT", {1, 1}, {1, 6, 0, 50});
  AddConference("2", "SECOND", {2, 1}, {1, 0, 0});
  AddConference("3", "NOT_LINKED", {2}, {100, 100, 100});
  WriteNodeSummaryReports(run.ctx, store);

  const Lines expected = {
      " \xDA" + H(74) + "\xBF",
      // "Summary Report for 1:100/5" is 26 characters, centred in 45.
      " \xB3 TALLIX! v1.02" + B(9) + "Summary Report for 1:100/5" + B(10) + "Date: 03/15/26 \xB3",
      " \xC0" + H(74) + "\xD9",
      "",
      "",
      "               D A I L Y    M E S S A G E    A C T I V I T Y",
      "",
      "                 Date       Msgs        Bytes       Avg Size",
      B(15) + H(8) + B(4) + H(6) + B(4) + H(11) + B(4) + H(8),
      B(15) + "03/01/26" + B(4) + "     2" + B(4) + "          5" + B(5) + "     3",
      B(15) + "03/02/26" + B(4) + "     6" + B(4) + "          0" + B(5) + "   n/a",
      B(15) + "03/03/26" + B(4) + "     0" + B(4) + "      1,231" + B(5) + "   n/a",
      "",
      "",
      "                 A V E R A G E S    I N F O R M A T I O N",
      "",
      "                      Daily Messages Sent  : 3",    // 8 / 3
      "                      Daily Bytes Sent     : 412",  // 1236 / 3
      "                      Overall Avg Msg Size : 155",  // 1236 / 8 = 154.5
      "",
      "",
      "                       S U M M A R Y    T O T A L S",
      "",
      "     Total Days in Report : 3           Total Messages Sent : 8",
      "     Total Conferences    : 2           Total Bytes Sent    : 1,236",
      "",
      "",
      " \xDA" + H(29) + " End of Report " + H(30) + "\xBF",
      " \xD4" + std::string(74, '\xCD') + "\xBE",
      "",
  };
  EXPECT_EQ(FileLines(run, "SUMRY-01.RPT"), expected);
  EXPECT_EQ(run.console.Transcript(), " Generating Node Summary Mail Report for 1:100/5\n");
}

// A busy month: messages past 65,535 and bytes past 2^31, each shown by its picture.
TEST_F(NodeReportsTest, SummaryCountsDoNotWrap) {
  ActivityStoreEditor(store).Totals().day_index = 2;
  NodeRecord& node = AddNode("1:100/5", 1);
  node.day_bytes_sent[1] = 2500000000;  // too wide for "###,###,###"
  node.day_bytes_sent[2] = 900000000;
  AddConference("1", "BUSY", {1}, {40000, 30000});
  WriteNodeSummaryReports(run.ctx, store);
  const Lines lines = FileLines(run, "SUMRY-01.RPT");
  // Nine lines stand before the day rows and eighteen after them, so two days give 29.
  ASSERT_EQ(lines.size(), 29u);
  // Only the printed byte count overflows. The average is taken from the real value, 2,500,000,000
  // / 40,000 = 62,500.
  EXPECT_EQ(lines[9],
            B(15) + "03/01/26" + B(4) + "40,000" + B(4) + "***,***,***" + B(5) + "62,500");
  EXPECT_EQ(lines[10],
            B(15) + "03/02/26" + B(4) + "30,000" + B(4) + "900,000,000" + B(5) + "30,000");
  EXPECT_EQ(lines[15], "                      Daily Messages Sent  : 35,000");
  EXPECT_EQ(lines[16], "                      Daily Bytes Sent     : ***,***,***");  // 1.7e9
  // 3,400,000,000 bytes over 70,000 messages is 48,571.4, computed from the full totals even
  // though the byte total prints as asterisks.
  EXPECT_EQ(lines[17], "                      Overall Avg Msg Size : 48,571");
  EXPECT_EQ(lines[22], "     Total Days in Report : 2           Total Messages Sent : 70,000");
  EXPECT_EQ(lines[23], "     Total Conferences    : 1           Total Bytes Sent    : ***,***,***");
}

TEST_F(NodeReportsTest, SummaryOfANodeToWhichNothingWasSent) {
  ActivityStoreEditor(store).Totals().day_index = 2;
  AddNode("1:100/5", 1);
  AddConference("1", "QUIET", {1});
  WriteNodeSummaryReports(run.ctx, store);
  const Lines lines = FileLines(run, "SUMRY-01.RPT");
  ASSERT_EQ(lines.size(), 29u);
  const std::string nothing = B(4) + "     0" + B(4) + "          0" + B(5) + "   n/a";
  EXPECT_EQ(lines[9], B(15) + "03/01/26" + nothing);
  EXPECT_EQ(lines[10], B(15) + "03/02/26" + nothing);
  // A zero dividend gives "n/a" and not 0, while the plain totals further down do print 0.
  EXPECT_EQ(lines[15], "                      Daily Messages Sent  : n/a");
  EXPECT_EQ(lines[16], "                      Daily Bytes Sent     : n/a");
  EXPECT_EQ(lines[17], "                      Overall Avg Msg Size : n/a");
  EXPECT_EQ(lines[22], "     Total Days in Report : 2           Total Messages Sent : 0");
  // A conference counts by its link, so one without messages is still included.
  EXPECT_EQ(lines[23], "     Total Conferences    : 1           Total Bytes Sent    : 0");
}

// Each average is the quotient rounded as RealToText rounds: a half goes up.
TEST_F(NodeReportsTest, SummaryAveragesRoundHalvesUp) {
  struct Case {
    int days;
    int64_t msgs;
    int64_t bytes;
    // The texts as printed, without leading blanks; "n/a" stands where either side of the division
    // is 0.
    std::string_view daily_msgs, daily_bytes, msg_size;
  };
  const Case cases[] = {
      {2, 3, 5, "2", "3", "2"},                     // 1.5, 2.5, 1.67
      {2, 1, 1, "1", "1", "1"},                     // 0.5, 0.5, 1
      {1, 0, 7, "n/a", "7", "n/a"},                 // bytes without messages
      {4, 2, 0, "1", "n/a", "n/a"},                 // messages without bytes: 0.5
      {3, 4, 4000000, "1", "1,333,333", "**,***"},  // too wide for "##,###"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " days, " << c.msgs << " msgs, " << c.bytes);
    FakeRun fresh;
    ActivityStore one;
    ActivityStoreEditor(one).Totals().day_index = static_cast<uint16_t>(c.days);
    // All counts go into day slot 1, but the daily averages divide by every day of the report: 3
    // messages over 2 days is 1.5, printed as 2.
    ActivityStoreEditor(one).Node(one.AddNode("1:1/1", NodeKind::kRegular).slot).day_bytes_sent[1] =
        c.bytes;
    ConferenceRecord& conference =
        ActivityStoreEditor(one).Conference(one.AddConference("", "", 2).value());
    conference.node_link_count = 1;
    conference.node_list[1] = 1;
    conference.days[1].day_msgs = c.msgs;
    WriteNodeSummaryReports(fresh.ctx, one);
    const Lines lines = FileLines(fresh, "SUMRY-01.RPT");
    // Skips the nine lines above the day rows, the rows themselves, and the two blanks, heading
    // and blank that precede the averages. With two days this is index 15.
    const std::size_t averages = 9 + static_cast<std::size_t>(c.days) + 4;
    ASSERT_GT(lines.size(), averages + 2);
    EXPECT_EQ(lines[averages],
              "                      Daily Messages Sent  : " + std::string(c.daily_msgs));
    EXPECT_EQ(lines[averages + 1],
              "                      Daily Bytes Sent     : " + std::string(c.daily_bytes));
    // This average divides by messages and not by days, so the first case gives 5 / 3 = 1.67,
    // shown as 2.
    EXPECT_EQ(lines[averages + 2],
              "                      Overall Avg Msg Size : " + std::string(c.msg_size));
  }
}

}  // namespace
}  // namespace tallix
