/*
 * Runs the whole report step on a fake console and file system, mostly with an empty store, and
 * checks what was shown, how long it waited and which files appeared. The options and console
 * settings are changed before the call, since RunReports does all its work in that one call. What
 * each report contains is not compared here.
 */
#include "reports/report_run.h"

#include <gtest/gtest.h>

#include "common/fake/fake_run.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"
#include "reports/hub_report.h"

namespace tallix {
namespace {

// The full transcript for an empty store with default options; a changed step order or wording
// breaks the tests that compare against it.
constexpr const char* kProgress =
    " Sorting 0 Node Addresses Found\n"
    " Sorting 0 Conferences Found\n"
    "\n"
    " Generating TALLIX1.ASC - Echomail Summary Information\n"
    " Generating TALLIX2.ASC - Regular Mail Packet Mail Activity\n"
    " Generating TALLIX3.ASC - Visiting Node Mail Packet Activity\n"
    " Generating TALLIX4.ASC - Echomail Conference Activity\n"
    " Generating TALLIX5.ASC - PassThru Conference Activity\n";

TEST(RunReports, ProgressGoesOutAsLinesWithoutAPause) {
  FakeRun run;
  ActivityStore store;
  RunReports(run.ctx, store, TosserConfig{});
  EXPECT_EQ(run.console.Transcript(), kProgress);
  EXPECT_EQ(run.console.WindowTitle(), " Report Generation Status ");
  EXPECT_FALSE(run.console.WindowOpen());
  EXPECT_EQ(run.console.WaitedMilliseconds(), 0);
  // The files are expected even though the store holds no nodes and no conferences.
  for (const char* name :
       {"TALLIX1.ASC", "TALLIX2.ASC", "TALLIX3.ASC", "TALLIX4.ASC", "TALLIX5.ASC"}) {
    EXPECT_TRUE(run.fs.FileContent(name).has_value()) << name;
  }
}

TEST(RunReports, OnAScreenItPausesThreeSeconds) {
  FakeRun run;
  run.console.SetShowsScreen(true);
  ActivityStore store;
  RunReports(run.ctx, store, TosserConfig{});
  // The line break in front comes from the empty line written before the pause text.
  EXPECT_EQ(run.console.Transcript(), std::string(kProgress) + "\n Pausing to view status...");
  EXPECT_EQ(run.console.WaitedMilliseconds(), 3000);
  EXPECT_FALSE(run.console.WindowOpen());
}

TEST(RunReports, TheStatusWindowInColourAndMonochrome) {
  for (const bool mono : {false, true}) {
    FakeRun run;
    run.console.SetShowsScreen(true);
    run.console.SetMonochrome(mono);
    ActivityStore store;
    RunReports(run.ctx, store, TosserConfig{});
    // The window is already closed when RunReports returns, so the screen is taken as it stood
    // during the pause.
    const ScreenImage& shown = run.console.ScreenAtWait();
    // Rows and columns count from 1 on an 80-column screen: row 9, column 27 is cell 8 * 80 + 26 =
    // 666.
    const auto at = [&](int row, int column) { return shown.cells[(row - 1) * 80 + column - 1]; };
    const uint8_t frame = mono ? 0x70 : 0x7F;
    std::string title;
    // The title is 26 characters long and sits in the top frame line, from column 27 to 52.
    for (int column = 27; column <= 52; ++column) title += static_cast<char>(at(9, column).glyph);
    EXPECT_EQ(title, " Report Generation Status ");
    EXPECT_EQ(at(9, 27).attribute, frame);
    EXPECT_EQ(at(9, 9), (Cell{0xDA, frame}));
    EXPECT_EQ(at(19, 71), (Cell{0xD9, frame}));
    EXPECT_EQ(at(10, 10), (Cell{' ', 0x70}));
    EXPECT_EQ(at(18, 70), (Cell{' ', 0x70}));
    // The shadow falls below and to the right of the frame, whose last corner is at row 19, column
    // 71.
    EXPECT_EQ(at(20, 73).attribute, 0x08);
    // Erased afterwards: the screen beneath is back.
    EXPECT_EQ(run.console.FullScreen().Image().cells, ScreenImage{}.cells);
  }
}

TEST(RunReports, QuietModeWritesTheSameFilesSilently) {
  FakeRun run;
  run.ctx.options.quiet_mode = true;
  // With a screen present the pause would normally run, so the zero wait below is due to quiet
  // mode alone.
  run.console.SetShowsScreen(true);
  ActivityStore store;
  // One day more than the detail reports show, to tell a limit applied on reading from one written
  // back into the store.
  ActivityStoreEditor(store).Totals().day_index = 32;
  RunReports(run.ctx, store, TosserConfig{});
  EXPECT_EQ(run.console.Transcript(), "");
  EXPECT_EQ(run.console.WindowTitle(), "");
  EXPECT_EQ(run.console.WaitedMilliseconds(), 0);
  EXPECT_TRUE(run.fs.FileContent("TALLIX5.ASC").has_value());
  // The detail reports show 31 days; the store keeps the scan's count.
  EXPECT_EQ(DetailReportDays(store), 31);
  EXPECT_EQ(store.Totals().day_index, 32);
}

TEST(RunReports, ColourCodesWriteOnlyTheBbsSet) {
  FakeRun run;
  run.ctx.options.colour_codes = true;
  run.ctx.options.sort_by_area_name = true;
  // Stands in for an earlier run's file: it must survive, as only the .BBS names are written.
  run.fs.AddFile("TALLIX1.ASC", "old");
  ActivityStore store;
  RunReports(run.ctx, store, TosserConfig{});
  EXPECT_EQ(run.fs.FileContent("TALLIX1.ASC"), "old");
  EXPECT_TRUE(run.fs.FileContent("TALLIX1.BBS").has_value());
  // With /E there is no second conference sort and no line for it.
  EXPECT_EQ(run.console.Transcript().find("Conferences Found"), std::string::npos);
  EXPECT_NE(run.console.Transcript().find(" Generating TALLIX4.BBS - Echomail Conference Activity"),
            std::string::npos);
}

TEST(RunReports, WindowThatCannotBeMadeEndsTheRunBeforeAnyFile) {
  FakeRun run;
  run.console.SetWindowStatus(7);
  ActivityStore store;
  // The status window is the first step, so its failure stops the run ahead of both sorts and the
  // display files.
  EXPECT_EQ(run.ExitCodeOf([&] { RunReports(run.ctx, store, TosserConfig{}); }), 1);
  EXPECT_EQ(run.console.Transcript(), "Failed to Init RawWindow - Status = 7\n");
  // Position 0 of the transcript: the terminal was restored before the message was written.
  EXPECT_EQ(run.console.RestoredAt(), 0u);
  EXPECT_FALSE(run.fs.FileContent("TALLIX1.ASC").has_value());
}

TEST(RunReports, NetmailIsPreparedOnlyWithoutQuietMode) {
  for (const bool quiet : {false, true}) {
    FakeRun run;
    run.fs.AddFile("PKZIP.EXE", "");
    run.ctx.options.generate_netmail = true;
    // The netmail option alone prepares nothing; at least one kind of detail report has to be on
    // as well.
    run.ctx.options.summary_reports = true;
    run.ctx.options.quiet_mode = quiet;
    ActivityStore store;
    TosserConfig config;
    config.own_address = "1:3645/10";
    // The returned list and the batch file go together: both are there in the normal run and both
    // are missing in quiet mode.
    EXPECT_EQ(RunReports(run.ctx, store, config).has_value(), !quiet);
    EXPECT_EQ(run.fs.FileExists("IN-PACK.BAT"), !quiet);
  }
}

}  // namespace
}  // namespace tallix
