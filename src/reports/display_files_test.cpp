/*
 * Checks the report files byte for byte by running each writer against a faked run and a small
 * hand-filled store, then comparing the lines read back from the fake file system. A base fixture
 * holds the run, the store and fixed session dates, and derived fixtures add the counters, nodes
 * or conferences for one group of reports. The expected lines are built from counted blanks and
 * rules and never from the code under test, so a shift of one column fails. The tests at the end
 * cover what the writers share: output without headers, a file that cannot be created and a write
 * that fails.
 */
#include "reports/display_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fake/fake_run.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

using Lines = std::vector<std::string>;
using Writer = std::function<void(RunContext&, const ActivityStore&, std::string_view, bool)>;

// Spelling blanks as a count keeps long gaps checkable. The count is the whole run of blanks,
// including the ones a number picture puts before its digits.
std::string B(int n) { return std::string(n, ' '); }
// The piece is a string so that callers can pass a single line-drawing byte written as an escape.
std::string Repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}
std::string H(int n) { return Repeat("\xC4", n); }  // ─
std::string E(int n) { return Repeat("\xCD", n); }  // ═

// Glues groups of lines into one file, so that a shared footer or a shared set of rows can stand
// between lines written out in the test.
Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Frame lines 1 and 3 of every title box, and the footer, in both forms.
const std::string kPlainTop = " \xDA" + H(74) + "\xBF";
// The frame's inner width is 74, the same as the footer's, and must match the width the writers
// pass when they build the title box.
const std::string kPlainBottom = " \xC0" + H(74) + "\xD9";
// The clear-screen code and the frame colour come before the box's leading blank, and the frame
// colour is repeated after the right edge.
const std::string kColourTop = "@CLS@@31@ \xDA" + H(74) + "\xBF @31@";
// Ends in light green, the colour in which the paragraph below is shown.
const std::string kColourBottom = " \xC0" + H(74) + "\xD9 @0A@";
// Three lines, the last one empty. The text with its outer blanks is 47 characters, so 13 + 47 +
// 14 fills the 74 columns between the corners.
const Lines kPlainFooter = {
    " \xDA" + H(13) + " For additional information, select [C]ontinue " + H(14) + "\xBF",
    " \xD4" + E(74) + "\xBE",
    "",
};
// Also three lines, but the last is the pause code. Without the codes, the first two lines are the
// same as in the plain footer.
const Lines kColourFooter = {
    " @0B@\xDA" + H(13) + "@31@ For additional information, select [C]ontinue @0B@" + H(14) +
        "\xBF",
    " \xD4" + E(74) + "\xBE@0E@",
    "@PAUSE@",
};

// Gives each test a new run and an empty store whose totals hold just the first and last session.
// Headers are on unless a test turns them off, so tests that index lines directly depend on that
// setting.
class DisplayFilesTest : public ::testing::Test {
 protected:
  DisplayFilesTest() {
    // As start-up sets it: the run begins on 2026-03-15.
    run.ctx.calendar = CalendarDefaultsNow(run.clock);
    // The first session falls in February and the last in March, so swapping the two period lines
    // would show. The dates have the ten characters FormatPeriodDate needs in order to read them.
    Totals().first_start_date = "02/27/2026";
    Totals().first_start_time = "23:10:44";
    Totals().last_start_date = "03/14/2026";
    Totals().last_start_time = "06:02:19";
  }

  // The editor is a temporary that ends with the statement, so the reference is good only because
  // it leads into the store and not into the editor.
  ActivityTotals& Totals() { return ActivityStoreEditor(store).Totals(); }

  // Adds a node through the store's own call and then fills its counters directly. Rows come out
  // in slot order, so the order of these calls is the order a test expects in the file. The
  // reference lets a test set a further field, such as excluded, in the same statement.
  NodeRecord& AddNode(std::string_view address, bool visiting, int64_t pkts_sent,
                      int64_t bytes_sent, int64_t pkts_rcvd, int64_t bytes_rcvd) {
    const int slot =
        store.AddNode(address, visiting ? NodeKind::kVisiting : NodeKind::kRegular).slot;
    NodeRecord& node = ActivityStoreEditor(store).Node(slot);
    node.pkts_sent = pkts_sent;
    node.bytes_sent = bytes_sent;
    node.pkts_rcvd = pkts_rcvd;
    node.bytes_rcvd = bytes_rcvd;
    return node;
  }

  // Note the order of the arguments: number before tag here, tag before number in the store's
  // call. The number "P" makes a pass-thru area. If the store gives no index back, value() throws
  // and the test fails at once.
  ConferenceRecord& AddConference(std::string_view number, std::string_view tag, int64_t tossed,
                                  int64_t extracted, int64_t forwarded, uint8_t links) {
    ConferenceRecord& conference =
        ActivityStoreEditor(store).Conference(store.AddConference(tag, number, 2).value());
    conference.tossed = tossed;
    conference.extracted = extracted;
    conference.forwarded = forwarded;
    conference.node_link_count = links;
    return conference;
  }

  [[nodiscard]] Lines FileLines(std::string_view name) const { return run.FileLines(name); }

  // Runs the writer to its end before reading, so the file has been closed by then. A second call
  // with the same name reads the new content, because the writer creates the file afresh.
  Lines Write(const Writer& writer, std::string_view name, bool colour) {
    writer(run.ctx, store, name, colour);
    return FileLines(name);
  }

  FakeRun run;
  ActivityStore store;
};

// Compares the lines both files have and then the two lengths. These are EXPECT checks, so one run
// shows each differing line, and the length check catches lines that are missing or extra at the
// end. Line numbers in the messages count from 1, while the tests index from 0.
void ExpectLines(const Lines& actual, const Lines& expected) {
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
  }
  EXPECT_EQ(actual.size(), expected.size());
}

// ---- FormatPeriodDate ----

TEST_F(DisplayFilesTest, PeriodDateShowsMonthDayAndYear) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"03/05/1995", "Mar  5, 1995"}, {"12/25/1994", "Dec 25, 1994"},
      {"01/31/2026", "Jan 31, 2026"}, {"", "Mar  1, 2026"},  // no session: day 1 of the run's month
      {"3/5/1995", "Mar  1, 2026"},                          // not 10 characters: not read at all
      {"13/05/1995", "???  5, 1995"}, {"00/05/1995", "???  5, 1995"},
      {"xx/05/1995", "???  5, 1995"}, {"  /05/1995", "???  5, 1995"},
      {"03/  /1995", "Mar -1, 1995"}, {"03/05/    ", "Mar  5, -1"},
  };
  for (const Case& c : cases) {
    // The quotes in the message make the empty text and the ones with blanks recognisable when a
    // case fails.
    EXPECT_EQ(FormatPeriodDate(run.ctx.calendar, c.text), c.shown) << '"' << c.text << '"';
  }
}

// ---- The example lines, each from a store holding just those values ----

TEST_F(DisplayFilesTest, ExampleLinesComeOutExactly) {
  // Without the header, the two period lines and their empty line are indices 0 to 2, so the body
  // starts at index 3 in each file.
  run.ctx.options.headers_footers = false;
  AddNode("1:123/45", false, 3, 12345, 12, 1234567);
  AddConference("12", "SYSOP_CHAT", 1234, 5, 0, 3);
  Totals().echo_conf_count = 123;
  Totals().session_count = 1234;
  Totals().echo_tossed_total = 1234567;
  Totals().netmail_imported_total = 123;
  Totals().pkts_rcvd_total = 1234;
  Totals().bytes_rcvd_total = 123456789;

  // Index 3 is the first line of counts. Three more lines, an empty one, the heading and its rule
  // put the first message row at index 9.
  const Lines summary = Write(WriteEchomailSummary, "TALLIX1.ASC", false);
  ASSERT_EQ(summary.size(), 13u);
  EXPECT_EQ(summary[3], "         Echomail Conferences:   123     Total Mail Sessions:  1,234");
  EXPECT_EQ(summary[9],
            "   Tossed :1,234,567    Tossed :      123    Recv:  1,234     123,456,789");

  // The heading and the rule are indices 3 and 4, so index 5 is the first node row. The conference
  // file below is laid out the same way.
  const Lines nodes = Write(WriteRegularNodeActivity, "TALLIX2.ASC", false);
  // The size is asserted rather than expected, because the next line would read past the end of a
  // short file.
  ASSERT_GE(nodes.size(), 6u);
  EXPECT_EQ(nodes[5], "   1:123/45                        3       12,345         12    1,234,567");

  const Lines conferences = Write(WriteEchomailConferenceActivity, "TALLIX4.ASC", false);
  ASSERT_GE(conferences.size(), 6u);
  EXPECT_EQ(conferences[5],
            "      12     SYSOP_CHAT                  1,234        5        0      3");
}

// ---- TALLIX1 ----

class EchomailSummaryTest : public DisplayFilesTest {
 protected:
  // Runs after the base constructor, so the session dates are already set. The counters mix small
  // and large values to show the padding and the thousands separators, and one is zero to show
  // that zero prints as a digit and not as blanks.
  EchomailSummaryTest() {
    Totals().echo_conf_count = 123;
    Totals().pass_thru_conf_count = 4;
    Totals().regular_node_count = 7;
    Totals().session_count = 1234;
    Totals().duplicates_total = 56;
    // Shown as " 12.50": two decimals in at least six places.
    Totals().toss_rate_average = 12.5;
    Totals().echo_tossed_total = 1234567;
    Totals().netmail_imported_total = 123;
    Totals().pkts_rcvd_total = 1234;
    Totals().bytes_rcvd_total = 123456789;
    Totals().echo_forwarded_total = 890;
    Totals().netmail_extracted_total = 0;
    Totals().pkts_sent_total = 98;
    Totals().bytes_sent_total = 4567;
    Totals().echo_extracted_total = 12;
  }
};

// Covers the whole plain file, header and footer included. The title line takes 10 + 28 + 7 = 45
// columns between the program name and the date, and its date is the run's own, not a session's.
TEST_F(EchomailSummaryTest, PlainFormLineByLine) {
  const Lines expected = Join({
      {
          kPlainTop,
          " \xB3 TALLIX! v1.02" + B(10) + "Echomail Summary Information" + B(7) +
              "Date: 03/15/26 \xB3",
          kPlainBottom,
          "",
          "   The following is a breakdown of all the Echo and Netmail that has been",
          "   processed by @BBS@.",
          "",
          B(13) + "Reporting Period:  Feb 27, 2026 at 23:10:44",
          B(25) + "thru:  Mar 14, 2026 at 06:02:19",
          "",
          "         Echomail Conferences:   123     Total Mail Sessions:  1,234",
          "         PassThru Conferences:     4     Duplicates Deleted :     56",
          "         Forward-To Addresses:     7     Tossing Speed/Min  :  12.50",
          "",
          "   Echomail Messages    Netmail Messages     Mail Packets   Bytes Processed",
          B(3) + H(17) + B(4) + H(17) + B(4) + H(12) + B(3) + H(15),
          "   Tossed :1,234,567    Tossed :      123    Recv:  1,234     123,456,789",
          "   Forward:      890    Extract:        0    Sent:     98" + B(11) + "4,567",
          "   Extract:       12    Forward:        0    Fwd :      0               0",
          "",
      },
      kPlainFooter,
  });
  ExpectLines(Write(WriteEchomailSummary, "TALLIX1.ASC", false), expected);
}

// The same values as in the plain test. Without the codes the numbers stand in the same columns,
// so a difference between the two tests should come down to codes, apart from the wider label
// noted below.
TEST_F(EchomailSummaryTest, ColourFormLineByLine) {
  const Lines expected = Join({
      {
          kColourTop,
          " \xB3 TALLIX! v1.02" + B(10) + "@3F@Echomail Summary Information@31@" + B(7) +
              "Date: 03/15/26 \xB3 @31@",
          kColourBottom,
          "",
          "   The following is a breakdown of all the Echo and Netmail that has been",
          "   processed by @BBS@.",
          "",
          B(13) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44",
          B(25) + "@0E@thru:  @0F@Mar 14, 2026@0E@ at @0F@06:02:19",
          "",
          B(9) + "@0E@Echomail Conferences: @0F@  123" + B(5) +
              "@0E@Total Mail Sessions: @0F@ 1,234",
          B(9) + "@0E@PassThru Conferences: @0F@    4" + B(5) +
              "@0E@Duplicates Deleted : @0F@    56",
          // One more blank after the label and a 3-place field: 7 ends in the same column.
          B(9) + "@0E@Forward-To Addresses:   @0F@  7" + B(5) +
              "@0E@Tossing Speed/Min  : @0F@ 12.50",
          "",
          "   @0E@Echomail Messages    Netmail Messages     Mail Packets   Bytes Processed",
          "   @0B@" + H(17) + B(4) + H(17) + B(4) + H(12) + B(3) + H(15),
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line in two literals
          "   @0E@Tossed :@0F@1,234,567    @0E@Tossed :@0F@      123    @0E@Recv: @0F@ 1,234"
          "     123,456,789",
          "   @0E@Forward:@0F@      890    @0E@Extract:@0F@        0    @0E@Sent: @0F@    98" +
              B(11) + "4,567",
          "   @0E@Extract:@0F@       12    @0E@Forward:@0F@        0    @0E@Fwd :@0F@      0"
          "               0",
          "",
      },
      kColourFooter,
  });
  ExpectLines(Write(WriteEchomailSummary, "TALLIX1.BBS", true), expected);
}

// The thirteen lines are two for the period, three of counts, two of heading and rule, three of
// messages, and three empty ones. Both forms must agree, since the codes add to lines but do not
// add lines.
TEST_F(EchomailSummaryTest, WithoutHeadersPlainHoldsThirteenLinesFromThePeriod) {
  run.ctx.options.headers_footers = false;
  const Lines plain = Write(WriteEchomailSummary, "TALLIX1.ASC", false);
  ASSERT_EQ(plain.size(), 13u);
  EXPECT_EQ(plain.front(), B(13) + "Reporting Period:  Feb 27, 2026 at 23:10:44");
  EXPECT_EQ(plain[12], "");
  EXPECT_EQ(plain[11], "   Extract:       12    Forward:        0    Fwd :      0               0");

  const Lines colour = Write(WriteEchomailSummary, "TALLIX1.BBS", true);
  ASSERT_EQ(colour.size(), 13u);
  EXPECT_EQ(colour.front(), B(13) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44");
  EXPECT_EQ(colour.back(), "");
}

// The run's date is in March 2026, so both empty dates show "Mar  1, 2026". An empty time adds
// nothing, which leaves the blank after "at" at the end of the plain line and the value colour
// code at the end of the coloured one.
TEST_F(EchomailSummaryTest, NoSessionShowsDayOneOfTheRunsMonthAndNothingAfterAt) {
  Totals().first_start_date.Clear();
  Totals().first_start_time.Clear();
  Totals().last_start_date.Clear();
  Totals().last_start_time.Clear();
  const Lines plain = Write(WriteEchomailSummary, "TALLIX1.ASC", false);
  // The title box, the empty line, the two-line paragraph and another empty line fill indices 0 to
  // 6, so the period lines are 7 and 8.
  ASSERT_GE(plain.size(), 9u);
  EXPECT_EQ(plain[7], B(13) + "Reporting Period:  Mar  1, 2026 at ");
  EXPECT_EQ(plain[8], B(25) + "thru:  Mar  1, 2026 at ");

  const Lines colour = Write(WriteEchomailSummary, "TALLIX1.BBS", true);
  ASSERT_GE(colour.size(), 9u);
  EXPECT_EQ(colour[7], B(13) + "@0E@Reporting Period:  @0F@Mar  1, 2026@0E@ at @0F@");
  EXPECT_EQ(colour[8], B(25) + "@0E@thru:  @0F@Mar  1, 2026@0E@ at @0F@");
}

TEST_F(EchomailSummaryTest, FastTossingWidensLineThirteen) {
  // Needs seven places where six are reserved. The number is rounded to 1234.57 and pushes the end
  // of the line out by one; it is not cut or starred like the counts with a picture.
  Totals().toss_rate_average = 1234.567;
  const Lines plain = Write(WriteEchomailSummary, "TALLIX1.ASC", false);
  ASSERT_GE(plain.size(), 13u);
  EXPECT_EQ(plain[12], "         Forward-To Addresses:     7     Tossing Speed/Min  : 1234.57");
  // At the other end, zero still gets its two decimals and is padded to six places.
  Totals().toss_rate_average = 0;
  EXPECT_EQ(Write(WriteEchomailSummary, "TALLIX1.ASC", false)[12],
            "         Forward-To Addresses:     7     Tossing Speed/Min  :   0.00");
}

TEST_F(EchomailSummaryTest, CountWiderThanItsPictureShowsStars) {
  // Six digits do not fit the five places of "##,###", so stars replace the digits while the comma
  // stays, and the line keeps its width. The packet count below overflows the same picture.
  Totals().duplicates_total = 123456;
  Totals().pkts_rcvd_total = 100000;
  Totals().bytes_rcvd_total = 5000000000;  // past 32 bits, still inside its picture
  const Lines plain = Write(WriteEchomailSummary, "TALLIX1.ASC", false);
  ASSERT_GE(plain.size(), 17u);
  EXPECT_EQ(plain[11], "         PassThru Conferences:     4     Duplicates Deleted : **,***");
  EXPECT_EQ(plain[16], "   Tossed :1,234,567    Tossed :      123    Recv: **,***   5,000,000,000");
}

// ---- TALLIX2 and TALLIX3 ----

class NodeActivityTest : public DisplayFilesTest {
 protected:
  // One regular node has no traffic, one has some and one is excluded, with a visiting node beside
  // them. A regular file must show the first three and a visiting file just the last.
  NodeActivityTest() {
    AddNode("0:250/1", false, 0, 0, 0, 0);  // no traffic, zone 0
    AddNode("1:123/45", false, 3, 12345, 12, 1234567);
    // Being excluded must not hide the node. Its 1,000 packets and 70,000 bytes appear in its row
    // and also in the totals.
    AddNode("1:999/1", false, 1000, 70000, 0, 0).excluded = true;
    AddNode("2:280/9.1", true, 1, 100, 2, 2048);
  }
};

// The totals check the summing as well as the layout: 0 + 3 + 1,000 packets make 1,003, and 0 +
// 12,345 + 70,000 bytes make 82,345. The zone-0 node is shown as 250/1 and still counts as one of
// the three.
TEST_F(NodeActivityTest, RegularPlainFormLineByLine) {
  const Lines expected = Join({
      {
          kPlainTop,
          " \xB3 TALLIX! v1.02" + B(9) + "Regular Mail Packet Activity" + B(8) +
              "Date: 03/15/26 \xB3",
          kPlainBottom,
          "",
          "   The following is a list of systems that send/receive both Netmail and",
          "   Echomail with @BBS@ on a regular basis.",
          "",
          B(15) + "Reporting Period:  Feb 27, 2026 at 23:10:44",
          B(27) + "thru:  Mar 14, 2026 at 06:02:19",
          "",
          "   Node Address            Pkts Sent  Bytes Sent   Pkts Rcvd  Bytes Rcvd",
          B(3) + H(22) + B(2) + H(9) + B(2) + H(11) + B(2) + H(9) + B(2) + H(11),
          "   250/1" + B(27) + "0" + B(12) + "0" + B(10) + "0" + B(12) + "0",
          "   1:123/45                        3       12,345         12    1,234,567",
          "   1:999/1" + B(21) + "1,000" + B(7) + "70,000" + B(10) + "0" + B(12) + "0",
          "",
          "",
          B(24) + "S U M M A R Y   T O T A L S",
          "",
          "    Node Addresses  Pkts Sent    Bytes Sent   Pkts Rcvd  Bytes Received",
          B(4) + H(14) + B(2) + H(9) + B(2) + H(13) + B(2) + H(9) + B(2) + H(14),
          B(11) + "3" + B(12) + "1,003" + B(9) + "82,345" + B(9) + "12" + B(7) + "1,234,567",
          "",
      },
      kPlainFooter,
  });
  ExpectLines(Write(WriteRegularNodeActivity, "TALLIX2.ASC", false), expected);
}

// The rows and the totals line carry no codes. They take their colour from the code that ends the
// rule above them, so both rules have to close with the bright white code.
TEST_F(NodeActivityTest, RegularColourFormLineByLine) {
  const Lines expected = Join({
      {
          kColourTop,
          " \xB3 TALLIX! v1.02" + B(9) + "@3F@Regular Mail Packet Activity@31@" + B(8) +
              "Date: 03/15/26 \xB3 @31@",
          kColourBottom,
          "",
          "   The following is a list of systems that send/receive both Netmail and",
          "   Echomail with @BBS@ on a regular basis.",
          "",
          B(15) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44",
          B(27) + "@0E@thru:  @0F@Mar 14, 2026@0E@ at @0F@06:02:19",
          "",
          "   @0E@Node Address            Pkts Sent  Bytes Sent   Pkts Rcvd  Bytes Rcvd",
          "   @0B@" + H(22) + B(2) + H(9) + B(2) + H(11) + B(2) + H(9) + B(2) + H(11) + "@0F@",
          "   250/1" + B(27) + "0" + B(12) + "0" + B(10) + "0" + B(12) + "0",
          "   1:123/45                        3       12,345         12    1,234,567",
          "   1:999/1" + B(21) + "1,000" + B(7) + "70,000" + B(10) + "0" + B(12) + "0",
          "",
          "",
          B(24) + "@0B@S U M M A R Y   T O T A L S",
          "",
          "    @0E@Node Addresses  Pkts Sent    Bytes Sent   Pkts Rcvd  Bytes Received",
          "    @0B@" + H(14) + B(2) + H(9) + B(2) + H(13) + B(2) + H(9) + B(2) + H(14) + "@0F@",
          B(11) + "3" + B(12) + "1,003" + B(9) + "82,345" + B(9) + "12" + B(7) + "1,234,567",
          "",
      },
      kColourFooter,
  });
  ExpectLines(Write(WriteRegularNodeActivity, "TALLIX2.BBS", true), expected);
}

// With a single visiting node the totals repeat its row, which would not hold if a regular node
// slipped in. The title is longer here, so its blanks shrink to 6 and 5.
TEST_F(NodeActivityTest, VisitingPlainFormLineByLine) {
  const Lines expected = Join({
      {
          kPlainTop,
          " \xB3 TALLIX! v1.02" + B(6) + "Visiting Node Mail Packet Activity" + B(5) +
              "Date: 03/15/26 \xB3",
          kPlainBottom,
          "",
          "   The following is a list of systems that have sent Netmail and/or",
          "   Echomail to @BBS@ excluding normal downlinks.",
          "",
          B(15) + "Reporting Period:  Feb 27, 2026 at 23:10:44",
          B(27) + "thru:  Mar 14, 2026 at 06:02:19",
          "",
          "   Node Address            Pkts Sent  Bytes Sent   Pkts Rcvd  Bytes Rcvd",
          B(3) + H(22) + B(2) + H(9) + B(2) + H(11) + B(2) + H(9) + B(2) + H(11),
          "   2:280/9.1" + B(23) + "1" + B(10) + "100" + B(10) + "2" + B(8) + "2,048",
          "",
          "",
          B(24) + "S U M M A R Y   T O T A L S",
          "",
          "    Node Addresses  Pkts Sent    Bytes Sent   Pkts Rcvd  Bytes Received",
          B(4) + H(14) + B(2) + H(9) + B(2) + H(13) + B(2) + H(9) + B(2) + H(14),
          B(11) + "1" + B(16) + "1" + B(12) + "100" + B(10) + "2" + B(11) + "2,048",
          "",
      },
      kPlainFooter,
  });
  ExpectLines(Write(WriteVisitingNodeActivity, "TALLIX3.ASC", false), expected);
}

// The second line of the paragraph is worded differently from the plain form, so the two expected
// texts must not be merged.
TEST_F(NodeActivityTest, VisitingColourFormLineByLine) {
  const Lines expected = Join({
      {
          kColourTop,
          " \xB3 TALLIX! v1.02" + B(6) + "@3F@Visiting Node Mail Packet Activity@31@" + B(5) +
              "Date: 03/15/26 \xB3 @31@",
          kColourBottom,
          "",
          "   The following is a list of systems that have sent Netmail and/or",
          "   Echomail with @BBS@ excluding the downlinks.",
          "",
          B(15) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44",
          B(27) + "@0E@thru:  @0F@Mar 14, 2026@0E@ at @0F@06:02:19",
          "",
          "   @0E@Node Address            Pkts Sent  Bytes Sent   Pkts Rcvd  Bytes Rcvd",
          "   @0B@" + H(22) + B(2) + H(9) + B(2) + H(11) + B(2) + H(9) + B(2) + H(11) + "@0F@",
          "   2:280/9.1" + B(23) + "1" + B(10) + "100" + B(10) + "2" + B(8) + "2,048",
          "",
          "",
          B(24) + "@0B@S U M M A R Y   T O T A L S",
          "",
          "    @0E@Node Addresses  Pkts Sent    Bytes Sent   Pkts Rcvd  Bytes Received",
          "    @0B@" + H(14) + B(2) + H(9) + B(2) + H(13) + B(2) + H(9) + B(2) + H(14) + "@0F@",
          B(11) + "1" + B(16) + "1" + B(12) + "100" + B(10) + "2" + B(11) + "2,048",
          "",
      },
      kColourFooter,
  });
  ExpectLines(Write(WriteVisitingNodeActivity, "TALLIX3.BBS", true), expected);
}

TEST_F(DisplayFilesTest, ShownAddressDropsOnlyZoneZero) {
  struct Case {
    const char* address;
    const char* shown;
  };
  // Only a zone that is exactly "0" is dropped. The first and the last case look alike in the file
  // but are separate nodes in the store, so each still has a row of its own.
  const Case cases[] = {
      {"0:250/1", "250/1"}, {"0:250/1.3", "250/1.3"}, {"1:123/45", "1:123/45"},
      {"10:1/2", "10:1/2"}, {"00:1/2", "00:1/2"},     {"250/1", "250/1"},
  };
  run.ctx.options.headers_footers = false;
  // The nodes are added in the order of the cases, which lets the loop below match row 5 + i with
  // case i.
  for (const Case& c : cases) AddNode(c.address, false, 0, 0, 0, 0);
  const Lines lines = Write(WriteRegularNodeActivity, "TALLIX2.ASC", false);
  ASSERT_GE(lines.size(), 5u + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The first 29 columns are three blanks, the address padded to 25 and one blank. A shown
    // "250/1" is therefore followed by 26 - 5 = 21 blanks. The counters behind are left out
    // because they are not the point here.
    EXPECT_EQ(lines[5 + i].substr(0, 29), "   " + std::string(cases[i].shown) +
                                              B(26 - static_cast<int>(strlen(cases[i].shown))))
        << cases[i].address;
  }
}

TEST_F(DisplayFilesTest, NoNodesGiveEmptyTablesAndZeroTotals) {
  run.ctx.options.headers_footers = false;
  // One expected body serves both files: without nodes and headers, nothing distinguishes the
  // regular from the visiting report. The period lines stay, since the totals still hold the
  // sessions.
  const Lines body = {
      B(15) + "Reporting Period:  Feb 27, 2026 at 23:10:44",
      B(27) + "thru:  Mar 14, 2026 at 06:02:19",
      "",
      "   Node Address            Pkts Sent  Bytes Sent   Pkts Rcvd  Bytes Rcvd",
      B(3) + H(22) + B(2) + H(9) + B(2) + H(11) + B(2) + H(9) + B(2) + H(11),
      "",
      "",
      B(24) + "S U M M A R Y   T O T A L S",
      "",
      "    Node Addresses  Pkts Sent    Bytes Sent   Pkts Rcvd  Bytes Received",
      B(4) + H(14) + B(2) + H(9) + B(2) + H(13) + B(2) + H(9) + B(2) + H(14),
      B(11) + "0" + B(16) + "0" + B(14) + "0" + B(10) + "0" + B(15) + "0",
      "",
  };
  ExpectLines(Write(WriteRegularNodeActivity, "TALLIX2.ASC", false), body);
  ExpectLines(Write(WriteVisitingNodeActivity, "TALLIX3.ASC", false), body);
}

// A busy month: rows and totals past 16 and 32 bits, each shown by its picture.
TEST_F(DisplayFilesTest, NodeRowsAndTotalsDoNotWrap) {
  run.ctx.options.headers_footers = false;
  for (std::string_view address : {"1:1/1", "1:1/2", "1:1/3"}) {
    // Each row overflows the byte picture for sent mail, as 3,000,000,000 has ten digits for nine
    // places, while 999,999,999 is the largest value that fits the received column.
    AddNode(address, false, 70000, 3000000000, 70000, 999999999);
  }
  const Lines lines = Write(WriteRegularNodeActivity, "TALLIX2.ASC", false);
  ASSERT_EQ(lines.size(), 16u);
  // The stars belong to the row alone. The sum takes the stored values, so three times
  // 3,000,000,000 appears below as 9,000,000,000.
  EXPECT_EQ(lines[5], "   1:1/1" + B(20) + " " + " 70,000" + "  " + "***,***,***" + "    " +
                          " 70,000" + "  " + "999,999,999");
  // Three rows at indices 5 to 7 put the totals line at index 14, after two empty lines, the
  // caption, another empty line, the heading and the rule.
  EXPECT_EQ(lines[14], B(9) + "  3" + B(8) + "  210,000" + "  " + "9,000,000,000" + "  " +
                           "  210,000" + "   " + "2,999,999,997");
}

TEST_F(DisplayFilesTest, ConferenceRowsAndTotalsDoNotWrap) {
  run.ctx.options.headers_footers = false;
  // Uses values just past 16 bits, such as 65,536, which would show as 0 if a 16-bit counter were
  // in the way, and 99,999, the largest number its picture can hold.
  AddConference("1", "ONE", 70000, 65536, 99999, 1);
  AddConference("2", "TWO", 70000, 0, 100000, 1);
  const Lines lines = Write(WriteEchomailConferenceActivity, "TALLIX4.ASC", false);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[5], B(4) + "   1" + B(5) + "ONE" + B(22) + "  " + "70,000" + "   " + "65,536" +
                          "   " + "99,999" + "    " + "  1");
  // The forwarded count of 100,000 is one too many for "##,###" and turns to stars, yet the total
  // still adds it: 99,999 + 100,000 = 199,999.
  EXPECT_EQ(lines[6], B(4) + "   2" + B(5) + "TWO" + B(22) + "  " + "70,000" + "   " + "     0" +
                          "   " + "**,***" + "    " + "  1");
  EXPECT_EQ(lines[13], B(20) + "    2" + B(5) + "140,000" + "   " + " 65,536" + "   " + "199,999");
}

// ---- TALLIX4 and TALLIX5 ----

class ConferenceActivityTest : public DisplayFilesTest {
 protected:
  // Mixes the cases the listing rule tells apart: own areas, pass-thru areas, excluded areas of
  // both kinds and an area without a tag. The echomail file should list three of them and the
  // pass-thru file two, each in the order added here.
  ConferenceActivityTest() {
    AddConference("7", "GENERAL", 0, 0, 0, 0);  // no traffic
    AddConference("12", "SYSOP_CHAT", 1234, 5, 0, 3);
    AddConference("P", "FIDO_PASS", 10, 0, 10, 2);
    AddConference("100", "ABCDEFGHIJKLMNOPQRSTUVWXY", 65535, 300, 2, 75);  // a full-width tag
    // The excluded areas carry counts of their own, so leaving them in would change the totals as
    // well as the rows. The same goes for the untagged area.
    AddConference("3", "EXCLUDED_AREA", 5, 0, 0, 1).excluded = true;
    AddConference("P", "EXCLUDED_PASS", 7, 0, 7, 1).excluded = true;
    AddConference("9", "", 1, 1, 1, 1);  // no tag: never listed
    AddConference("P", "ZONE2_PASS", 0, 0, 0, 4);
  }
};

// Shared by the plain and the coloured test, because the rows hold no codes. The tag of 25 letters
// fills its column, so a wider tag column or a missing gap would show in the third row.
const Lines kEchoRows = {
    B(7) + "7" + B(5) + "GENERAL" + B(25) + "0" + B(8) + "0" + B(8) + "0" + B(6) + "0",
    "      12     SYSOP_CHAT                  1,234        5        0      3",
    B(5) + "100" + B(5) + "ABCDEFGHIJKLMNOPQRSTUVWXY" + B(2) + "65,535" + B(6) + "300" + B(8) +
        "2" + B(5) + "75",
};

// Just the three listed areas are counted: 0 + 1,234 + 65,535 makes 66,769 tossed, 5 + 300 makes
// 305 extracted, and 2 are forwarded.
TEST_F(ConferenceActivityTest, EchomailPlainFormLineByLine) {
  const Lines expected = Join({
      {
          kPlainTop,
          " \xB3 TALLIX! v1.02" + B(9) + "Echomail Conference Activity" + B(8) +
              "Date: 03/15/26 \xB3",
          kPlainBottom,
          "",
          "   The following is a list of active conferences and their associated",
          "   activity on @BBS@ for the indicated dates.",
          "",
          B(15) + "Reporting Period:  Feb 27, 2026 at 23:10:44",
          B(27) + "thru:  Mar 14, 2026 at 06:02:19",
          "",
          "   TV Conf   Echomail Area Name         Tossed   Extract  Forward  Nodes",
          B(3) + H(8) + B(2) + H(25) + B(2) + H(7) + B(2) + H(7) + B(2) + H(7) + B(2) + H(5),
      },
      kEchoRows,
      {
          "",
          "",
          B(24) + "S U M M A R Y   T O T A L S",
          "",
          B(17) + "Conferences   Tossed   Extract   Forward",
          B(17) + H(11) + B(2) + H(8) + B(2) + H(8) + B(2) + H(8),
          B(24) + "3" + B(6) + "66,769" + B(7) + "305" + B(9) + "2",
          "",
      },
      kPlainFooter,
  });
  ExpectLines(Write(WriteEchomailConferenceActivity, "TALLIX4.ASC", false), expected);
}

// The rows are those of the plain test; what differs is the codes, the blank at the end of the
// table's rule and the place of the row count.
TEST_F(ConferenceActivityTest, EchomailColourFormLineByLine) {
  const Lines expected = Join({
      {
          kColourTop,
          " \xB3 TALLIX! v1.02" + B(9) + "@3F@Echomail Conference Activity@31@" + B(8) +
              "Date: 03/15/26 \xB3 @31@",
          kColourBottom,
          "",
          "   The following is a list of active conferences and their associated",
          "   activity on @BBS@ for the indicated dates.",
          "",
          B(15) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44",
          B(27) + "@0E@thru:  @0F@Mar 14, 2026@0E@ at @0F@06:02:19",
          "",
          "   @0E@TV Conf   Echomail Area Name         Tossed   Extract  Forward  Nodes",
          // A blank before the closing code, unlike TALLIX5.
          "   @0B@" + H(8) + B(2) + H(25) + B(2) + H(7) + B(2) + H(7) + B(2) + H(7) + B(2) + H(5) +
              " @0F@",
      },
      kEchoRows,
      {
          "",
          "",
          B(24) + "@0B@S U M M A R Y   T O T A L S",
          "",
          B(17) + "@0E@Conferences   Tossed   Extract   Forward",
          B(17) + "@0B@" + H(11) + B(2) + H(8) + B(2) + H(8) + B(2) + H(8) + "@0F@",
          // The row count one column further right than in the plain form.
          B(25) + "3" + B(5) + "66,769" + B(7) + "305" + B(9) + "2",
          "",
      },
      kColourFooter,
  });
  ExpectLines(Write(WriteEchomailConferenceActivity, "TALLIX4.BBS", true), expected);
}

// Written out again here instead of reusing the writer's text, so that a changed word there makes
// the tests fail. Both forms use the same three lines.
const Lines kPassThruParagraph = {
    "   The following is a list of conferences that \"pass-thru\" the system and",
    "   are not available for reading/viewing on this system.  Instead these",
    "   conferences are passed onto other nodes that carry it on their systems.",
};
// The excluded pass-thru area is missing. The one without traffic stays, since a zero count is no
// reason to leave an area out.
const Lines kPassThruRows = {
    B(7) + "P" + B(5) + "FIDO_PASS" + B(22) + "10" + B(8) + "0" + B(7) + "10" + B(6) + "2",
    B(7) + "P" + B(5) + "ZONE2_PASS" + B(22) + "0" + B(8) + "0" + B(8) + "0" + B(6) + "4",
};

// The heading has "Type" where the echomail file has "TV Conf", but the area names start in the
// same column. The totals come from two rows: 10 + 0 tossed and 10 + 0 forwarded.
TEST_F(ConferenceActivityTest, PassThruPlainFormLineByLine) {
  const Lines expected = Join({
      {
          kPlainTop,
          " \xB3 TALLIX! v1.02" + B(8) + "Pass-Thru Conference Activity" + B(8) +
              "Date: 03/15/26 \xB3",
          kPlainBottom,
          "",
      },
      kPassThruParagraph,
      {
          "",
          B(15) + "Reporting Period:  Feb 27, 2026 at 23:10:44",
          B(27) + "thru:  Mar 14, 2026 at 06:02:19",
          "",
          "     Type    Echomail Area Name         Tossed   Extract  Forward  Nodes",
          B(3) + H(8) + B(2) + H(25) + B(2) + H(7) + B(2) + H(7) + B(2) + H(7) + B(2) + H(5),
      },
      kPassThruRows,
      {
          "",
          "",
          B(24) + "S U M M A R Y   T O T A L S",
          "",
          B(17) + "Conferences   Tossed   Extract   Forward",
          B(17) + H(11) + B(2) + H(8) + B(2) + H(8) + B(2) + H(8),
          B(25) + "2" + B(9) + "10" + B(9) + "0" + B(8) + "10",
          "",
      },
      kPlainFooter,
  });
  ExpectLines(Write(WritePassThruConferenceActivity, "TALLIX5.ASC", false), expected);
}

// Here the rule ends directly in its colour code, with no blank before it.
TEST_F(ConferenceActivityTest, PassThruColourFormLineByLine) {
  const Lines expected = Join({
      {
          kColourTop,
          " \xB3 TALLIX! v1.02" + B(8) + "@3F@Pass-Thru Conference Activity@31@" + B(8) +
              "Date: 03/15/26 \xB3 @31@",
          kColourBottom,
          "",
      },
      kPassThruParagraph,
      {
          "",
          B(15) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44",
          B(27) + "@0E@thru:  @0F@Mar 14, 2026@0E@ at @0F@06:02:19",
          "",
          "     @0E@Type    Echomail Area Name         Tossed   Extract  Forward  Nodes",
          "   @0B@" + H(8) + B(2) + H(25) + B(2) + H(7) + B(2) + H(7) + B(2) + H(7) + B(2) + H(5) +
              "@0F@",
      },
      kPassThruRows,
      {
          "",
          "",
          B(24) + "@0B@S U M M A R Y   T O T A L S",
          "",
          B(17) + "@0E@Conferences   Tossed   Extract   Forward",
          B(17) + "@0B@" + H(11) + B(2) + H(8) + B(2) + H(8) + B(2) + H(8) + "@0F@",
          // Here the colour form has the row count one column further left.
          B(24) + "2" + B(10) + "10" + B(9) + "0" + B(8) + "10",
          "",
      },
      kColourFooter,
  });
  ExpectLines(Write(WritePassThruConferenceActivity, "TALLIX5.BBS", true), expected);
}

TEST_F(DisplayFilesTest, NoPassThruAreasGiveAnEmptyTableAndZeroTotals) {
  run.ctx.options.headers_footers = false;
  // One ordinary area makes sure the table is empty because of the filter and not because the
  // store is empty.
  AddConference("1", "LOCAL", 4, 0, 0, 1);
  const Lines lines = Write(WritePassThruConferenceActivity, "TALLIX5.ASC", false);
  ASSERT_EQ(lines.size(), 13u);
  // Index 5 would be the first row; with nothing to list, the empty lines before the totals follow
  // the rule directly.
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[11], B(25) + "0" + B(10) + "0" + B(9) + "0" + B(9) + "0");
}

// ---- Shared by all five ----

struct WriterCase {
  // The plain name with its three-letter extension, from which a test can derive the name of the
  // coloured file.
  const char* name;
  // The writers are free functions with one signature, so a single loop can put all of them
  // through the same checks.
  Writer writer;
};

const WriterCase kPlainWriters[] = {
    {"TALLIX1.ASC", WriteEchomailSummary},
    {"TALLIX2.ASC", WriteRegularNodeActivity},
    {"TALLIX3.ASC", WriteVisitingNodeActivity},
    {"TALLIX4.ASC", WriteEchomailConferenceActivity},
    {"TALLIX5.ASC", WritePassThruConferenceActivity},
};

TEST_F(DisplayFilesTest, WithoutHeadersEveryFileRunsFromThePeriodToTheEmptyClosingLine) {
  run.ctx.options.headers_footers = false;
  // One regular node and one ordinary conference are enough: some of the files get a row and
  // others stay empty, and each must begin and end the same way.
  AddNode("1:1/1", false, 1, 1, 1, 1);
  AddConference("1", "LOCAL", 4, 0, 0, 1);
  for (const WriterCase& c : kPlainWriters) {
    SCOPED_TRACE(c.name);
    // The summary has its period lines two columns further left than the four table files.
    const int indent = std::string_view(c.name) == "TALLIX1.ASC" ? 13 : 15;
    const Lines plain = Write(c.writer, c.name, false);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front(), B(indent) + "Reporting Period:  Feb 27, 2026 at 23:10:44");
    EXPECT_EQ(plain.back(), "");

    std::string colour_name(c.name);
    // Swaps the last three characters, so "TALLIX1.ASC" becomes "TALLIX1.BBS" and the coloured
    // file does not replace the plain one.
    colour_name.replace(colour_name.size() - 3, 3, "BBS");
    const Lines colour = Write(c.writer, colour_name, true);
    // Without the header and footer, both forms must have equally many lines, whatever the codes
    // add to their length.
    ASSERT_EQ(colour.size(), plain.size());
    EXPECT_EQ(colour.front(),
              B(indent) + "@0E@Reporting Period:  @0F@Feb 27, 2026@0E@ at @0F@23:10:44");
    EXPECT_EQ(colour.back(), "");
    const std::string content = *run.fs.FileContent(colour_name);
    // Both codes belong to parts that are switched off here: the clear-screen code to the title
    // box and the pause to the footer. Searching the whole content finds them in the middle of a
    // line too.
    EXPECT_EQ(content.find("@CLS@"), std::string::npos);
    EXPECT_EQ(content.find("@PAUSE@"), std::string::npos);
  }
}

TEST_F(DisplayFilesTest, FileThatCannotBeCreatedStopsWithTheBoxNamingIt) {
  for (const WriterCase& c : kPlainWriters) {
    SCOPED_TRACE(c.name);
    // A new run for each writer, because the failure ends the run and leaves its message on that
    // run's console.
    FakeRun blocked;
    // A directory that already has the report's name makes creating the file fail with access
    // denied.
    blocked.fs.AddDirectory(c.name);
    EXPECT_EQ(blocked.ExitCodeOf([&] { c.writer(blocked.ctx, store, c.name, false); }), 1);
    EXPECT_TRUE(ShowsErrorCode(blocked.console, DosError::kAccessDenied));
    EXPECT_NE(blocked.console.Transcript().find(std::string("Assoc File : C:\\BOARD\\") + c.name),
              std::string::npos);
    // The run must not end with the cursor still hidden, even when it stops in the error box.
    EXPECT_FALSE(blocked.console.CursorHidden());
  }
}

TEST_F(DisplayFilesTest, FailedLineWriteEndsTheRunWithTheRuntimeError) {
  // The file can be created here and breaks off during the writing, which takes another path than
  // a failed creation: exit code 101 instead of 1, and a single line of text instead of the box.
  run.fs.FailWritesAfter("TALLIX4.BBS", 200);
  EXPECT_EQ(
      run.ExitCodeOf([&] { WriteEchomailConferenceActivity(run.ctx, store, "TALLIX4.BBS", true); }),
      101);
  // Comparing the entire transcript also proves that nothing else was printed before or after the
  // message.
  EXPECT_EQ(run.console.Transcript(), "Runtime error 101 at TALLIX4.BBS.\n");
}

}  // namespace
}  // namespace tallix
