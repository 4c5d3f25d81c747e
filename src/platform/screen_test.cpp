/*
 * Checks the screen model cell by cell, and the two decisions taken from TERM and NO_COLOR by
 * tables of cases. Every test builds its own Screen, and every table case its own FakeEnvironment,
 * so nothing carries over between them. Inside a Screen test the steps do build on each other:
 * later expectations rest on what earlier calls left in the cells, so a step cannot be moved or
 * dropped alone.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_environment.h"

namespace tallix {
namespace {

TEST(ScreenTest, WriteTakesOneCellPerByteAndRunsOnIntoTheNextRow) {
  Screen screen;
  // Placed away from the top left, so that the checks at the end can tell an untouched cursor from
  // a reset one.
  screen.MoveCursor(3, 4);
  // Columns 78 to 80 take "abc"; "de" runs on into row 2.
  screen.WriteAt(1, 78, "abcde", 0x1F);
  EXPECT_EQ(screen.Text(1, 78, 3), "abc");
  EXPECT_EQ(screen.Text(2, 1, 2), "de");
  EXPECT_EQ(screen.At(2, 2).attribute, 0x1F);
  EXPECT_EQ(screen.At(2, 3), Cell{});
  // Control bytes are glyphs like any other; nothing falls beyond the last cell.
  screen.WriteAt(25, 79, "\x1b\x01\x07zz", 0x70);
  EXPECT_EQ(screen.Text(25, 79, 2), "\x1b\x01");
  // Only two cells were left for the five bytes; the rest must not wrap round to the top.
  EXPECT_EQ(screen.At(1, 1), Cell{});
  EXPECT_EQ(screen.CursorState().row, 3);
  EXPECT_EQ(screen.CursorState().column, 4);
}

TEST(ScreenTest, TemplateSwitchesAttributesWithoutTakingCells) {
  Screen screen;
  // The literal is split because a hex escape swallows every hex digit after it: "\x01bc" would be
  // a single escape.
  screen.WriteTemplate(2, 1,
                       "a\x01"
                       "bc\x01"
                       "d\x02"
                       "e\x02"
                       "f\x02"
                       "g\x01"
                       "h",
                       {0x31, 0x3F, 0x1A});
  EXPECT_EQ(screen.Text(2, 1, 9), "abcdefgh ");
  // One entry per letter, a to h. The last shows 1 taking over directly while 2 is in force: g has
  // 0x1A, h has 0x3F.
  const uint8_t want[] = {0x31, 0x3F, 0x3F, 0x31, 0x1A, 0x31, 0x1A, 0x3F};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(screen.At(2, i + 1).attribute, want[i]) << i;
}

TEST(ScreenTest, FillShadeScrollClearAndSaveRestore) {
  Screen screen;
  screen.Fill(0, 0, 2, 3, '#', 0x4E);  // clipped to the screen
  EXPECT_EQ(screen.Text(1, 1, 4), "### ");
  EXPECT_EQ(screen.Text(2, 1, 4), "### ");
  EXPECT_EQ(screen.At(3, 1), Cell{});
  // Covers one filled cell and one blank below it, to show that both keep their characters.
  screen.Shade(2, 2, 3, 2, 0x08);
  EXPECT_EQ(screen.At(2, 2), (Cell{'#', 0x08}));
  EXPECT_EQ(screen.At(3, 2), (Cell{' ', 0x08}));
  EXPECT_EQ(screen.At(2, 1), (Cell{'#', 0x4E}));

  screen.WriteAt(3, 1, "x", 0x07);
  screen.ScrollUp(1, 1, 3, 2, 0x70);
  EXPECT_EQ(screen.Text(1, 1, 3), "###");  // column 3 is outside the scrolled block
  // Former row 3: the x just written and the shaded blank beside it.
  EXPECT_EQ(screen.Text(2, 1, 2), "x ");
  EXPECT_EQ(screen.At(3, 1), (Cell{' ', 0x70}));

  screen.MoveCursor(30, 99);
  EXPECT_EQ(screen.CursorState(), (Cursor{25, 80, false}));
  // Hidden before the save and shown again before the restore, so the last check proves that the
  // flag comes back with the image.
  screen.HideCursor();
  const ScreenImage saved = screen.Save();
  const uint64_t version = screen.Version();
  screen.Clear(0x17);
  EXPECT_GT(screen.Version(), version);
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.CursorState().row, 1);
  screen.SetNormalCursor();
  screen.Restore(saved);
  EXPECT_EQ(screen.Text(1, 1, 3), "###");
  EXPECT_EQ(screen.CursorState(), (Cursor{25, 80, true}));
}

TEST(ScreenTest, OnlyATerminalThatAddressesItsCursorDrawsTheScreen) {
  struct Case {
    const char* term;  // null: unset
    bool draws;
  };
  // The last case shows that "dumb" must be the whole name, not just its beginning.
  const Case cases[] = {
      {nullptr, false}, {"", false},     {"dumb", false},
      {"xterm", true},  {"vt100", true}, {"dumb-emacs-ansi", true},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    // A null leaves the variable unset, which keeps that case apart from the empty string.
    if (c.term != nullptr) env.Set("TERM", c.term);
    EXPECT_EQ(TermDrawsScreen(env), c.draws) << (c.term ? c.term : "(unset)");
  }
}

TEST(ScreenTest, MonochromeWhenNoColourIsAskedForOrTheTerminalHasNone) {
  struct Case {
    const char* term;  // null: unset
    const char* no_color;
    bool monochrome;
  };
  // An empty NO_COLOR must not count, and "vte" must not pass for a DEC terminal.
  const Case cases[] = {
      {"xterm-256color", nullptr, false},
      {"screen", nullptr, false},
      {"tmux-256color", nullptr, false},
      {"linux", nullptr, false},
      {"vte-256color", nullptr, false},
      {"xterm-256color", "1", true},
      {"xterm-256color", "", false},
      {nullptr, nullptr, true},
      {"", nullptr, true},
      {"dumb", nullptr, true},
      {"vt100", nullptr, true},
      {"vt220", nullptr, true},
      {"xterm-mono", nullptr, true},
      {"hp2621-m", nullptr, true},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    if (c.term != nullptr) env.Set("TERM", c.term);
    if (c.no_color != nullptr) env.Set("NO_COLOR", c.no_color);
    EXPECT_EQ(ChoosesMonochrome(env), c.monochrome)
        << (c.term ? c.term : "(unset)") << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
  }
}

}  // namespace
}  // namespace tallix
