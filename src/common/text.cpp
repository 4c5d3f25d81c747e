#include "common/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/fixed_text.h"
#include "platform/ascii.h"

namespace tallix {
namespace {

std::string CutCopy(std::string_view text) { return std::string(text.substr(0, kMaxText)); }

std::size_t ClampCount(int count) {
  if (count <= 0) return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(count), kMaxText);
}

// The picture engine: `digits` are the decimal digits of the absolute value, most significant
// first, placed from the right into the mask's "#"; a separator stays while a digit is still to
// come to its left. Writes the whole mask at `out` and returns the length it is cut to.
std::size_t FormatDigits(char* out, const NumberPicture& picture, bool negative,
                         std::string_view digits) {
  // Masks are a few characters: plain loops, no library calls.
  const std::string_view mask = picture.mask;
  CopyShortText(out, mask.data(), mask.size());
  if (digits.size() > picture.places || (negative && digits.size() == picture.places)) {
    for (std::size_t i = picture.start; i < mask.size(); ++i) {
      if (out[i] == '#') out[i] = '*';
    }
  } else {
    std::size_t at = mask.size();
    for (std::size_t left = digits.size(); left > 0;) {
      if (out[--at] == '#') out[at] = digits[--left];
    }
    // A "#" is left for the sign: fewer digits than places.
    if (negative) out[--at] = '-';
    for (std::size_t i = picture.start; i < at; ++i) out[i] = ' ';
  }
  return std::min(mask.size(), kMaxText);
}

// The text of a number through its mask, cut to kMaxText.
template <typename Value>
std::string FormatText(std::string_view mask, Value value,
                       std::size_t (*format_into)(char*, const NumberPicture&, Value)) {
  std::string out(mask.size(), '\0');
  out.resize(format_into(out.data(), NumberPicture(mask), value));
  return out;
}

// Removes trailing blanks (code 32 only), as the number parsers see their text.
std::string_view DropTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a 32-bit integer: blanks around it, an optional sign, decimal digits or "$" and hex
// digits. On failure `position` is the 1-based place of the first unreadable character.
bool ReadInteger32(std::string_view text, int32_t& value, std::size_t& position) {
  text = DropTrailingBlanks(text);
  if (text.empty()) {
    position = 1;
    return false;
  }
  std::size_t i = text.find_first_not_of(' ');
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) {
    position = i + 1;
    return false;
  }
  // Hex reads the 32 bits as they stand; decimal must fit the signed range.
  const int base = hex ? 16 : 10;
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  const char* const digits = text.data() + i;
  const char* const end = text.data() + text.size();
  const auto in_range = [&](const char* last, uint64_t& magnitude) {
    const auto [stop, error] = std::from_chars(digits, last, magnitude, base);
    return error == std::errc() && stop == last && magnitude <= limit;
  };
  uint64_t magnitude = 0;
  if (!in_range(end, magnitude)) {
    // The first character that is not a digit, or the digit that takes the number past its
    // range, whichever comes first.
    std::size_t count = 1;
    while (in_range(digits + count, magnitude)) ++count;
    position = i + count;
    return false;
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

constexpr std::array<unsigned char, 38> kUpper437 = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // 80..87
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 88..8F
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // 90..97
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98..9F
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // A0..A5
};

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Delimiter sets are a few characters: a plain loop beats a library search per character.
bool IsIn(char c, std::string_view set) {
  for (const char member : set) {
    if (member == c) return true;
  }
  return false;
}

}  // namespace

std::string CutToMaxText(std::string text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

std::size_t FormatNumberInto(char* out, const NumberPicture& picture, int64_t value) {
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
  return FormatDigits(out, picture, negative, std::string_view(digits, result.ptr - digits));
}

std::size_t FormatRealInto(char* out, const NumberPicture& picture, double value) {
  const double whole = std::round(value);  // halves away from zero
  if (!std::isfinite(whole)) {
    std::memcpy(out, picture.mask.data(), picture.mask.size());
    std::replace(out, out + picture.mask.size(), '#', '*');
    return std::min(picture.mask.size(), kMaxText);
  }
  char digits[400];
  const double magnitude = std::fabs(whole);
  // A whole number within 64 bits has the same digits as an integer, which are far quicker to
  // write out than through the floating-point form.
  const auto result =
      magnitude < 0x1p63
          ? std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(magnitude))
          : std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, 0);
  return FormatDigits(out, picture, whole < 0, std::string_view(digits, result.ptr - digits));
}

std::string FormatNumber(std::string_view mask, int64_t value) {
  return FormatText<int64_t>(mask, value, FormatNumberInto);
}

std::string FormatReal(std::string_view mask, double value) {
  return FormatText<double>(mask, value, FormatRealInto);
}

std::string RealToText(double value, int width, int decimals) {
  const std::size_t places = ClampCount(decimals);
  std::string text;
  if (!std::isfinite(value)) {
    text = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  } else {
    // Print the exact binary value with at least one digit beyond the kept ones, so the tie rule
    // works on the true value rather than on printf's own rounding.
    int exponent = 0;
    std::frexp(value, &exponent);
    const int exact_places = std::max(0, 53 - exponent);
    const int precision = std::min(1100, std::max(static_cast<int>(places) + 1, exact_places));
    char buffer[1500];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, precision);
    const std::string_view exact(buffer, result.ptr - buffer);
    const std::size_t point = exact.find('.');
    // Integer digits followed by the kept decimals, without the point.
    std::string digits(exact.substr(0, point));
    digits.append(exact.substr(point + 1, places));
    if (exact[point + 1 + places] >= '5') {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(digits.begin(), '1');
      } else {
        ++digits[i - 1];
      }
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero) text.push_back('-');
    text.append(digits, 0, digits.size() - places);
    if (places > 0) {
      text.push_back('.');
      text.append(digits, digits.size() - places, places);
    }
  }
  const std::size_t w = ClampCount(width);
  if (text.size() < w) text.insert(0, w - text.size(), ' ');
  return CutToMaxText(std::move(text));
}

std::string LongToText(int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

Parsed<int32_t> ParseLong(std::string_view text) {
  Parsed<int32_t> parsed;
  std::size_t position = 0;
  parsed.ok = ReadInteger32(text, parsed.value, position);
  if (!parsed.ok) parsed.value = static_cast<int32_t>(position);
  return parsed;
}

Parsed<int16_t> ParseInt(std::string_view text) {
  const Parsed<int32_t> wide = ParseLong(text);
  return {static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(wide.value) & 0xFFFFu)),
          wide.ok};
}

Parsed<uint16_t> ParseWord(std::string_view text) {
  const Parsed<int32_t> wide = ParseLong(text);
  return {static_cast<uint16_t>(static_cast<uint32_t>(wide.value) & 0xFFFFu), wide.ok};
}

Parsed<double> ParseReal(std::string_view text) {
  text = DropTrailingBlanks(text);
  Parsed<double> parsed;
  const auto fail = [&parsed](std::size_t i) {
    parsed.value = static_cast<double>(i + 1);
    return parsed;
  };
  if (text.empty()) return fail(0);
  std::size_t i = text.find_first_not_of(' ');
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t number = i;
  if (i == text.size() || !IsDigit(text[i])) return fail(i);
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (i == text.size() || !IsDigit(text[i])) return fail(i);
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  if (i < text.size()) return fail(i);
  double magnitude = 0;
  const auto result = std::from_chars(text.data() + number, text.data() + text.size(), magnitude,
                                      std::chars_format::fixed);
  if (result.ec != std::errc()) return fail(number);
  return {negative ? -magnitude : magnitude, true};
}

std::string PadRightWith(std::string_view text, char fill, int width) {
  std::string out = CutCopy(text);
  const std::size_t w = ClampCount(width);
  if (out.size() < w) out.append(w - out.size(), fill);
  return out;
}

std::string PadRight(std::string_view text, int width) { return PadRightWith(text, ' ', width); }

std::string PadLeftWith(std::string_view text, char fill, int width) {
  std::string out = CutCopy(text);
  const std::size_t w = ClampCount(width);
  if (out.size() < w) out.insert(0, w - out.size(), fill);
  return out;
}

std::string PadLeft(std::string_view text, int width) { return PadLeftWith(text, ' ', width); }

std::string CenterText(std::string_view text, int width) {
  std::string out = CutCopy(text);
  const std::size_t w = ClampCount(width);
  if (out.size() < w) {
    const std::size_t before = (w - out.size()) / 2;
    out.insert(0, before, ' ');
    out.append(w - out.size(), ' ');
  }
  return out;
}

std::string RepeatChar(char fill, int count) { return std::string(ClampCount(count), fill); }

std::string_view TrimLeading(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsControlOrBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimWhite(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsControlOrBlank(text[end - 1])) --end;
  return TrimLeading(text.substr(0, end));
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return text.substr(text.size());
  const std::size_t first = text.find_first_not_of(' ');
  return text.substr(first, last + 1 - first);
}

std::string_view Words::Next() {
  while (pos_ < text_.size() && IsIn(text_[pos_], delimiters_)) ++pos_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsIn(text_[pos_], delimiters_)) ++pos_;
  return text_.substr(start, pos_ - start);
}

int CountWords(std::string_view text, std::string_view delimiters) {
  Words words(text, delimiters);
  int count = 0;
  while (!words.Next().empty()) ++count;
  return count;
}

std::string_view WordAt(int n, std::string_view text, std::string_view delimiters) {
  if (n <= 0) return {};
  Words words(text, delimiters);
  std::string_view word = words.Next();
  while (--n > 0 && !word.empty()) word = words.Next();
  return word;
}

char UpperCaseChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x80) return AsciiUpper(c);
  if (code >= 0x80 && code < 0x80 + kUpper437.size()) {
    return static_cast<char>(kUpper437[code - 0x80]);
  }
  return c;
}

std::string UpperCase(std::string_view text) {
  std::string out = CutCopy(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

void MaskControlBytes(char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto code = static_cast<unsigned char>(bytes[i]);
    if (code < 0x20 || code == 0x7F) bytes[i] = '?';
  }
}

std::string MaskControlBytes(std::string_view text) {
  std::string out(text);
  MaskControlBytes(out.data(), out.size());
  return out;
}

}  // namespace tallix
