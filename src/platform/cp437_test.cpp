/*
 * Checks the frame and meter bytes of cp437.h against the characters they stand for. A table pairs
 * each constant with a Unicode literal, and one loop sends the bytes through Cp437Glyph.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace tallix {
namespace {

// Each named frame byte is the glyph its name says, as the screen shows it.
TEST(Cp437Test, FrameBytesShowTheirGlyphs) {
  struct Case {
    const char* name;
    char byte;
    char32_t glyph;
  };
  // A constant added to cp437.h is covered only once it has a row here. The glyph is a literal
  // rather than something taken from the code under test, so a wrong constant and a wrong glyph
  // table both show up.
  const Case cases[] = {
      {"horizontal", cp437::kHorizontal, U'─'},
      {"vertical", cp437::kVertical, U'│'},
      {"top left", cp437::kTopLeft, U'┌'},
      {"top right", cp437::kTopRight, U'┐'},
      {"bottom left", cp437::kBottomLeft, U'└'},
      {"bottom right", cp437::kBottomRight, U'┘'},
      {"double horizontal", cp437::kDoubleHorizontal, U'═'},
      {"double vertical", cp437::kDoubleVertical, U'║'},
      {"top left, double rule", cp437::kTopLeftDoubleRule, U'╒'},
      {"top right, double rule", cp437::kTopRightDoubleRule, U'╕'},
      {"bottom left, double rule", cp437::kBottomLeftDoubleRule, U'╘'},
      {"bottom right, double rule", cp437::kBottomRightDoubleRule, U'╛'},
      {"left tee, double rule", cp437::kLeftTeeDoubleRule, U'╞'},
      {"right tee, double rule", cp437::kRightTeeDoubleRule, U'╡'},
      {"top left, double side", cp437::kTopLeftDoubleSide, U'╓'},
      {"top right, double side", cp437::kTopRightDoubleSide, U'╖'},
      {"bottom left, double side", cp437::kBottomLeftDoubleSide, U'╙'},
      {"bottom right, double side", cp437::kBottomRightDoubleSide, U'╜'},
      {"light shade", cp437::kLightShade, U'░'},
      {"full block", cp437::kFullBlock, U'█'},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row by its name.
    EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(c.byte)), c.glyph) << c.name;
  }
}

}  // namespace
}  // namespace tallix
