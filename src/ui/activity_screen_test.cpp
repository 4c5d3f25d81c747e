/*
 * Checks the activity screen against a picture of it held as text and attribute codes, then checks
 * how single fields and the meter change it. Most tests build a ScreenRun, which prepares a fake
 * console, options and store and draws the screen; they then act through the view and read cells
 * back from the console's screen model. The positions and colours expected here are written out
 * again, not taken from the code under test, so a change of layout has to be made in both places.
 */
#include "ui/activity_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fake/fake_run.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"
#include "platform/cp437.h"

namespace tallix {
namespace {

// Both strings describe 80 cells. The attribute codes are one byte a cell and can be indexed by
// column; the text is UTF-8 with several bytes for a frame character, so it is compared as a whole
// row.
struct Row {
  const char* text;  // UTF-8
  // Per cell: 0, 1, 2 the template attributes, T a panel title, F a field, M the meter.
  const char* attributes;
};

// The screen as drawn for QP.LOG of 123456 bytes, 10 echomail and 2 pass-thru conferences and
// 9 regular nodes.
constexpr Row kDrawn[24] = {
    {"┌──────────────────────────────────────────────────────────────────────────────┐",
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"│ TALLIX! v1.02             QUAYPOST! Log Analyzer                             │",
     "00000000000000000000000000001111111111111111111111000000000000000000000000000000"},
    {"└──────────────────────────────────────────────────────────────────────────────┘",
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"╒═════════════════════════════ Current Activity ═══════════════════════════════╕",
     "222222222222222222222222222222TTTTTTTTTTTTTTTTTT22222222222222222222222222222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│  Start Date:              Reading Date:               Log Name: QP.LOG       │",
     "222222222222222222222222222222222222222222222222222222222222222222FFFFFF22222222"},
    {"│        Time:                      Time:                   Size: 123456       │",
     "222222222222222222222222222222222222222222222222222222222222222222FFFFFF22222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│              ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░                     │",
     "222222222222222MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM2222222222222222222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│         Pkt Name:                   From:                                    │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│             Size:                   To  :                                    │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"╞══════════════════════════════ Summary Totals ════════════════════════════════╡",
     "2222222222222222222222222222222TTTTTTTTTTTTTTTT222222222222222222222222222222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│  Messages  Echomail  Netmail   Mail Packets    Bytes     Miscellaneous Info  │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│  ────────  ────────  ───────   ────────────  ─────────   ──────────────────  │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│  Tossed :  0         0         Rcvd : 0      0           Tossed/Min: 0       │",
     "2222222222222F222222222F2222222222222222F222222F22222222222222222222222F22222222"},
    {"│  Extract:  0         0         Sent : 0      0           Sessions  : 0       │",
     "2222222222222F222222222F2222222222222222F222222F22222222222222222222222F22222222"},
    {"│  Forward:  0         0         Forwd: 0      0           Duplicates: 0       │",
     "2222222222222F222222222F2222222222222222F222222F22222222222222222222222F22222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"│   Echomail Confs: 10      Pass-thru Confs: 2       Forward-to Nodes: 9       │",
     "22222222222222222222FF22222222222222222222222F2222222222222222222222222F22222222"},
    {"│                                                                              │",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
    {"╘══════════════════════════════════════════════════════════════════════════════╛",
     "22222222222222222222222222222222222222222222222222222222222222222222222222222222"},
};

// Turns a code of kDrawn into the attribute expected on a colour or monochrome display. F gives
// the same value for both, since fields do not depend on the display.
uint8_t AttributeOf(char code, bool mono) {
  switch (code) {
    case '0':
      return mono ? 0x70 : 0x31;
    case '1':
      return mono ? 0x70 : 0x3F;
    case '2':
      return mono ? 0x07 : 0x1A;
    case 'T':
      return mono ? 0x70 : 0x2F;
    case 'F':
      return 0x1F;
    case 'M':
      return mono ? 0x07 : 0x1F;
  }
  // A mistyped code in the table is reported as a failure; the 0 returned after it only completes
  // the function.
  ADD_FAILURE() << "no attribute code " << code;
  return 0;
}

// Reads cells as UTF-8 so that expectations can be written with the visible characters. Row and
// column count from 1, and without a column and count the whole row is read.
std::string RowText(const Screen& screen, int row, int column = 1, int count = kScreenColumns) {
  std::string utf8;
  AppendCp437AsUtf8(screen.Text(row, column, count), utf8);
  return utf8;
}

// The order of the members matters: view is declared last and so destroyed first, while the
// console in run, which its destructor calls, still exists.
struct ScreenRun {
  FakeRun run;
  ActivityStore store;
  std::unique_ptr<ActivityScreen> view;

  explicit ScreenRun(bool mono = false, int64_t log_size = 123456) {
    // The display type, the options and the totals must all be set before DrawActivityScreen,
    // which reads them while drawing.
    run.console.SetMonochrome(mono);
    // The directory is there to be dropped: the drawn screen shows only QP.LOG.
    run.ctx.options.log_file_name = "C:\\QP\\QP.LOG";
    run.ctx.options.log_size = log_size;
    ActivityStoreEditor(store).Totals().echo_conf_count = 10;
    ActivityStoreEditor(store).Totals().pass_thru_conf_count = 2;
    ActivityStoreEditor(store).Totals().regular_node_count = 9;
    view = DrawActivityScreen(run.ctx, store);
  }
  const Screen& screen() { return run.console.FullScreen(); }
};

TEST(DrawActivityScreen, RowsOneTo24InColourAndMonochrome) {
  // One expected picture serves both displays; the text is the same and only the meaning of the
  // attribute codes changes.
  for (const bool mono : {false, true}) {
    ScreenRun drawn(mono);
    // An assertion that ends the test, because the checks after it make sense only if a view was
    // drawn.
    ASSERT_NE(drawn.view, nullptr);
    EXPECT_TRUE(drawn.run.console.ScreenSaved());
    EXPECT_TRUE(drawn.run.console.CursorHidden());
    for (int row = 1; row <= 24; ++row) {
      const Row& want = kDrawn[row - 1];
      EXPECT_EQ(RowText(drawn.screen(), row), want.text) << "row " << row;
      for (int column = 1; column <= kScreenColumns; ++column) {
        EXPECT_EQ(drawn.screen().At(row, column).attribute,
                  AttributeOf(want.attributes[column - 1], mono))
            << "row " << row << " column " << column << (mono ? " monochrome" : " colour");
      }
    }
    // The template stops at row 24, so the last row must stay blank.
    EXPECT_EQ(RowText(drawn.screen(), 25), std::string(80, ' '));
  }
}

TEST(DrawActivityScreen, QuietModeOnlySavesTheScreenAndHidesTheCursor) {
  FakeRun run;
  run.ctx.options.quiet_mode = true;
  ActivityStore store;
  EXPECT_EQ(DrawActivityScreen(run.ctx, store), nullptr);
  EXPECT_TRUE(run.console.ScreenSaved());
  EXPECT_TRUE(run.console.CursorHidden());
  // Every cell still equals that of a new ScreenImage, so quiet mode has not even cleared or
  // coloured the model; the empty transcript shows that nothing was put out either.
  EXPECT_EQ(run.console.FullScreen().Image().cells, ScreenImage{}.cells);
  EXPECT_EQ(run.console.Transcript(), "");
}

TEST(ActivityScreen, FieldsGoWhereTheyBelongInBrightWhiteOnBlue) {
  struct Case {
    ActivityField field;
    int row;
    int column;
  };
  // All 20 fields are listed by name, so an entry of kFieldPlaces that sits at the wrong index
  // shows up even though the table has the right length.
  const Case cases[] = {
      {ActivityField::kFirstStartDate, 6, 16},    {ActivityField::kFirstStartTime, 7, 16},
      {ActivityField::kLastStartDate, 6, 43},     {ActivityField::kLastStartTime, 7, 43},
      {ActivityField::kPacketName, 11, 21},       {ActivityField::kPacketSize, 12, 21},
      {ActivityField::kFromAddress, 11, 45},      {ActivityField::kToAddress, 12, 45},
      {ActivityField::kEchoTossed, 18, 14},       {ActivityField::kNetmailImported, 18, 24},
      {ActivityField::kPktsRcvd, 18, 41},         {ActivityField::kBytesRcvd, 18, 48},
      {ActivityField::kTossRate, 18, 72},         {ActivityField::kEchoExtracted, 19, 14},
      {ActivityField::kNetmailExtracted, 19, 24}, {ActivityField::kPktsSent, 19, 41},
      {ActivityField::kBytesSent, 19, 48},        {ActivityField::kSessionCount, 19, 72},
      {ActivityField::kEchoForwarded, 20, 14},    {ActivityField::kDuplicates, 20, 72},
  };
  for (const bool mono : {false, true}) {
    ScreenRun drawn(mono);
    for (const Case& c : cases) {
      // The drawn screen holds neither of these two characters, so finding them at the place
      // proves that this call wrote them there.
      drawn.view->Show(c.field, "#%");
      EXPECT_EQ(RowText(drawn.screen(), c.row, c.column, 2), "#%") << c.row << "," << c.column;
      // The second cell is checked, to see that the colour runs on through the text.
      EXPECT_EQ(drawn.screen().At(c.row, c.column + 1).attribute, 0x1F);
      EXPECT_NE(RowText(drawn.screen(), c.row, c.column - 1, 1), "#");
    }
  }
}

TEST(ActivityScreen, CountsReachTheScreenBeforeItIsShown) {
  ScreenRun drawn;
  drawn.view->ShowNumber(ActivityField::kEchoTossed, 117);
  // A second count for the same field before any picture: only 1176 may appear, never 117.
  drawn.view->ShowNumber(ActivityField::kEchoTossed, 1176);
  drawn.view->ShowNumber(ActivityField::kDuplicates, 14);
  drawn.view->ShowRate(ActivityField::kTossRate, 184.4);
  EXPECT_EQ(RowText(drawn.screen(), 18, 14, 4), "0   ");  // held back until a picture
  // The fake console's Flush runs the callback set by the view, and that is what writes the
  // waiting values.
  drawn.run.console.Flush();
  // Seven cells are read: the rate takes six, and the seventh is still the blank of the template.
  EXPECT_EQ(RowText(drawn.screen(), 18, 72, 7), "184.40 ");
  EXPECT_EQ(RowText(drawn.screen(), 18, 14, 4), "1176");
  EXPECT_EQ(RowText(drawn.screen(), 20, 72, 2), "14");
  // Column 17 holds the last of the four digits that start at 14.
  EXPECT_EQ(drawn.screen().At(18, 17).attribute, 0x1F);

  drawn.view->ShowNumber(ActivityField::kSessionCount, 3);
  drawn.view->LogEnded();  // the end of the log settles them too
  EXPECT_EQ(RowText(drawn.screen(), 19, 72, 1), "3");
  // Once the view is gone the console no longer calls it.
  drawn.view.reset();
  // There is nothing to compare here: the step passes if the console makes no call into the
  // destroyed view.
  drawn.run.console.Flush();
}

TEST(ActivityScreen, AShorterPacketNameClearsTheLongerOne) {
  ScreenRun drawn;
  drawn.view->ShowPadded(ActivityField::kPacketName, "0000ABCD.PKT", 12);
  // Five characters are written over twelve, so the seven cells after them must be blanked.
  drawn.view->ShowPadded(ActivityField::kPacketName, "A.PKT", 12);
  EXPECT_EQ(RowText(drawn.screen(), 11, 21, 13), "A.PKT        ");
  // The field covers columns 21 to 32. Its last cell keeps the field colour, while 33 keeps the
  // panel's, so the fill stops exactly at the width.
  EXPECT_EQ(drawn.screen().At(11, 32).attribute, 0x1F);
  EXPECT_EQ(drawn.screen().At(11, 33).attribute, 0x1A);
  // A log line's escape sequence is only glyphs on the screen.
  drawn.view->Show(ActivityField::kFromAddress, PadRight("\x1b[2J\x1b]0;x\x07", 25));
  // Both control bytes take one cell each: 0x1B reads back as ← and 0x07 as •, which makes ten
  // cells with the printable characters.
  EXPECT_EQ(RowText(drawn.screen(), 11, 45, 10), "←[2J←]0;x•");
}

TEST(ProgressMeter, FillsByTheWholePartAndIsFullFromAbove98Point9) {
  struct Case {
    int64_t position;
    int filled;
    const char* percent;
  };
  // With 43 cells and a total of 1000, 988 gives 42.48 cells and 98.8%, still below the limit, so
  // 42 are filled; 990 gives 99.0% and fills all 43. Position 4 is 0.4% and rounds to 0, 5 is 0.5%
  // and rounds up to 1, both without a filled cell. 1500 and -3 lie outside the total and are held
  // at 100% and 0%.
  const Case cases[] = {{0, 0, "  0%"},    {500, 21, " 50%"},  {988, 42, " 99%"},
                        {990, 43, " 99%"}, {1000, 43, "100%"}, {1500, 43, "100%"},
                        {4, 0, "  0%"},    {5, 0, "  1%"},     {-3, 0, "  0%"}};
  for (const Case& c : cases) {
    // Each case needs a new screen, since drawing a lower position does not empty cells that are
    // already filled.
    Screen screen;
    const ProgressMeter meter{.row = 9,
                              .column = 16,
                              .width = 43,
                              .total = 1000,
                              .show_percent = true,
                              .empty_char = '\xB0',
                              .fill_char = '\xDB',
                              .bar_attribute = 0x1F,
                              .percent_attribute = 0x07};
    // Must come before the update, which writes filled cells only; the empty ones compared below
    // come from here.
    MeterInit(screen, meter);
    MeterUpdate(screen, meter, c.position);
    std::string bar;
    for (int i = 0; i < 43; ++i) bar += i < c.filled ? "█" : "░";
    EXPECT_EQ(RowText(screen, 9, 16, 43), bar) << c.position;
    // Column 59 is the blank between the bar and the percentage, hence the leading space in the
    // expected text.
    EXPECT_EQ(RowText(screen, 9, 59, 5), std::string(" ") + c.percent) << c.position;
    // Bar and percentage are given different attributes in this meter, so that a mix-up of the two
    // would show.
    EXPECT_EQ(screen.At(9, 16).attribute, 0x1F);
    EXPECT_EQ(screen.At(9, 60).attribute, 0x07);
  }
}

TEST(ProgressMeter, AnUnknownSizeShowsTheFullBarAtTheEndOfTheLog) {
  // Both values count as not measured, and the meter must treat them alike.
  for (const int64_t size : {int64_t{0}, int64_t{-1}}) {
    ScreenRun drawn(false, size);
    // With no total to measure against, this call must leave the screen as drawn.
    drawn.view->MeterUpdate(4096);
    std::string empty;
    for (int i = 0; i < 43; ++i) empty += "░";
    // 48 cells are the bar, one blank and four for the percentage, which is not shown yet.
    EXPECT_EQ(RowText(drawn.screen(), 9, 16, 48), empty + "     ") << size;
    // The end of the log does not depend on the size, so the full bar and 100% appear here as
    // well.
    drawn.view->LogEnded();
    std::string full;
    for (int i = 0; i < 43; ++i) full += "█";
    EXPECT_EQ(RowText(drawn.screen(), 9, 16, 48), full + " 100%") << size;
  }
}

}  // namespace
}  // namespace tallix
