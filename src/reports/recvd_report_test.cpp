/*
 * Drives the received-mail reports against a fake run and compares the finished files line by
 * line. Blocks go through the writer into the deferred lines and reach the fake file system at a
 * flush; the title block alone touches the file earlier, by creating it empty. Tests that leave
 * out the title block therefore put an empty report in place first. The expected texts are spelled
 * out to the column, so a change to a number picture, a centring width or a box shows up here.
 */
#include "reports/recvd_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/deferred_lines.h"
#include "common/fake/fake_run.h"
#include "model/activity_store.h"

namespace tallix {
namespace {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// The box's inner width, as WriteReportHeader asks for it. With the leading blank and the two
// corners a box line comes to 1 + 1 + 73 + 1 = 76 columns.
const std::string kRule73(73, '\xC4');

// A regular node in `slot` with its report name.
NodeRecord NodeIn(int slot, std::string_view address) {
  // The slot has to agree with the name: Queue keeps the report's number by slot_number and
  // compares the name to see whether that number still holds. Slot 1 gives RECVD-01.RPT, whose 12
  // characters just fill the name kept there.
  NodeRecord node;
  node.address = address;
  node.slot_number = static_cast<uint8_t>(slot);
  node.recvd_report_name = "RECVD-" + ReportNumber(slot) + ".RPT";
  return node;
}

// Googletest builds a new fixture for each test, so no file, queued line or remembered day heading
// passes from one test to the next.
class RecvdReportTest : public ::testing::Test {
 protected:
  // Flushes the queued lines and returns the report's lines without their CR LF.
  std::vector<std::string> FlushedLines(std::string_view name) {
    // Until this call the queued lines are not in the file. The flush is not told a report name,
    // so a test with two reports may ask for one after the other.
    reports.Flush();
    // A missing file reads as empty and yields no lines, which the callers' size checks then
    // report.
    const std::string content = run.fs.FileContent(name).value_or("");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
      const std::size_t end = content.find("\r\n", start);
      // An EXPECT, since a fatal ASSERT cannot be used in a function that returns a value. The
      // break below is needed with it: npos + 2 wraps round to 1 and the loop would start over.
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      if (end == std::string::npos) break;
      lines.push_back(content.substr(start, end - start));
      // Steps over both bytes of CR LF. After the last line `start` equals the size, so no empty
      // line is added at the end.
      start = end + 2;
    }
    return lines;
  }

  // The order matters: members are built from top to bottom, and each of the lower two takes a
  // reference to what stands above it.
  FakeRun run;
  DeferredLines deferred{run.ctx};
  RecvdReports reports{run.ctx, deferred};
};

TEST_F(RecvdReportTest, TitleBlockGoesIntoANewlyEmptiedReport) {
  // Old content must be gone before the title arrives, because the queued lines are appended to
  // whatever the file holds.
  run.fs.AddFile("RECVD-01.RPT", "last month's report\r\n");
  reports.WriteReportHeader(NodeIn(1, "1:123/45"));
  // Created empty at once; the title waits in the buffer.
  EXPECT_EQ(run.fs.FileContent("RECVD-01.RPT"), "");
  EXPECT_EQ(FlushedLines("RECVD-01.RPT"),
            (std::vector<std::string>{
                "",
                " \xDA" + kRule73 + "\xBF",
                // "Received Mail from 1:123/45" is 27 wide: 8 blanks before it, 9 after.
                " \xB3 TALLIX! v1.02" + Blanks(8) + "Received Mail from 1:123/45" + Blanks(9) +
                    "Date: 03/15/26 \xB3",
                " \xC0" + kRule73 + "\xD9",
            }));
}

TEST_F(RecvdReportTest, TitleOfALongAddressStillFillsSeventySixColumns) {
  // "Received Mail from " is 19 wide and the address 25, together the 44 columns the title is
  // centred in. No blank is left on either side, and the box must still close in the same column.
  reports.WriteReportHeader(NodeIn(75, "1:2345/6789.1234567890123"));  // 25 characters
  const std::vector<std::string> lines = FlushedLines("RECVD-75.RPT");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2],
            " \xB3 TALLIX! v1.02Received Mail from 1:2345/6789.1234567890123Date: 03/15/26 \xB3");
  // The first line is the empty one above the box and is left out.
  for (const std::string& line : {lines[1], lines[2], lines[3]}) EXPECT_EQ(line.size(), 76u);
}

// The report is created before its title is queued, so a failure in either step ends the run with
// the queue still untouched.
TEST_F(RecvdReportTest, AReportThatCannotBeCreatedOrClosedStopsWithTheBox) {
  for (const bool fail_close : {false, true}) {
    SCOPED_TRACE(fail_close ? "close" : "create");
    // Each case needs a run of its own, as the first one ends with a stopped run; the fixture's
    // members stay unused.
    FakeRun fresh;
    DeferredLines lines{fresh.ctx};
    RecvdReports recvd{fresh.ctx, lines};
    if (fail_close) {
      fresh.fs.FailClose("RECVD-03.RPT", DosError::kWriteError);
    } else {
      // A directory under the report's name makes the creation fail with access denied, while the
      // other case creates the file and fails only at its close.
      fresh.fs.AddDirectory("RECVD-03.RPT");
    }
    // Leaves a progress text without a line end on the console, so that the transcript can show
    // the screen being cleared before the box is drawn.
    fresh.console.Write("Reading in AREAS.BBS... ");
    EXPECT_EQ(fresh.ExitCodeOf([&] { recvd.WriteReportHeader(NodeIn(3, "1:1/3")); }), 1);
    EXPECT_TRUE(ShowsErrorCode(fresh.console,
                               fail_close ? DosError::kWriteError : DosError::kAccessDenied));
    const std::string& out = fresh.console.Transcript();
    EXPECT_EQ(out.rfind("Reading in AREAS.BBS... <clear>\n", 0), 0u) << out;
    EXPECT_NE(out.find("Assoc File : C:\\BOARD\\RECVD-03.RPT"), std::string::npos) << out;
    EXPECT_EQ(lines.NextSlot(), 1);  // no title was queued
  }
}

TEST_F(RecvdReportTest, DayHeadingNamesTheDayInFull) {
  run.fs.AddFile("RECVD-02.RPT", "");
  reports.WriteDayHeader("03/15/1993", NodeIn(2, "1:1/2"));
  EXPECT_EQ(run.fs.FileContent("RECVD-02.RPT"), "");  // queued only
  // The rules are 8, 12, 9, 5, 6 and 19 dashes with three blanks between them, behind one blank:
  // 75 columns in all.
  EXPECT_EQ(FlushedLines("RECVD-02.RPT"),
            (std::vector<std::string>{
                "",
                "",
                // 41 characters centred in 76: 17 blanks before, 18 after.
                Blanks(17) + "Received Mail For Monday - March 15, 1993" + Blanks(18),
                "",
                "   Time     Packet Name    Pkt Size    Conf     Toss    Sent To Address",
                " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4   " + std::string(12, '\xC4') + "   " +
                    std::string(9, '\xC4') + "   " + std::string(5, '\xC4') + "   " +
                    std::string(6, '\xC4') + "   " + std::string(19, '\xC4'),
            }));
}

TEST(LongDateText, WritesValidDatesOutAndGivesOtherTextsBackAsWritten) {
  // The month and year the last case falls back on, which turns its text into March 1, 2026.
  const CalendarDefaults march_2026{3, 2026};
  // The pairs fence the limits in: February 29 is a date in 1992 and none in 1993, and 2078 is
  // accepted where 2079 is given back as written.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"03/15/1993", "Monday - March 15, 1993"},
      {"12/30/1993", "Thursday - December 30, 1993"},
      {"01/03/1994", "Monday - January 3, 1994"},
      {"02/29/1992", "Saturday - February 29, 1992"},
      {"09/01/2078", "Thursday - September 1, 2078"},
      // Not dates: no name is looked up.
      {"13/01/1993", "13/01/1993"},
      {"00/10/1993", "00/10/1993"},
      {"02/30/1993", "02/30/1993"},
      {"02/29/1993", "02/29/1993"},
      {"03/15/2079", "03/15/2079"},
      {"ab/cd/efgh", "ab/cd/efgh"},
      {"  /  /    ", "  /  /    "},
      // A text of another length than mm/dd/yyyy reads as the first of the current month.
      {"3/15/1993", "Sunday - March 1, 2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongDateText(c.text, march_2026), c.expected) << c.text;
  }
}

TEST_F(RecvdReportTest, DetailLineColumns) {
  run.fs.AddFile("RECVD-04.RPT", "");
  // One node serves all four packets: its report is numbered at the first line, and the later ones
  // find the same name in the slot and reuse the number.
  const NodeRecord node = NodeIn(4, "1:1/4");
  // A 12-character packet name fills columns 13 to 24.
  reports.WriteDetailLine("10:15:30", "0000ABCD.PKT", 12345, 3, 42, "1:123/456", node);
  // A time of eight blanks still takes up its column, so the packet name ends in column 24 as on
  // the line above.
  reports.WriteDetailLine("        ", "A.PKT", 1234567, 12, 0, "2:200/1.3", node);
  // The size has eight digits for a picture of seven and the conferences six for five, so both
  // turn to stars instead of pushing the columns on. The tossed count of -5 fits and keeps its
  // sign.
  reports.WriteDetailLine("        ", "BIG.PKT", 12345678, 100000, -5, "1:1/1", node);
  // A 25-character destination runs to column 81 and is cut at 80.
  reports.WriteDetailLine("23:59:59", "Z.PKT", 0, 0, 0, "1:2345/6789.1234567890123", node);
  const std::vector<std::string> lines = FlushedLines("RECVD-04.RPT");
  ASSERT_EQ(lines.size(), 4u);
  //          1........9|10......24|25......36|37...43|44.....52|53..56|57..
  EXPECT_EQ(lines[0], " 10:15:30   0000ABCD.PKT      12,345      3       42    1:123/456");
  EXPECT_EQ(lines[0].substr(12, 12), "0000ABCD.PKT");
  EXPECT_EQ(lines[1], "                   A.PKT   1,234,567     12        0    2:200/1.3");
  EXPECT_EQ(lines[2], "                 BIG.PKT   *,***,***  *****       -5    1:1/1");
  EXPECT_EQ(lines[3],
            " 23:59:59          Z.PKT           0      0        0    1:2345/6789.123456789012");
  EXPECT_EQ(lines[3].size(), 80u);
}

TEST_F(RecvdReportTest, ControlBytesOfTheLogAreWrittenAsQuestionMarks) {
  run.fs.AddFile("RECVD-04.RPT", "");
  const NodeRecord node = NodeIn(4, "1:1/4");
  // A sending mailer named the packet; the session line gave the time and the date.
  reports.WriteDayHeader("03/1\x07/1993", node);
  // The literals are split because a hex escape takes in all hex digits behind it: \x07 followed
  // by 30 would read as one escape. The packet name is given a length so that its zero byte does
  // not end it; 12 bytes leave out the final T.
  reports.WriteDetailLine(
      "10:15\x07"
      "30",
      std::string("\x1b[2J\x07\x1a\x7f\0X.PKT", 12), 100, 1, 2,
      "1:2/\x1b"
      "3",
      node);
  const std::vector<std::string> lines = FlushedLines("RECVD-04.RPT");
  // Six lines of day heading and one packet line, which puts the date at index 2 and the packet at
  // index 6.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], Blanks(24) + "Received Mail For 03/1?/1993" + Blanks(24));
  // Each control byte becomes one question mark, so the columns stay put. The printable "[2J"
  // behind the escape byte is kept.
  EXPECT_EQ(lines[6], " 10:15?30   ?[2J????X.PK         100      1        2    1:2/?3");
}

TEST_F(RecvdReportTest, TotalsBlockFromTheNodesDayCounters) {
  run.fs.AddFile("RECVD-05.RPT", "");
  NodeRecord node = NodeIn(5, "1:1/5");
  // The numbers lose their leading blanks, so 3 stands directly behind its label and the later
  // labels move with the digits.
  const struct {
    int64_t pkts;
    int64_t bytes;
    int64_t tossed;
    const char* line;
  } cases[] = {
      {3, 1234567, 1500, " Totals =>  Pkt Count: 3    Bytes: 1,234,567     Tossed: 1,500"},
      {1, 0, 0, " Totals =>  Pkt Count: 1    Bytes: 0     Tossed: 0"},
      {9999, 99999999, 65535,
       " Totals =>  Pkt Count: 9,999    Bytes: 99,999,999     Tossed: 65,535"},
      // Beyond its picture a count shows stars.
      {10000, 100000000, 0, " Totals =>  Pkt Count: *,***    Bytes: **,***,***     Tossed: 0"},
      // A busy day: nothing wraps at 16 or 32 bits.
      {70000, 3000000000, 70000,
       " Totals =>  Pkt Count: *,***    Bytes: **,***,***     Tossed: 70,000"},
  };
  std::vector<std::string> expected;
  // WriteDayTotals reads the node's counters as they stand at the call and does not clear them, so
  // each case sets all three.
  for (const auto& c : cases) {
    node.day_pkts = c.pkts;
    node.day_bytes = c.bytes;
    node.day_tossed = c.tossed;
    reports.WriteDayTotals(node);
    expected.insert(expected.end(), {"", c.line, ""});
  }
  // Comparing whole lists also catches a line too many, and shows the five blocks in the order
  // queued.
  EXPECT_EQ(FlushedLines("RECVD-05.RPT"), expected);
}

TEST_F(RecvdReportTest, BlocksKeepTheirOrderInEachReport) {
  const NodeRecord first = NodeIn(1, "1:1/1");
  const NodeRecord second = NodeIn(2, "1:1/2");
  reports.WriteReportHeader(first);
  reports.WriteReportHeader(second);
  reports.WriteDayHeader("03/16/1993", first);
  reports.WriteDayHeader("03/16/1993", second);
  // Queued for the second report before the first one's packet, so the blocks of the two are
  // interleaved and have to be sorted out by report.
  reports.WriteDetailLine("08:00:00", "B.PKT", 10, 1, 1, "1:1/0", second);
  reports.WriteDetailLine("        ", "A.PKT", 20, 2, 2, "1:1/0", first);
  const std::vector<std::string> one = FlushedLines("RECVD-01.RPT");
  const std::vector<std::string> two = FlushedLines("RECVD-02.RPT");
  // Four title lines, six of the day heading and one packet. The date stands at index 6, behind
  // the title block and two empty lines.
  ASSERT_EQ(one.size(), 11u);
  ASSERT_EQ(two.size(), 11u);
  EXPECT_EQ(one[6], Blanks(17) + "Received Mail For Tuesday - March 16, 1993" + Blanks(17));
  EXPECT_EQ(one[10], "                   A.PKT          20      2        2    1:1/0");
  EXPECT_EQ(two[10], " 08:00:00          B.PKT          10      1        1    1:1/0");
}

// Without a deferred output the pointer stays null, and each block returns before it does
// anything, the title block even before it would create the file.
TEST(RecvdReportsWithoutOutput, CreateAndQueueNothing) {
  FakeRun run;
  RecvdReports reports{run.ctx};
  const NodeRecord node = NodeIn(1, "1:1/1");
  reports.WriteReportHeader(node);
  reports.WriteDayHeader("03/15/1993", node);
  reports.Flush();
  EXPECT_FALSE(run.fs.FileExists("RECVD-01.RPT"));
  EXPECT_TRUE(run.fs.AllFiles().empty());
}

}  // namespace
}  // namespace tallix
