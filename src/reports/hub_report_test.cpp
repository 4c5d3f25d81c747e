/*
 * Runs the hub report against a fake run and an in-memory store, then compares the written file
 * line by line. The fixture sets the day count and first date, adds conferences whose slots are
 * dated from them, and reads the file back after the report has run. The tests cover the exact
 * layout, narrow frames, numbers too wide for their fields, page breaks and an empty conference
 * list. The last three make file creation, closing or writing fail and check the exit code and
 * what the console shows.
 */
#include "reports/hub_report.h"

#include <gtest/gtest.h>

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
// 0xC4 is the horizontal line in code page 437, one byte per column, so string lengths can be
// compared with column counts.
std::string H(int n) {  // ─
  return std::string(n, '\xC4');
}

Lines FileLines(const FakeRun& run, std::string_view name) { return run.FileLines(name); }

class HubReportTest : public ::testing::Test {
 protected:
  // `days` day slots dated from `first` on, in every conference added later.
  void SetDays(int days, DayNumber first) {
    // Only the store's day count changes here; conferences already added keep the dates they were
    // given.
    ActivityStoreEditor(store).Totals().day_index = static_cast<uint16_t>(days);
    first_day = first;
  }

  // The returned reference lets a test fill in the counts of single days before it calls Write().
  ConferenceRecord& AddConference(std::string_view number, std::string_view tag,
                                  uint8_t links = 1) {
    ConferenceRecord& conference =
        ActivityStoreEditor(store).Conference(store.AddConference(tag, number, 2).value());
    conference.node_link_count = links;
    // Slot 1 holds first_day and slot d the day d - 1 later. Slots past the report's day count are
    // dated as well.
    for (int d = 1; d <= kDaySlots; ++d) {
      conference.days[d].day_date = static_cast<DayNumber>(first_day + d - 1);
    }
    return conference;
  }

  Lines Write() {
    WriteHubReport(run.ctx, store);
    return FileLines(run, "DTL-HUB.RPT");
  }

  FakeRun run;
  ActivityStore store;
  // Used as the date of slot 1 by tests that add a conference without calling SetDays.
  DayNumber first_day = DayNumberOf(1, 3, 2026);
};

TEST_F(HubReportTest, PageHeaderAndOneConferenceAsTheExampleShows) {
  // The clock supplies only the date in the title; the headings 14, 15 and 16 come from the
  // conference's slots.
  run.clock.Set(LocalTime{1995, 3, 17, 8, 0, 0});
  SetDays(3, DayNumberOf(14, 3, 1995));
  ConferenceRecord& chat = AddConference("12", "SYSOP_CHAT", 3);
  // Slot 2 stays at zero and must print as a dash, while the row total is 12 + 345 = 357.
  chat.days[1].day_msgs = 12;
  chat.days[3].day_msgs = 345;
  chat.day_extracted[3] = 2;
  // Day slots past the report's days stay out of the cells and the totals.
  chat.days[4].day_msgs = 1000;
  chat.day_extracted[4] = 9;

  const Lines expected = {
      "\xDA" + H(64) + "\xBF",
      "\xB3 TALLIX! v1.02        HUB Activity Report        Date: 03/17/95 \xB3",
      "\xC0" + H(64) + "\xD9",
      "",
      "",
      "  Num  Echomail Area Name        14   15   16   MsgTotals  Nodes",
      "  " + H(3) + "  " + H(24) + " " + H(4) + " " + H(4) + " " + H(4) + "  " + H(9) + "  " + H(5),
      "   12  SYSOP_CHAT                 12    -  345     357 Ts     3",
      "                                   -    -    2       2 Ex",
  };
  EXPECT_EQ(Write(), expected);
}

TEST_F(HubReportTest, OneDayNarrowsTheFrameToFiftySixColumns) {
  // One day gives 49 + 5 = 54 dashes, 56 columns with the corners, which leaves the title 25
  // columns: 3 blanks on either side of its 19 characters.
  SetDays(1, DayNumberOf(9, 3, 2026));
  AddConference("P", "FILES_PT", 12).days[1].day_msgs = 7;
  const Lines lines = Write();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "\xDA" + H(54) + "\xBF");
  EXPECT_EQ(lines[1], "\xB3 TALLIX! v1.02   HUB Activity Report   Date: 03/15/26 \xB3");
  EXPECT_EQ(lines[2], "\xC0" + H(54) + "\xD9");
  EXPECT_EQ(lines[5], "  Num  Echomail Area Name        09   MsgTotals  Nodes");
  EXPECT_EQ(lines[6], "  " + H(3) + "  " + H(24) + " " + H(4) + "  " + H(9) + "  " + H(5));
  // A pass-thru area shows its P right-aligned in the number field.
  EXPECT_EQ(lines[7], "    P  FILES_PT" + B(17) + "   7 " + " " + "     7" + " Ts    12");
  EXPECT_EQ(lines[8], B(32) + "   - " + " " + "     0" + " Ex");
}

TEST_F(HubReportTest, CellsAndTotalsKeepTheirWidthsAtTheLimits) {
  // February 2026 has 28 days, so the second heading must roll over to 01.
  SetDays(2, DayNumberOf(28, 2, 2026));
  // The tag fills its 25 columns completely, leaving no blank before the first cell, and 100 links
  // are too many for "##", which prints as "**".
  ConferenceRecord& busy = AddConference("999", "A_TAG_OF_TWENTY_FIVE_CHAR", 100);
  busy.days[1].day_msgs = 70000;  // too wide for "####"
  // The total still counts the 70000 that its cell cannot show: 70000 + 9999 = 79999, which just
  // fits "##,###".
  busy.days[2].day_msgs = 9999;
  busy.day_extracted[1] = 300;
  // 300 + 99999 = 100299 needs six digits, one more than the total field holds.
  busy.day_extracted[2] = 99999;
  const Lines lines = Write();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "  Num  Echomail Area Name        28   01   MsgTotals  Nodes");
  const std::string label = "  999  A_TAG_OF_TWENTY_FIVE_CHAR";
  EXPECT_EQ(lines[7], label + "**** " + "9999 " + " " + "79,999" + " Ts    **");
  // A row total past "##,###" shows its overflow form too.
  EXPECT_EQ(lines[8], B(32) + " 300 " + "**** " + " " + "**,***" + " Ex");
}

// Headers come after every 25th conference, also when that is the last one.
TEST_F(HubReportTest, PagesOfTwentyFiveConferences) {
  struct Case {
    int conferences;
    std::vector<std::size_t> form_feeds;  // line positions, from 0
    std::size_t line_count;
  };
  // The first form feed stands at 7 header lines + 50 conference lines = 57. The second follows
  // after the feed itself, 7 more header lines and 50 more conference lines: 57 + 1 + 7 + 50 =
  // 115.
  const Case cases[] = {
      {0, {}, 7},
      {24, {}, 7 + 48},
      {25, {57}, 7 + 50 + 1 + 7},
      {26, {57}, 7 + 50 + 1 + 7 + 2},
      {50, {57, 115}, 7 + 50 + 1 + 7 + 50 + 1 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conferences);
    // A new run and store for each case keep the file and conferences of the previous case out of
    // the counts.
    FakeRun fresh;
    ActivityStore conferences;
    ActivityStoreEditor(conferences).Totals().day_index = 1;
    for (int i = 1; i <= c.conferences; ++i) {
      ASSERT_TRUE(conferences.AddConference("AREA" + std::to_string(i), std::to_string(i), 2));
    }
    WriteHubReport(fresh.ctx, conferences);
    const Lines lines = FileLines(fresh, "DTL-HUB.RPT");
    ASSERT_EQ(lines.size(), c.line_count);
    std::vector<std::size_t> form_feeds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == "\f") form_feeds.push_back(i);
    }
    EXPECT_EQ(form_feeds, c.form_feeds);
    for (std::size_t ff : form_feeds) {
      EXPECT_EQ(lines[ff + 1], lines[0]);  // a whole header again
      EXPECT_EQ(lines[ff + 7], lines[6]);
    }
    // Conference 26 opens the second page at 57 + 1 + 7 = 65. It was given no links or counts,
    // hence the dash and the zeros.
    if (c.conferences == 26) {
      EXPECT_EQ(lines[65], "   26  AREA26" + B(19) + "   - " + " " + "     0" + " Ts    " + " 0");
    }
  }
}

TEST_F(HubReportTest, WithoutConferencesTheDayHeadingsAreBlank) {
  SetDays(2, DayNumberOf(1, 3, 2026));
  const Lines lines = Write();
  ASSERT_EQ(lines.size(), 7u);
  // Each day heading keeps its 5 columns even without a date, so two days leave 10 blanks and the
  // total headings stay in place.
  EXPECT_EQ(lines[5], "  Num  Echomail Area Name       " + B(10) + " MsgTotals  Nodes");
}

TEST_F(HubReportTest, FileThatCannotBeCreatedStopsWithTheBoxNamingIt) {
  // A directory already holding the report's name makes creating the file fail with access denied.
  run.fs.AddDirectory("DTL-HUB.RPT");
  EXPECT_EQ(run.ExitCodeOf([&] { WriteHubReport(run.ctx, store); }), 1);
  EXPECT_TRUE(ShowsErrorCode(run.console, DosError::kAccessDenied));
  const std::string& transcript = run.console.Transcript();
  EXPECT_NE(transcript.find("Assoc File : C:\\BOARD\\DTL-HUB.RPT"), std::string::npos);
  // The box stands under what the status window already shows.
  EXPECT_EQ(transcript.find("<clear>"), std::string::npos);
}

TEST_F(HubReportTest, FileThatCannotBeClosedStopsWithTheBox) {
  AddConference("1", "LOCAL");
  // Here the report lines are written and the failure comes only at Close(), which must end the
  // run with the same exit code as a failed creation.
  run.fs.FailClose("DTL-HUB.RPT", DosError::kWriteError);
  EXPECT_EQ(run.ExitCodeOf([&] { WriteHubReport(run.ctx, store); }), 1);
  EXPECT_NE(run.console.Transcript().find("DTL-HUB.RPT"), std::string::npos);
}

TEST_F(HubReportTest, FailedLineWriteEndsTheRunWithTheRuntimeError) {
  AddConference("1", "LOCAL");
  // A failure in the middle of writing takes another path than creating or closing: exit code 101
  // and one plain line as the whole console output, without a box.
  run.fs.FailWritesAfter("DTL-HUB.RPT", 300);
  EXPECT_EQ(run.ExitCodeOf([&] { WriteHubReport(run.ctx, store); }), 101);
  EXPECT_EQ(run.console.Transcript(), "Runtime error 101 at DTL-HUB.RPT.\n");
}

}  // namespace
}  // namespace tallix
