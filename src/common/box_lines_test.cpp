#include "common/box_lines.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "platform/fake/fixed_clock.h"

namespace tallix {
namespace {

// The title line meets the corners of the rules above and below it whatever the width and
// indent, when the field fills what the program's name and the date leave.
TEST(TitleBoxTest, TitleLineMeetsTheCorners) {
  FixedClock clock({2026, 3, 15, 9, 5, 7});
  struct Case {
    std::string_view indent;
    int width;
  };
  for (const Case c : {Case{"", 54}, Case{" ", 73}, Case{" ", 74}, Case{"  ", 204}}) {
    const TitleBox box = MakeTitleBox(clock, c.indent, c.width, CenterText("Title", c.width - 29));
    const std::size_t length = c.indent.size() + static_cast<std::size_t>(c.width) + 2;
    EXPECT_EQ(box.top.size(), length) << c.width;
    EXPECT_EQ(box.title.size(), length) << c.width;
    EXPECT_EQ(box.bottom.size(), length) << c.width;
  }
}

TEST(TitleBoxTest, LinesAsWritten) {
  FixedClock clock({2026, 3, 15, 9, 5, 7});
  const TitleBox box = MakeTitleBox(clock, " ", 32, "-ab");
  EXPECT_EQ(box.top, " \xDA" + std::string(32, '\xC4') + "\xBF");
  EXPECT_EQ(box.title, " \xB3 TALLIX! v1.02-abDate: 03/15/26 \xB3");
  EXPECT_EQ(box.bottom, " \xC0" + std::string(32, '\xC4') + "\xD9");
}

TEST(BoxLineTest, IndentGlyphsAndInside) {
  EXPECT_EQ(BoxLine("  ", '\xD4', DoubleBar(3), '\xBE'), "  \xD4\xCD\xCD\xCD\xBE");
  EXPECT_EQ(BoxLine("", '\xDA', Bar(0), '\xBF'), "\xDA\xBF");
}

}  // namespace
}  // namespace tallix
