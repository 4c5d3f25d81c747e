/*
 * Checks the conversions in both directions against known code points, and that control bytes stay
 * raw in names but become pictures on the screen.
 */
#include "platform/win32/host_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

TEST(HostText, EveryCodePageByteComesBackFromTheSystemsUtf16) {
  std::string all;
  // Starts at 1, so byte b stands at index b - 1 below.
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::wstring wide = WideFromCp437(all);
  EXPECT_EQ(wide[0], L'\x01');           // control bytes stay in names
  EXPECT_EQ(wide[0x81 - 1], L'\x00FC');  // ü
  EXPECT_EQ(wide[0xC4 - 1], L'\x2500');  // ─
  EXPECT_EQ(Cp437FromWide(wide), all);
  EXPECT_EQ(Cp437FromWide(L"caf\x00E9 \x20AC"), "caf\x82 ?");  // no euro sign in the code page
}

TEST(HostText, ScreenCellsShowControlBytesAsGlyphs) {
  EXPECT_EQ(ScreenGlyph(1), L'\x263A');
  EXPECT_EQ(ScreenGlyph(0x1B), L'\x2190');
  EXPECT_EQ(ScreenGlyph('A'), L'A');
  EXPECT_EQ(ScreenGlyph(0xDB), L'\x2588');
  // Each box-drawing byte becomes three bytes of UTF-8.
  EXPECT_EQ(Utf8FromCp437("\xDA\xC4"), "\xE2\x94\x8C\xE2\x94\x80");
}

}  // namespace
}  // namespace tallix
