/*
 * Holds the mask-based readers of log lines to the results of the plain text-layer functions. The
 * prefix test works from a table of fixed cases; the other tests draw thousands of random lines,
 * read each one both ways and expect equal results. SCOPED_TRACE puts the line in the failure
 * message, since a random input could not be told from the test name.
 */
#include "scan/log_fields.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "common/text.h"

namespace tallix {
namespace {

TEST(HasPrefixAtTest, ComparesTheBytesFromTheColumnOn) {
  struct Case {
    std::string_view prefix, line;
    int column;
    bool expected;
  };
  // Columns are 1-based: in "+  Packed mail for" the two blanks put "mail" at column 11, while one
  // blank puts it at column 10 and the test fails.
  const Case cases[] = {
      {"Start Time:", "Start Time:  10:15:30  03/15/1993", 1, true},
      {"Start Time:", "Start Time:", 1, true},             // exactly as long as the prefix
      {"Start Time:", "Start Time", 1, false},             // too short to hold it
      {"Start Time:", "start time:  10:15:30", 1, false},  // case matters
      {"Start Time:", " Start Time:", 1, false},
      {"mail for", "+  Packed mail for 1:2/3", 11, true},
      {"mail for", "+ Packed mail for 1:2/3", 11, false},
      {"mail for", "short", 11, false},
      {"!  From:", "!  Fro", 1, false},
      {"#", "", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasPrefixAt(c.prefix, c.line, c.column), c.expected)
        << '"' << c.prefix << "\" in \"" << c.line << "\" at " << c.column;
  }
}

// The fast readers against the text layer's own, on random lines of the characters that matter
// to them: every result must be the same.
class RandomLines {
 public:
  // A line of up to `max_length` characters from `alphabet`, `head` in front.
  std::string Line(std::string_view head, std::string_view alphabet, std::size_t max_length) {
    std::string line(head);
    // The drawn length counts `head` too, so a draw no longer than `head` gives `head` alone.
    const std::size_t length = random_() % (max_length + 1);
    while (line.size() < length) line += alphabet[random_() % alphabet.size()];
    return line;
  }

 private:
  // The seed is fixed, so each run draws the same lines and a failure can be repeated.
  std::mt19937 random_{20260315};
};

template <std::size_t N, char... Delimiters>
void ExpectWordAsWordAt(std::string_view line) {
  // The set has no closing zero byte, so its length must be passed.
  const std::string_view set(kDelimiterSet<Delimiters...>, sizeof...(Delimiters));
  EXPECT_EQ((WordOf<N, Delimiters...>(line)), WordAt(N, line, set))
      << "word " << N << " of [" << set << "]";
}

// The sequence counts from 0 and words from 1, hence N + 1.
template <char... Delimiters, std::size_t... N>
void ExpectWordsAsWordAt(std::string_view line, std::index_sequence<N...>) {
  (ExpectWordAsWordAt<N + 1, Delimiters...>(line), ...);
}

TEST(LogFields, WordsAreTheWordsWordAtFinds) {
  RandomLines lines;
  for (int round = 0; round < 3000; ++round) {
    // Lengths run past 80 so that the branch of WordOf that hands long lines to WordAt is taken
    // too.
    const std::string line = lines.Line("", " !-(/aZ09.:", 100);
    SCOPED_TRACE(line);
    const auto six = std::make_index_sequence<6>();
    ExpectWordsAsWordAt<' '>(line, six);
    ExpectWordsAsWordAt<' ', '!'>(line, six);
    ExpectWordsAsWordAt<' ', '!', '-'>(line, six);
    ExpectWordsAsWordAt<' ', '('>(line, six);
    ExpectWordsAsWordAt<' ', '(', '/'>(line, six);
  }
}

TEST(LogFields, ConfLineFieldsReadAsParseLongAndTrimBlanksRead) {
  RandomLines lines;
  for (int round = 0; round < 3000; ++round) {
    // Tag columns, then number columns of digits, blanks, signs, '$' and letters.
    std::string line = lines.Line("#    Conf: ", "AB_ ", 36);
    // Blanks up to column 36 keep the number characters from sliding into the tag. The line then
    // ends anywhere from column 36 to 80, so fields are also read cut short or absent.
    line.resize(36, ' ');
    line += lines.Line("", "0123456789     +-$xF", 44);
    SCOPED_TRACE(line);
    EXPECT_EQ(ConfTag(line), TrimBlanks(Columns(line, 12, 36)));
    EXPECT_EQ((FieldNumber<46, 51>(line)), LogNumber(Columns(line, 46, 51)));
    EXPECT_EQ((FieldNumber<63, 68>(line)), LogNumber(Columns(line, 63, 68)));
    EXPECT_EQ((FieldNumber<49, 52>(line)), LogNumber(Columns(line, 49, 52)));
    EXPECT_EQ((FieldNumber<63, 66>(line)), LogNumber(Columns(line, 63, 66)));
  }
}

TEST(LogFields, NumbersAndRatesReadAsParseLongAndParseRealRead) {
  RandomLines lines;
  for (int round = 0; round < 5000; ++round) {
    constexpr std::string_view kAlphabets[] = {"0123456789 ", "0123456789 .", "0123456789 .+-$x"};
    const std::string field = lines.Line("", kAlphabets[round % 3], 20);
    SCOPED_TRACE("[" + field + "]");
    const Parsed<int32_t> whole = ParseLong(field);
    EXPECT_EQ(LogNumber(field), whole.ok ? whole.value : 0);
    const Parsed<double> rate = ParseReal(field);
    EXPECT_EQ(LogRate(field), rate.ok ? rate.value : 0);
  }
}

TEST(LogFields, QuickMailForReadsTheAddressAndCountOfThePlainLine) {
  RandomLines lines;
  int quick = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string line = lines.Line("+  Packed mail for ", "1:2/3. (0123456789x", 60);
    SCOPED_TRACE(line);
    std::string_view address;
    int32_t bytes = 0;
    // PlainMailForStart must come first: QuickMailFor takes it for granted that "for" ends at
    // column 18.
    if (!PlainMailForStart(line) || !QuickMailFor(line, address, bytes)) continue;
    ++quick;
    EXPECT_EQ(address, WordAt(5, line, " "));
    // A quick count ends within the eight bytes read, so it has at most 7 and the cut to 10 leaves
    // it whole.
    EXPECT_EQ(bytes, LogNumber(FirstBytes(WordAt(6, line, " ("), 10)));
  }
  // Without this, a reader that turned down every line would pass.
  EXPECT_GT(quick, 200);  // the plain form was tried often enough
}

}  // namespace
}  // namespace tallix
