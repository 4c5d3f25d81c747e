/*
 * Checks number pictures, number readers, padding, trimming, word splitting, upper case and
 * control-byte masking, mostly by running tables of literal inputs and expected results. The
 * picture formatting gets a second kind of check: random numbers are also formatted by slower,
 * independent means, and both results must agree. The random generators have fixed seeds and are
 * used without library distributions, so each run sees the same inputs and a failure can be
 * repeated. The tests share no state and may run in any order.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tallix {
namespace {

// The value is 32-bit and is widened to the formatter's 64-bit argument, so INT32_MIN can be
// negated there without overflow.
struct NumberCase {
  const char* mask;
  int32_t value;
  const char* expected;
};

// Digits fill the "#" places from the right, and commas stay only while digits remain to their
// left. With "##,###" and -123 the last three places take 3, 2 and 1, the next position takes the
// minus, and the rest turns blank. A negative number needs one "#" more than it has digits, so
// INT32_MIN + 1, with ten digits for ten places, gives stars.
TEST(FormatNumberTest, FillsPicturesFromTheRight) {
  const std::vector<NumberCase> cases = {
      {"#,###", 1234, "1,234"},
      {"#,###", 5, "    5"},
      {"#,###", 0, "    0"},
      {"#,###", 9999, "9,999"},
      {"#,###", 999, "  999"},
      {"#,###", -123, " -123"},
      {"##,###", 123, "   123"},
      {"##,###", -123, "  -123"},  // the minus takes the comma's place
      {"##,###", -1234, "-1,234"},
      {"##,###", 12345, "12,345"},
      {"###", 7, "  7"},
      {"##", 75, "75"},
      {"##", -7, "-7"},
      {"####", -999, "-999"},
      {"#,###,###", 1234567, "1,234,567"},
      {"#,###,###", 1000, "    1,000"},
      {"#,###,###", -1000, "   -1,000"},
      {"###,###,###", 123456789, "123,456,789"},
      {"#,###,###,###", INT32_MAX, "2,147,483,647"},
      {"#,###,###,###", INT32_MIN + 1, "*,***,***,***"},
      {"   #,###,###", 42, "          42"},  // leading blanks are copied
      {"  #####", 12, "     12"},
      {"    #####", -12, "      -12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.mask, c.value), c.expected) << c.mask << " with " << c.value;
    // The result is as long as its mask even when the number does not fit, which keeps report
    // columns aligned.
    EXPECT_EQ(FormatNumber(c.mask, c.value).size(), std::string(c.mask).size());
  }
}

// Only the "#" characters turn into stars; commas and leading blanks stay. 12345 has five digits
// for the four places of "#,###", and -10 fills both places of "##" and leaves none for the minus.
TEST(FormatNumberTest, OverflowGivesTheStarForm) {
  const std::vector<NumberCase> cases = {
      {"#,###", 12345, "*,***"},
      {"#,###", -1234, "*,***"},  // no position left for the sign
      {"##", 100, "**"},
      {"##", -10, "**"},
      {"   #,###,###", 123456789, "   *,***,***"},
      {"#,###,###,###", INT32_MIN, "*,***,***,***"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.mask, c.value), c.expected) << c.mask << " with " << c.value;
  }
}

// The picture engine as first written: a walk over the whole mask for each number.
std::string SimpleFormatDigits(std::string_view mask, bool negative, std::string_view digits) {
  // Starting from a copy of the mask keeps everything in front of the number field as it is.
  std::string out(mask);
  std::size_t start = 0;
  while (start < mask.size() && mask[start] != '#' && mask[start] != ',') ++start;
  std::size_t places = 0;
  for (std::size_t i = start; i < mask.size(); ++i) places += mask[i] == '#' ? 1 : 0;
  // A mask without "#" has no places, so even the single digit of 0 overflows, and the mask comes
  // back unchanged because there is nothing to replace.
  if (digits.size() > places || (negative && digits.size() == places)) {
    std::replace(out.begin(), out.end(), '#', '*');
  } else {
    std::size_t left = digits.size();
    bool sign_pending = negative;
    // The test comes before the decrement, so i runs from the last position down to start, and the
    // unsigned index does not wrap when start is 0.
    for (std::size_t i = mask.size(); i-- > start;) {
      if (left > 0) {
        // Other characters between the digits keep their mask value and use up no digit.
        if (mask[i] == '#') out[i] = digits[--left];
      } else if (sign_pending) {
        // The first position left of the digits takes the minus, whatever the mask holds there.
        out[i] = '-';
        sign_pending = false;
      } else {
        // The unused front of the field is blanked whatever it holds, including "." or "x".
        out[i] = ' ';
      }
    }
  }
  // The cut comes after the filling, so a mask that is too long loses characters at its right end,
  // low digits included.
  return out.substr(0, kMaxText);
}

TEST(FormatNumberTest, AgreesWithTheSimplePictureWalkOnRandomMasks) {
  std::mt19937_64 random(1987);
  // "#" and "," appear three times each so that most masks hold a real number field; the rest are
  // characters with no meaning in a picture.
  const std::string alphabet = "###,,, .x-*";
  for (int i = 0; i < 20000; ++i) {
    std::string mask;
    // Now and then a mask longer than a text may be.
    const std::size_t length = i % 500 == 0 ? 250 + random() % 20 : random() % 16;
    for (std::size_t k = 0; k < length; ++k) mask += alphabet[random() % alphabet.size()];
    const int digits = static_cast<int>(random() % 19);
    // The value starts below 10^18 and loses one digit for each division. With digits = 3 there
    // are fifteen divisions, which leaves a value below 1000, so short numbers come up as often as
    // long ones.
    int64_t value = static_cast<int64_t>(random() % 1000000000000000000u);
    for (int k = digits; k < 18; ++k) value /= 10;
    if (random() % 2 == 0) value = -value;
    // The two ends of the 64-bit range fall on rounds divisible by 500, so they always meet the
    // masks of 250 to 269 characters.
    if (i % 1000 == 0) value = i % 2000 == 0 ? INT64_MIN : INT64_MAX;
    // The negation is done unsigned because the magnitude of INT64_MIN, 2^63, does not fit in
    // int64_t.
    const uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : value;
    const std::string text = std::to_string(magnitude);
    const std::string expected = SimpleFormatDigits(mask, value < 0, text);
    ASSERT_EQ(FormatNumber(mask, value), expected) << '"' << mask << "\" with " << value;
    // Must hold the whole mask, at most 269 characters here, not just the 255 that are returned.
    char out[300];
    const std::size_t size = FormatNumberInto(out, NumberPicture(mask), value);
    ASSERT_EQ(std::string_view(out, size), expected) << '"' << mask << "\" with " << value;
    // Below 2^53 a double holds each whole number exactly, so the real formatters must give the
    // same bytes as the integer ones.
    if (magnitude < (uint64_t{1} << 53)) {
      ASSERT_EQ(FormatReal(mask, static_cast<double>(value)), expected) << mask;
      const std::size_t real_size =
          FormatRealInto(out, NumberPicture(mask), static_cast<double>(value));
      ASSERT_EQ(std::string_view(out, real_size), expected) << mask;
    }
  }
}

TEST(FormatRealTest, MatchesFormatNumberOfTheRoundedValue) {
  EXPECT_EQ(FormatReal("  #####", 12.0), "     12");
  EXPECT_EQ(FormatReal("    #####", 0.0), "        0");
  EXPECT_EQ(FormatReal("  #####", 99999.0), "  99999");
  EXPECT_EQ(FormatReal("  #####", 100000.0), "  *****");
  EXPECT_EQ(FormatReal("  #####", -42.0), "    -42");
  // Halves go away from zero.
  EXPECT_EQ(FormatReal("####", 2.5), "   3");
  EXPECT_EQ(FormatReal("####", -2.5), "  -3");
  EXPECT_EQ(FormatReal("####", 2.49), "   2");
  // Rounding gives a zero, and a zero shows no minus even when the value was negative.
  EXPECT_EQ(FormatReal("####", -0.4), "   0");
  // Beyond the 32-bit range the engine still works on the digits.
  EXPECT_EQ(FormatReal("###########", 12345678901.0), "12345678901");
}

// The expected text comes from std::to_chars on the rounded value, a route that does not depend on
// any integer width.
TEST(FormatRealTest, WholeNumbersOfAnySizeGiveTheDigitsOfTheFloatingPointForm) {
  std::mt19937_64 random(1993);
  // These sit at and around 2^63 and 2^64, where a conversion to a 64-bit integer stops being
  // possible, and just above 2^53 and at 2^32.
  std::vector<double> values = {0x1p63 - 1024, 0x1p63,  0x1p63 + 2048, 0x1p64, 1e19,
                                0x1p53 + 2,    -0x1p63, 4294967296.0,  1e24};
  for (int i = 0; i < 2000; ++i) {
    const int exponent = static_cast<int>(random() % 80) - 53;
    // The shift leaves 53 random bits, which a double holds exactly. Exponents from -53 to 26 then
    // spread the values from below 1 to just under 2^79.
    const double magnitude = std::ldexp(static_cast<double>(random() >> 11), exponent);
    values.push_back(i % 2 == 0 ? magnitude : -magnitude);
  }
  // Thirty places are enough for the largest magnitude here, 1e24, which has 25 digits.
  const std::string mask(30, '#');
  for (const double value : values) {
    const double whole = std::round(value);
    // Even the largest double has only 309 digits before the point.
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(whole),
                                   std::chars_format::fixed, 0);
    // The sign is added by hand after fabs. A negative zero is not less than 0, so -0.3 gives a
    // plain "0".
    std::string text = (whole < 0 ? "-" : "") + std::string(digits, end.ptr);
    const std::string expected =
        text.size() > mask.size() ? std::string(mask.size(), '*') : PadLeft(text, 30);
    ASSERT_EQ(FormatReal(mask, value), expected) << value;
  }
}

// The width is a minimum: 1234.57 has seven characters and comes out whole for width 6. Rounding
// can carry into a new digit, as when 99.5 without decimals becomes 100.
TEST(RealToTextTest, RoundsAndRightAligns) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0.0, 6, 2, "  0.00"},        {12.5, 6, 2, " 12.50"},
      {12.5, 5, 2, "12.50"},        {1234.567, 6, 2, "1234.57"},  // never cut
      {3.5, 4, 0, "   4"},          {2.5, 4, 0, "   3"},
      {-2.5, 4, 0, "  -3"},         {0.125, 0, 2, "0.13"},  // an exact half goes away from zero
      {-0.125, 0, 2, "-0.13"},      {1.005, 0, 2, "1.00"},  // the stored value lies below the half
      {9.999, 0, 2, "10.00"},       {99.5, 0, 0, "100"},
      {-0.004, 6, 2, "  0.00"},  // rounds to zero: no sign
      {7.0 / 2.0, 7, 0, "      4"}, {1e20, 0, 0, "100000000000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealToText(c.value, c.width, c.decimals), c.expected)
        << c.value << ":" << c.width << ":" << c.decimals;
  }
}

// There is no picture here and so no overflow: INT32_MIN comes out whole, where a picture of ten
// places gives stars.
TEST(LongToTextTest, PlainDigits) {
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(1234567), "1234567");
  EXPECT_EQ(LongToText(-5), "-5");
  EXPECT_EQ(LongToText(INT32_MIN), "-2147483648");
}

// An int32_t holds each int16_t and uint16_t value, so one table type serves the three
// whole-number readers.
struct ParseCase {
  const char* text;
  bool ok;
  int32_t value;  // the number, or the failure position
};

// A sign may stand before "$", which starts hexadecimal digits. These may fill all 32 bits, so
// "$ffffffff" is -1. When the text ends too early the position is one past its end: "-" gives 2.
// When the number grows too large it is the digit that no longer fits: 10 for "2147483648".
TEST(ParseLongTest, ReadsNumbersAndReportsTheFailurePosition) {
  const std::vector<ParseCase> cases = {
      {"0", true, 0},
      {"123", true, 123},
      {"  123  ", true, 123},
      {"+17", true, 17},
      {"-17", true, -17},
      {"007", true, 7},
      {"$1F", true, 31},
      {"-$10", true, -16},
      {"$ffffffff", true, -1},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"", false, 1},
      {"    ", false, 1},
      {"x", false, 1},
      {"12x", false, 3},
      {"  12x", false, 5},  // leading blanks count
      {"12 34", false, 3},  // an inner blank is not skipped
      {"12,345", false, 3},
      {"-", false, 2},
      {"  +", false, 4},
      {"$", false, 2},
      {"$G", false, 2},
      {"+-1", false, 2},
      {"1.5", false, 2},
      {"\t12", false, 1},  // only blanks are skipped
      {"2147483648", false, 10},
      {"$100000000", false, 10},
      {"123abc   ", false, 4},  // trailing blanks removed before counting
  };
  for (const auto& c : cases) {
    const auto parsed = ParseLong(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << '"' << c.text << '"';
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
  }
}

// A number that fits 32 bits but not 16 is no failure: 70000 gives 70000 - 65536 = 4464, and 40000
// gives -25536.
TEST(ParseIntTest, KeepsTheLowSixteenBits) {
  const std::vector<ParseCase> cases = {
      {"12", true, 12},
      {"-32768", true, -32768},
      {"32767", true, 32767},
      {"40000", true, 40000 - 65536},
      {"70000", true, 70000 - 65536},
      {"$FFFF", true, -1},
      {"12A", false, 3},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseInt(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << c.text;
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
}

// The same low bits read without a sign: 65536 wraps to 0 and -1 becomes 65535.
TEST(ParseWordTest, KeepsTheLowSixteenBits) {
  const std::vector<ParseCase> cases = {
      {"65535", true, 65535}, {"65536", true, 0}, {"-1", true, 65535},
      {"123", true, 123},     {"1:", false, 2},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseWord(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << c.text;
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
}

// A point needs a digit on both sides: ".5" fails at 1, and "12." at 4, one past its end. "$" is
// not accepted here.
TEST(ParseRealTest, ReadsDecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const std::vector<Case> cases = {
      {"12.5", true, 12.5}, {"  3  ", true, 3.0}, {"-0.25", true, -0.25}, {"+7.125", true, 7.125},
      {"0", true, 0.0},     {"", false, 1},       {"   ", false, 1},      {"12.", false, 4},
      {".5", false, 1},     {"1.2.3", false, 4},  {"12.5x", false, 5},    {"-", false, 2},
      {"$10", false, 1},    {"  1a", false, 4},
  };
  for (const auto& c : cases) {
    const Parsed<double> parsed = ParseReal(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(parsed.value, c.value) << '"' << c.text << '"';
  }
}

// A text longer than the width stays whole; only the limit of kMaxText characters shortens a
// result, as the last two checks show.
TEST(PaddingTest, PadsButNeverCuts) {
  EXPECT_EQ(PadLeftWith("7", '0', 2), "07");
  EXPECT_EQ(PadLeftWith("123", '0', 2), "123");
  EXPECT_EQ(PadLeft("ab", 5), "   ab");
  EXPECT_EQ(PadLeft("ab", 0), "ab");
  EXPECT_EQ(PadRight("ab", 5), "ab   ");
  EXPECT_EQ(PadRightWith("ab", '.', 4), "ab..");
  EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
  EXPECT_EQ(PadRight("", 3), "   ");
  EXPECT_EQ(PadRight("x", 300).size(), kMaxText);
  EXPECT_EQ(PadLeft(std::string(300, 'x'), 2).size(), kMaxText);
}

// Five characters in a width of 10 leave five blanks, two in front and three behind.
TEST(PaddingTest, CentresWithTheOddBlankBehind) {
  EXPECT_EQ(CenterText("abcde", 10), "  abcde   ");
  EXPECT_EQ(CenterText("abcd", 10), "   abcd   ");
  EXPECT_EQ(CenterText("abcde", 6), "abcde ");
  EXPECT_EQ(CenterText("abcde", 5), "abcde");
  EXPECT_EQ(CenterText("abcdefg", 5), "abcdefg");
  EXPECT_EQ(CenterText("", 3), "   ");
}

TEST(PaddingTest, RepeatChar) {
  EXPECT_EQ(RepeatChar('\xC4', 3), "\xC4\xC4\xC4");
  EXPECT_EQ(RepeatChar('=', 0), "");
  EXPECT_EQ(RepeatChar('=', 255).size(), 255u);
}

// TrimBlanks stops at the first character that is not a blank, so a tab shields the blanks behind
// it: " \tab \t " keeps both tabs and the inner blank.
TEST(TrimTest, WhiteAndBlankAreDifferent) {
  struct Case {
    const char* text;
    const char* leading;
    const char* white;
    const char* blanks;
  };
  // One literal is split after "\x1F" because a hex escape takes in each hex digit that follows,
  // and "a" is one.
  const std::vector<Case> cases = {
      {"  ab  ", "ab  ", "ab", "ab"},
      {"\t ab\t", "ab\t", "ab", "\t ab\t"},
      {" \tab \t ", "ab \t ", "ab", "\tab \t"},
      {"\x01\x1F"
       "a b",
       "a b", "a b",
       "\x01\x1F"
       "a b"},
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"ab", "ab", "ab", "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimLeading(c.text), c.leading) << '"' << c.text << '"';
    EXPECT_EQ(TrimWhite(c.text), c.white) << '"' << c.text << '"';
    EXPECT_EQ(TrimBlanks(c.text), c.blanks) << '"' << c.text << '"';
  }
  // Codes from 128 up are not white space.
  EXPECT_EQ(TrimWhite("\xFF"
                      "a\xFF"),
            "\xFF"
            "a\xFF");
}

// The text is a named string because the view must not outlive it. Equal addresses show that
// nothing was copied.
TEST(TrimTest, ResultsAreViewsIntoTheArgument) {
  const std::string text = "  word  ";
  const std::string_view trimmed = TrimBlanks(text);
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(trimmed.size(), 4u);
}

// CountWords and WordAt must agree: each word up to the count is found, and the one after it is
// empty. Without delimiters the whole text is one word.
TEST(WordsTest, RepeatedDelimitersGiveNoEmptyWords) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<const char*> words;
  };
  const std::vector<Case> cases = {
      {"one two", " ", {"one", "two"}},
      {"   one   two   ", " ", {"one", "two"}},
      {"1:123/45", ":/", {"1", "123", "45"}},
      {"1:123/45.6", ":/", {"1", "123", "45.6"}},
      {"a\tb c", " ", {"a\tb", "c"}},  // a tab is part of a word
      {"rate (12.5/min)", " (/", {"rate", "12.5", "min)"}},
      {"", " ", {}},
      {"    ", " ", {}},
      {"word", "", {"word"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountWords(c.text, c.delimiters), static_cast<int>(c.words.size())) << c.text;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(WordAt(static_cast<int>(i) + 1, c.text, c.delimiters), c.words[i]) << c.text;
    }
    EXPECT_EQ(WordAt(static_cast<int>(c.words.size()) + 1, c.text, c.delimiters), "") << c.text;
    EXPECT_EQ(WordAt(0, c.text, c.delimiters), "") << c.text;
  }
  EXPECT_EQ(WordAt(-1, "a b", " "), "");
}

TEST(UpperCaseTest, LettersAndTheCodePageTable) {
  // The characters "@", "[", "`" and "{" lie directly beside the letter ranges and would show a
  // bound that is off by one.
  EXPECT_EQ(UpperCase("abc xyz ABC 09 @[`{"), "ABC XYZ ABC 09 @[`{");
  // Every code from 128 up, against the table of capitals.
  const std::vector<std::pair<int, int>> mapped = {
      {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
      {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
      {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
      {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
      {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
  };
  for (int code = 0; code < 256; ++code) {
    int expected = code;
    if (code >= 'a' && code <= 'z') expected = code - 32;
    for (const auto& [from, to] : mapped) {
      if (from == code) expected = to;
    }
    // Where char is signed, codes from 128 up would compare as negative numbers without the cast.
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(code))), expected)
        << "code " << code;
  }
  EXPECT_EQ(UpperCase("\x81\x87\xA4\xE1"), "\x9A\x80\xA5\xE1");
  EXPECT_EQ(UpperCase(std::string(300, 'a')), std::string(255, 'A'));
}

TEST(MaskControlBytesTest, EveryControlByteAndOnlyThoseBecomeAQuestionMark) {
  for (int code = 0; code < 256; ++code) {
    const char byte = static_cast<char>(code);
    const bool control = code < 0x20 || code == 0x7F;
    EXPECT_EQ(MaskControlBytes(std::string(1, byte)), control ? "?" : std::string(1, byte))
        << "code " << code;
  }
  // The explicit length is needed because the literal holds a zero byte, where a plain C string
  // would end. Twelve bytes reach as far as "C.P".
  EXPECT_EQ(MaskControlBytes(std::string("A\x1b[2J\x07"
                                         "B\x1a\0C.PKT",
                                         12)),
            "A?[2J?B??C.P");
}

}  // namespace
}  // namespace tallix
