#pragma once
// The fields of a log line: the prefix test, columns, words and numbers, each read as the text
// layer reads them (WordAt, ParseLong, ParseReal), most of them without a branch per byte.

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/text.h"
#include "platform/bytes.h"

namespace tallix {

// A log line keeps at most this many characters; the rest of a longer line is skipped.
constexpr std::size_t kLogLineLength = 80;

// True when `line` holds `prefix` exactly (case-sensitive) from the 1-based `column` on; a line
// too short to hold it fails.
inline bool HasPrefixAt(std::string_view prefix, std::string_view line, int column) {
  if (column < 1) return false;
  const std::size_t start = std::size_t(column - 1);
  if (line.size() < start + prefix.size()) return false;
  if (prefix.empty()) return true;
  // The first byte settles almost every line of a log.
  return line[start] == prefix[0] &&
         std::memcmp(line.data() + start + 1, prefix.data() + 1, prefix.size() - 1) == 0;
}

// Columns first..last (1-based) of a line, as much of them as the line holds.
inline std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// The first `length` bytes of `text`, or all of it when it is shorter.
inline std::string_view FirstBytes(std::string_view text, std::size_t length) {
  return text.substr(0, std::min(text.size(), length));
}

// Whether `text` is one whole number as std::from_chars reads it, into `value`.
template <typename Number>
bool ReadsWhole(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A number field that does not read as a clean number counts as 0. The usual field, digits
// between blanks, is read at once; anything else the way ParseLong reads it.
inline int32_t LogNumber(std::string_view field) {
  int32_t value = 0;
  if (ReadsWhole(TrimBlanks(field), value)) return value;
  const Parsed<int32_t> number = ParseLong(field);
  return number.ok ? number.value : 0;
}

// A rate that does not read counts as 0. The usual rate, a plain decimal of at most 15 digits,
// is read as two whole numbers: its digits and the power of ten are exact doubles, so one
// division rounds as ParseReal does. Anything else is read by ParseReal.
inline double LogRate(std::string_view field) {
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const std::string_view text = TrimBlanks(field);
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  uint64_t whole_value = 0;
  uint64_t fraction_value = 0;
  if (whole.size() + fraction.size() <= 15 && ReadsWhole(whole, whole_value) &&
      (point == text.size() || ReadsWhole(fraction, fraction_value))) {
    const double scale = kPowersOfTen[fraction.size()];
    return static_cast<double>(whole_value * static_cast<uint64_t>(scale) + fraction_value) / scale;
  }
  const Parsed<double> number = ParseReal(field);
  return number.ok ? number.value : 0;
}

// ---- Lines read eight or sixteen bytes at a time --------------------------------------------
//
// "mail for" and "#    Conf:" lines are most of a log. Their words and number fields are found
// from bit masks over eight or sixteen bytes at once instead of a branch per byte, so the time
// per line does not depend on how long the address, the tag or the number is. Whatever does not
// have the plain form (a sign, a '(' inside a word, a very long word) takes the general way
// above. Only bytes of the line are read.

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

constexpr uint64_t Repeated(char c) { return kOnes * static_cast<uint8_t>(c); }

// The bytes of a line shorter than a word, `filler` after them.
[[gnu::noinline]] inline uint64_t BytesOfShortLine(std::string_view line, std::size_t at,
                                                   char filler) {
  uint64_t word = Repeated(filler);
  for (std::size_t i = 0; at + i < line.size() && i < 8; ++i) {
    word &= ~(uint64_t{0xFF} << (8 * i));
    word |= uint64_t{static_cast<uint8_t>(line[at + i])} << (8 * i);
  }
  return word;
}

// The 8 bytes of `line` from `at` on; places past the end of the line hold `filler`. Only bytes
// of the line are read.
[[gnu::always_inline]] inline uint64_t BytesFrom(std::string_view line, std::size_t at,
                                                 char filler) {
  const std::size_t size = line.size();
  if (at + 8 <= size) [[likely]]
    return LoadWord(line.data() + at);
  if (size < 8) return BytesOfShortLine(line, at, filler);
  if (at >= size) return Repeated(filler);
  // The line's last eight bytes, moved down.
  const std::size_t shift = 8 * (at + 8 - size);
  return (LoadWord(line.data() + size - 8) >> shift) | (Repeated(filler) << (64 - shift));
}

// The high bit of every byte of `word` that is `c`, and no other bit.
inline uint64_t BytesThatAre(uint64_t word, char c) {
  const uint64_t x = word ^ Repeated(c);
  return ~(((x & ~kHighBits) + ~kHighBits) | x | ~kHighBits);
}

// The high bits of the eight bytes gathered into bits 0..7, byte 0 in bit 0.
inline uint32_t ByteBits(uint64_t high_bits) {
  return static_cast<uint32_t>(((high_bits >> 7) * 0x0102040810204080u) >> 56);
}

// The 16 bytes of `line` from `at` on; places past the end of the line hold blanks.
[[gnu::noinline]] inline Bytes16 Bytes16AtEndOf(std::string_view line, std::size_t at) {
  uint64_t words[2] = {BytesFrom(line, at, ' '), BytesFrom(line, at + 8, ' ')};
  if constexpr (std::endian::native == std::endian::big) {
    words[0] = __builtin_bswap64(words[0]);
    words[1] = __builtin_bswap64(words[1]);
  }
  Bytes16 v;
  std::memcpy(&v, words, sizeof v);
  return v;
}

[[gnu::always_inline]] inline Bytes16 Bytes16From(std::string_view line, std::size_t at) {
  if (at + 16 <= line.size()) [[likely]]
    return Load16(line.data() + at);
  return Bytes16AtEndOf(line, at);
}

// Bit i set when byte at + i of the line is one of `Bytes`, or lies past the line's end. Near
// the end of a line the sixteen bytes that end with it are read and their bits moved down.
template <char... Bytes>
[[gnu::always_inline]] inline uint32_t MatchBits16(std::string_view line, std::size_t at) {
  const std::size_t size = line.size();
  if (at + 16 <= size) [[likely]] {
    const Bytes16 v = Load16(line.data() + at);
    return BitsOf(((v == Bytes) | ...));
  }
  if (at >= size) return 0xFFFFu;
  const std::size_t count = size - at;  // bytes of the line among the sixteen
  const uint32_t past_end = (0xFFFFu << count) & 0xFFFFu;
  if (size >= 16) {
    const Bytes16 v = Load16(line.data() + size - 16);
    return (BitsOf(((v == Bytes) | ...)) >> (16 - count)) | past_end;
  }
  const Bytes16 v = Bytes16AtEndOf(line, at);
  return (BitsOf(((v == Bytes) | ...)) & ~past_end) | past_end;
}

// Bit i set when byte at + i of the line is not a blank (past its end: a blank).
[[gnu::always_inline]] inline uint32_t FilledBytes16(std::string_view line, std::size_t at) {
  return ~MatchBits16<' '>(line, at) & 0xFFFFu;
}

// The value of eight decimal digits, the most significant in the low byte, all at once.
inline int32_t EightDigitsValue(uint64_t digits) {
  uint64_t v = digits - Repeated('0');
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32)))) >>
      32;
  return static_cast<int32_t>(v);
}

// True when no byte of `digits` lies outside '0'..'9'. A byte outside sets its high bit in one
// of the two (a carry or borrow it passes on only makes more bytes fail).
inline bool AllDigits(uint64_t digits) {
  return (((digits + Repeated(0x46)) | (digits - Repeated('0'))) & kHighBits) == 0;
}

// The value of the `count` (1..8) decimal digits in the low bytes of `bytes`; false when one of
// them is not a digit.
[[gnu::always_inline]] inline bool DigitsValue(uint64_t bytes, std::size_t count, int32_t& value) {
  const uint64_t keep = count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
  const uint64_t digits = (bytes & keep) | (Repeated('0') & ~keep);
  if (!AllDigits(digits)) return false;
  // Most significant digit in the low byte, leading zeros below it.
  value = EightDigitsValue(count >= 8 ? digits
                                      : digits << (8 * (8 - count)) | Repeated('0') >> (8 * count));
  return true;
}

// A number field of columns first..last (at most 8 of them), read as LogNumber reads it:
// blanks, one run of digits and blanks are read from masks, anything else by LogNumber.
[[gnu::noinline]] inline int32_t AnyFieldNumber(std::string_view line, std::size_t first,
                                                std::size_t last) {
  const std::string_view field = Columns(line, first, last);
  const std::size_t width = field.size();
  const uint64_t keep = width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
  const uint64_t bytes = (BytesFrom(line, first - 1, ' ') & keep) | (Repeated(' ') & ~keep);
  const uint64_t filled = ~BytesThatAre(bytes, ' ') & kHighBits;
  if (filled != 0) {
    // Blanks, then one run of digits, then blanks.
    const auto from = static_cast<std::size_t>(std::countr_zero(filled)) / 8;
    const auto to = static_cast<std::size_t>(63 - std::countl_zero(filled)) / 8;
    const std::size_t count = to - from + 1;
    const uint64_t run = (count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1)
                         << (8 * from);
    int32_t value = 0;
    if ((filled & run) == (kHighBits & run) && DigitsValue(bytes >> (8 * from), count, value)) {
      return value;
    }
  }
  return LogNumber(field);
}

// The same for a field at fixed columns. The usual field, blanks and then digits up to its
// last column, is read from the word that ends with the field: its blanks read as leading
// zeros, and so do the columns in front of it.
template <std::size_t First, std::size_t Last>
int32_t FieldNumber(std::string_view line) {
  static_assert(First >= 1 && First <= Last && Last - First < 8 && Last >= 8);
  constexpr std::size_t kWidth = Last - First + 1;
  if (line.size() >= Last) [[likely]] {
    const uint64_t word = LoadWord(line.data() + Last - 8);  // the field in its top bytes
    constexpr uint64_t kInFront = kWidth == 8 ? 0 : ~uint64_t{0} >> (8 * kWidth);
    const uint64_t blanks = BytesThatAre(word, ' ') | (kHighBits & kInFront);
    const uint64_t digits = (word & ~kInFront) | (Repeated('0') & kInFront) | (blanks >> 3);
    const uint64_t leading = (blanks >> 7) * 0xFF;  // 0xFF in each byte read as a zero
    if ((leading & (leading + 1)) == 0 && AllDigits(digits)) return EightDigitsValue(digits);
  }
  return AnyFieldNumber(line, First, Last);
}

// The tag of a "#    Conf:" line: columns 12 to 36 with the blanks on both ends removed.
// Columns past the end of the line read as blanks, so a short line needs no other way.
[[gnu::always_inline]] inline std::string_view ConfTag(std::string_view line) {
  const uint32_t filled =
      (FilledBytes16(line, 11) | FilledBytes16(line, 27) << 16) & ((uint32_t{1} << 25) - 1);
  if (filled == 0) return {};
  const auto from = static_cast<std::size_t>(std::countr_zero(filled));
  const auto to = static_cast<std::size_t>(31 - std::countl_zero(filled));
  return line.substr(11 + from, to - from + 1);
}

// Columns 1 to 10 of a "mail for" line hold two blank words and end in a blank, and nothing up
// to the end of "for" is a '(': the tosser's "+  Packed mail for". Then the 5th blank word is
// the first word after "for", and no '(' splits the words before it.
inline bool PlainMailForStart(std::string_view line) {
  if (line.size() < 20 || line[18] != ' ') return false;
  const Bytes16 start = Bytes16From(line, 0);
  const uint32_t filled = ~BitsOf(start == ' ') & 0x3FF;
  const uint32_t starts = filled & ~(filled << 1);
  const uint32_t after_first = starts & (starts - 1);
  const bool two_words = after_first != 0 && (after_first & (after_first - 1)) == 0;
  return two_words && (filled & 0x200) == 0 && BitsOf(start == '(') == 0;
}

// The first 19 bytes of the last line found plain, as three words: the lines of one packing run
// start alike, so most are told by three compares.
struct MailForStart {
  uint64_t words[3] = {};
  bool known = false;

  // The line starts as the last plain one did (so it has "mail for" at column 11 too).
  [[nodiscard]] bool Repeats(std::string_view line) const {
    return known && line.size() >= 20 &&
           ((LoadWord(line.data()) ^ words[0]) | (LoadWord(line.data() + 8) ^ words[1]) |
            (LoadWord(line.data() + 11) ^ words[2])) == 0;
  }

  // For a line with "mail for" at column 11.
  bool IsPlain(std::string_view line) {
    if (line.size() < 20) return false;
    const uint64_t a = LoadWord(line.data());
    const uint64_t b = LoadWord(line.data() + 8);
    const uint64_t c = LoadWord(line.data() + 11);
    if (known && ((a ^ words[0]) | (b ^ words[1]) | (c ^ words[2])) == 0) return true;
    if (!PlainMailForStart(line)) return false;
    words[0] = a;
    words[1] = b;
    words[2] = c;
    known = true;
    return true;
  }
};

// The address (5th blank word) and the byte count (word 6 with blank and '(' as separators) of a
// plain "mail for" line, read in place; false when the line needs the general way.
inline bool QuickMailFor(std::string_view line, std::string_view& address, int32_t& bytes) {
  constexpr std::size_t kAfterFor = 19;
  const uint32_t filled = FilledBytes16(line, kAfterFor);
  if (filled == 0) return false;
  const auto from = static_cast<std::size_t>(std::countr_zero(filled));
  const auto to = static_cast<std::size_t>(std::countr_zero(~filled >> from)) + from;
  if (to >= 16) return false;  // a long address: the general way
  if ((MatchBits16<'('>(line, kAfterFor) & ((uint32_t{1} << to) - 1)) != 0) return false;
  address = line.substr(kAfterFor + from, to - from);

  // The count: after the address, past blanks and '(', up to the next blank or '('.
  const std::size_t after = kAfterFor + to;
  const uint64_t rest = BytesFrom(line, after, ' ');
  const uint32_t word = ByteBits(~(BytesThatAre(rest, ' ') | BytesThatAre(rest, '(')) & kHighBits);
  if (word == 0) return false;
  const auto first = static_cast<std::size_t>(std::countr_zero(word));
  const auto end = static_cast<std::size_t>(std::countr_zero(~word >> first)) + first;
  if (end >= 8) return false;  // runs on past these bytes: the general way
  if (!DigitsValue(rest >> (8 * first), end - first, bytes)) {
    bytes = LogNumber(line.substr(after + first, end - first));
  }
  return true;
}

// ---- Words ---------------------------------------------------------------------------------

template <char... Delimiters>
constexpr char kDelimiterSet[] = {Delimiters...};

// The delimiters of a log line (at most 80 bytes) as bit masks made sixteen bytes at a time:
// bit i for byte i, set for a delimiter or a byte past the end of the text.
template <char... Delimiters>
struct DelimiterBits {
  static_assert(((Delimiters == ' ') || ...), "the blank pads the masks");
  static_assert(kLogLineLength <= 80, "a line's masks are two words");

  explicit DelimiterBits(std::string_view text) {
    for (std::size_t k = 0; k < 4; ++k) {
      gaps[0] |= uint64_t{MatchBits16<Delimiters...>(text, 16 * k)} << (16 * k);
    }
    gaps[1] |= MatchBits16<Delimiters...>(text, 64);
  }
  // The first byte from `from` on that is a delimiter (`flip` 0) or is not one (`flip` ~0).
  [[nodiscard]] std::size_t Next(std::size_t from, uint64_t flip) const {
    if (from < 64) {
      const uint64_t bits = (gaps[0] ^ flip) >> from;
      if (bits != 0) return from + static_cast<std::size_t>(std::countr_zero(bits));
      from = 64;
    }
    const uint64_t bits = (gaps[1] ^ flip) >> (from - 64);
    return bits != 0 ? from + static_cast<std::size_t>(std::countr_zero(bits)) : 128;
  }

  uint64_t gaps[2] = {0, ~uint64_t{0} << 16};  // bytes 0..63, then 64..127
};

// Word N of `text` between the delimiter bytes `Delimiters`, counted as WordAt counts words
// (empty when the text has fewer), found from the masks without a branch per byte.
template <std::size_t N, char... Delimiters>
std::string_view WordOf(std::string_view text) {
  if (text.size() > kLogLineLength) [[unlikely]] {
    return WordAt(N, text, std::string_view(kDelimiterSet<Delimiters...>, sizeof...(Delimiters)));
  }
  const DelimiterBits<Delimiters...> bits(text);
  std::size_t i = 0;
  for (std::size_t n = 1;; ++n) {
    const std::size_t start = bits.Next(i, ~uint64_t{0});
    if (start >= text.size()) return {};
    i = std::min(bits.Next(start, 0), text.size());
    if (n == N) return text.substr(start, i - start);
  }
}

template <std::size_t N>
std::string_view BlankWord(std::string_view text) {
  return WordOf<N, ' '>(text);
}

// Word 6 of a "mail for" line with blank and '(' as separators. While no '(' stands in the
// first five blank words, those are its first five words too, so the search goes on from the
// end of the 5th (`address_word`, a view into `line`).
inline std::string_view MailForBytesWord(std::string_view line, std::string_view address_word) {
  if (address_word.empty()) return WordOf<6, ' ', '('>(line);
  const std::size_t end =
      static_cast<std::size_t>(address_word.data() - line.data()) + address_word.size();
  if (line.substr(0, end).find('(') != std::string_view::npos) {
    return WordOf<6, ' ', '('>(line);
  }
  return WordOf<1, ' ', '('>(line.substr(end));
}

// Whether the N-th blank word is `word`.
template <std::size_t N>
bool BlankWordIs(std::string_view line, std::string_view word) {
  return BlankWord<N>(line) == word;
}

}  // namespace tallix
