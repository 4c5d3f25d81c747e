#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

// The report run's status window.
WindowSpec StatusWindow() {
  WindowSpec layout;
  layout.left = 10;
  layout.top = 10;
  layout.right = 70;
  layout.bottom = 18;
  layout.text_attribute = 0x70;
  layout.frame_attribute = 0x7F;
  layout.shadow_attribute = 0x08;
  layout.title_attribute = 0x7E;
  layout.title = " Report Generation Status ";
  return layout;
}

// A screen whose every cell is 'x' in 0x1F, so what a window covers shows.
Screen Busy() {
  Screen screen;
  screen.Fill(1, 1, 25, 80, 'x', 0x1F);
  screen.MoveCursor(5, 6);
  return screen;
}

TEST(WindowsTest, FrameTitleShadowAndClearedInterior) {
  Screen screen = Busy();
  Windows windows(screen);
  ASSERT_EQ(windows.Open(StatusWindow()), 0);

  EXPECT_EQ(screen.Text(9, 9, 63), "\xDA" + std::string(17, '\xC4') + " Report Generation Status " +
                                       std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(screen.At(9, 27), (Cell{' ', 0x7E}));  // the title, centred
  EXPECT_EQ(screen.At(9, 28), (Cell{'R', 0x7E}));
  EXPECT_EQ(screen.At(9, 26), (Cell{0xC4, 0x7F}));
  EXPECT_EQ(screen.Text(19, 9, 63), "\xC0" + std::string(61, '\xC4') + "\xD9");
  for (int row = 10; row <= 18; ++row) {
    EXPECT_EQ(screen.At(row, 9), (Cell{0xB3, 0x7F})) << row;
    EXPECT_EQ(screen.At(row, 71), (Cell{0xB3, 0x7F})) << row;
    EXPECT_EQ(screen.At(row, 10), (Cell{' ', 0x70})) << row;
    EXPECT_EQ(screen.At(row, 70), (Cell{' ', 0x70})) << row;
  }
  // The shadow darkens what lies beneath: two columns right of the frame, one row below it.
  EXPECT_EQ(screen.At(9, 72), (Cell{'x', 0x1F}));
  for (int row = 10; row <= 20; ++row) {
    EXPECT_EQ(screen.At(row, 72), (Cell{'x', 0x08})) << row;
    EXPECT_EQ(screen.At(row, 73), (Cell{'x', 0x08})) << row;
    EXPECT_EQ(screen.At(row, 74), (Cell{'x', 0x1F})) << row;
  }
  EXPECT_EQ(screen.At(20, 10), (Cell{'x', 0x1F}));
  EXPECT_EQ(screen.At(20, 11), (Cell{'x', 0x08}));
  EXPECT_EQ(screen.At(21, 40), (Cell{'x', 0x1F}));
  EXPECT_EQ(screen.CursorState().row, 10);
  EXPECT_EQ(screen.CursorState().column, 10);
}

TEST(WindowsTest, LineOutputScrollsInsideTheInteriorOnly) {
  Screen screen = Busy();
  Windows windows(screen);
  ASSERT_EQ(windows.Open(StatusWindow()), 0);
  for (int line = 1; line <= 10; ++line) {
    windows.Write(" line " + std::to_string(line));
    windows.EndLine();
  }
  // Ten lines and the empty one after them: lines 3 to 10 stay, the last row is blank.
  for (int row = 10; row <= 17; ++row) {
    EXPECT_EQ(screen.Text(row, 10, 9), " line " + std::to_string(row - 7) + (row < 17 ? "  " : " "))
        << row;
  }
  EXPECT_EQ(screen.Text(18, 10, 61), std::string(61, ' '));
  EXPECT_EQ(screen.At(17, 9), (Cell{0xB3, 0x7F}));
  EXPECT_EQ(screen.At(17, 12), (Cell{'i', 0x70}));

  // A line wider than the interior runs on into the next row; a full row wraps only when
  // more comes.
  windows.Write(std::string(61, '=') +
                "\x1b"
                "[2J");
  EXPECT_EQ(screen.Text(17, 10, 61), std::string(61, '='));
  EXPECT_EQ(screen.Text(18, 10, 5), "\x1b[2J ");
  windows.ClearInterior();
  for (int row = 10; row <= 18; ++row) EXPECT_EQ(screen.Text(row, 10, 61), std::string(61, ' '));
  EXPECT_EQ(screen.CursorState().row, 10);
  windows.Write(std::string(61, '-'));
  windows.EndLine();
  EXPECT_EQ(screen.CursorState().row, 11);  // a full row and its line end: one row down
}

TEST(WindowsTest, EraseBringsBackWhatWasBeneath) {
  Screen screen = Busy();
  const ScreenImage before = screen.Save();
  Windows windows(screen);
  ASSERT_EQ(windows.Open(StatusWindow()), 0);
  windows.Write("text");
  WindowSpec inner;
  inner.left = 20;
  inner.top = 12;
  inner.right = 30;
  inner.bottom = 13;
  ASSERT_EQ(windows.Open(inner), 0);
  windows.Close();
  EXPECT_EQ(screen.Text(10, 10, 5), "text ");
  EXPECT_EQ(screen.At(12, 20), (Cell{' ', 0x70}));
  windows.Close();
  EXPECT_EQ(screen.Image().cells, before.cells);
  EXPECT_EQ(screen.CursorState(), before.cursor);
  EXPECT_FALSE(windows.AnyOpen());
  windows.Close();  // none left: nothing happens
  EXPECT_EQ(screen.Image().cells, before.cells);
}

TEST(WindowsTest, AWindowThatDoesNotFitIsRefused) {
  struct Case {
    int left, top, right, bottom;
  };
  const Case cases[] = {{1, 10, 70, 18},  {10, 1, 70, 18},  {10, 10, 80, 18},
                        {10, 10, 70, 25}, {40, 10, 30, 18}, {10, 18, 70, 10}};
  for (const Case& c : cases) {
    Screen screen = Busy();
    Windows windows(screen);
    WindowSpec layout = StatusWindow();
    layout.left = c.left;
    layout.top = c.top;
    layout.right = c.right;
    layout.bottom = c.bottom;
    EXPECT_EQ(windows.Open(layout), kWindowOffScreen) << c.left << "," << c.top;
    EXPECT_FALSE(windows.AnyOpen());
    EXPECT_EQ(screen.At(c.top, c.left), (Cell{'x', 0x1F}));
  }
  // The largest window that fits has its shadow cut by the screen's edge.
  Screen screen = Busy();
  Windows windows(screen);
  WindowSpec full = StatusWindow();
  full.left = 2;
  full.top = 2;
  full.right = 79;
  full.bottom = 24;
  EXPECT_EQ(windows.Open(full), 0);
}

TEST(WindowsTest, WithoutAWindowLinesScrollTheWholeScreen) {
  Screen screen;
  screen.Clear(kNormalAttribute);
  Windows windows(screen);
  for (int line = 1; line <= 26; ++line) {
    windows.Write("echo " + std::to_string(line));
    windows.EndLine();
  }
  EXPECT_EQ(screen.Text(1, 1, 7), "echo 3 ");
  EXPECT_EQ(screen.Text(24, 1, 7), "echo 26");
  EXPECT_EQ(screen.Text(25, 1, 7), "       ");
  EXPECT_EQ(screen.At(24, 1).attribute, kNormalAttribute);
}

}  // namespace
}  // namespace tallix
