/*
 * Paints a Screen into strings and compares the escape sequences and UTF-8 text that come out. A
 * painter remembers the cells, cursor and attribute it last sent, so successive Paint calls on one
 * painter depend on each other: a whole picture, then nothing, then differences, until Invalidate
 * starts over. Attribute translation is also checked directly through AttributeSequence.
 */
#include "platform/posix/terminal_painter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tallix {
namespace {

TEST(TerminalPainterTest, FirstPictureIsWholeThenOnlyChangedCells) {
  Screen screen;
  screen.HideCursor();
  screen.WriteAt(1, 1, "\xDB", 0x1F);
  TerminalPainter painter(false);
  std::string first;
  painter.Paint(screen, 25, 80, first);
  EXPECT_TRUE(first.starts_with("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;97;44m█\x1b[0;37;40m   "));
  // The clear takes 11 bytes, the move 6, the colour 10 and the block glyph 3 in UTF-8, so the
  // search starts at byte 30, where the grey sequence must begin.
  EXPECT_EQ(first.find("\x1b[", 30), first.find("\x1b[0;37;40m"));  // one run, no more moves

  std::string none;
  painter.Paint(screen, 25, 80, none);
  EXPECT_EQ(none, "");

  // Columns 10 and 11 share one move. Column 12 is unchanged and skipped, so "c" needs a move of
  // its own but no new colour, since 0x1F is still in force.
  screen.WriteAt(3, 10, "ab", 0x1F);
  screen.WriteAt(3, 13, "c", 0x1F);
  screen.WriteAt(25, 80, "z", 0x07);
  std::string change;
  painter.Paint(screen, 25, 80, change);
  EXPECT_EQ(change, "\x1b[3;10H\x1b[0;97;44mab\x1b[3;13Hc\x1b[25;80H\x1b[0;37;40mz");

  // A shown cursor is put where the model has it.
  screen.SetNormalCursor();
  screen.MoveCursor(4, 5);
  std::string cursor;
  painter.Paint(screen, 25, 80, cursor);
  EXPECT_EQ(cursor, "\x1b[4;5H");

  painter.Invalidate();
  std::string again;
  painter.Paint(screen, 25, 80, again);
  EXPECT_TRUE(again.starts_with("\x1b[0m\x1b[H\x1b[2J"));
  EXPECT_NE(again.find("ab"), std::string::npos);
}

TEST(TerminalPainterTest, AttributesBecomeColoursOrMonochromeRenditions) {
  struct Case {
    uint8_t attribute;
    const char* colour;
    const char* monochrome;
  };
  // For 0x4E, background 4 maps to ANSI 1, giving 41, and bright foreground 6 maps to 3, giving
  // 93. In monochrome, 0x31 is not underlined because its background is not black.
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m", "\x1b[0m"},       {0x1F, "\x1b[0;97;44m", "\x1b[0;1m"},
      {0x31, "\x1b[0;34;46m", "\x1b[0m"},       {0x3F, "\x1b[0;97;46m", "\x1b[0;1m"},
      {0x1A, "\x1b[0;92;44m", "\x1b[0;1m"},     {0x2F, "\x1b[0;97;42m", "\x1b[0;1m"},
      {0x70, "\x1b[0;30;47m", "\x1b[0;7m"},     {0x7F, "\x1b[0;97;47m", "\x1b[0;7;1m"},
      {0x08, "\x1b[0;90;40m", "\x1b[0;2m"},     {0x4E, "\x1b[0;93;41m", "\x1b[0;1m"},
      {0x01, "\x1b[0;34;40m", "\x1b[0;4m"},     {0x66, "\x1b[0;33;43m", "\x1b[0m"},
      {0x8C, "\x1b[0;91;40;5m", "\x1b[0;1;5m"}, {0xF0, "\x1b[0;30;47;5m", "\x1b[0;7;5m"},
  };
  const TerminalPainter colour(false);
  const TerminalPainter mono(true);
  for (const Case& c : cases) {
    EXPECT_EQ(colour.AttributeSequence(c.attribute), c.colour) << int(c.attribute);
    EXPECT_EQ(mono.AttributeSequence(c.attribute), c.monochrome) << int(c.attribute);
  }
  // No colour parameter in any monochrome rendition.
  const std::regex colour_parameter(";(3|4|9|10)[0-9]");
  // Underline is a bare ";4" with no digit after it, so the pattern passes over it and matches
  // two-digit colours such as ";44".
  for (int attribute = 0; attribute < 256; ++attribute) {
    EXPECT_FALSE(std::regex_search(mono.AttributeSequence(static_cast<uint8_t>(attribute)),
                                   colour_parameter))
        << attribute;
  }
}

TEST(TerminalPainterTest, ControlBytesInCellsAreGlyphsNotSequences) {
  Screen screen;
  screen.HideCursor();
  screen.WriteAt(11, 21, "\x1b[2J\x1b]0;owned\x07\x0d\x0a", 0x1F);
  TerminalPainter painter(false);
  std::string picture;
  painter.Paint(screen, 25, 80, picture);
  EXPECT_NE(picture.find("←[2J←]0;owned•♪◙"), std::string::npos);
  // Every escape the picture holds starts a sequence of the painter's own.
  const std::regex own("\x1b\\[[0-9;]*[mHJ]");
  const std::string rest = std::regex_replace(picture, own, "");
  EXPECT_EQ(rest.find('\x1b'), std::string::npos);
  EXPECT_EQ(rest.find('\x07'), std::string::npos);
  EXPECT_EQ(rest.find('\r'), std::string::npos);
  EXPECT_EQ(rest.find('\n'), std::string::npos);
}

TEST(TerminalPainterTest, ASmallTerminalGetsThePartThatFits) {
  Screen screen;
  screen.Fill(1, 1, 25, 80, 'x', 0x1F);
  screen.MoveCursor(20, 70);  // outside: not placed
  TerminalPainter painter(false);
  std::string picture;
  painter.Paint(screen, 10, 40, picture);
  // After the last shown column the painter treats the cursor position as unknown, so a full
  // picture has a move at the start of each row, here up to row 10.
  EXPECT_NE(picture.find("\x1b[10;1H"), std::string::npos);
  EXPECT_EQ(picture.find("\x1b[11;"), std::string::npos);
  EXPECT_EQ(picture.find(";41H"), std::string::npos);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 'x'), 400);
}

}  // namespace
}  // namespace tallix
