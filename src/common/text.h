#pragma once
// Numbers through pictures, padding, trimming, words and upper case: the pieces every report
// line, display file and screen field is built from. Texts are CP437 bytes; every result is cut
// to 255 characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

constexpr std::size_t kMaxText = 255;

// `text` cut to kMaxText characters.
std::string CutToMaxText(std::string text);

// Numbers.
std::string FormatNumber(std::string_view mask, int64_t value);
std::string FormatReal(std::string_view mask, double value);

// A number picture read once, for a writer that puts many numbers through the same mask: its
// number field runs from the first "#" or "," to the end, one digit for each "#".
struct NumberPicture {
  constexpr explicit NumberPicture(std::string_view picture_mask) : mask(picture_mask) {
    start = mask.find_first_of("#,");
    if (start == std::string_view::npos) start = mask.size();
    for (std::size_t i = start; i < mask.size(); ++i) places += mask[i] == '#' ? 1 : 0;
  }
  std::string_view mask;
  std::size_t start = 0;
  std::size_t places = 0;
};
// The bytes FormatNumber and FormatReal give, written at `out`, which has room for the whole
// mask; returns their count (the mask's length, cut to kMaxText).
std::size_t FormatNumberInto(char* out, const NumberPicture& picture, int64_t value);
std::size_t FormatRealInto(char* out, const NumberPicture& picture, double value);
std::string RealToText(double value, int width, int decimals);
std::string LongToText(int64_t value);

// What a number reader gives: the number read, or on failure the 1-based position of the first
// character that could not be read.
template <typename Number>
struct [[nodiscard]] Parsed {
  Number value{};
  bool ok = false;
};
Parsed<int16_t> ParseInt(std::string_view text);
Parsed<uint16_t> ParseWord(std::string_view text);
Parsed<int32_t> ParseLong(std::string_view text);
Parsed<double> ParseReal(std::string_view text);

// Layout (width and count 0..255).
std::string PadRight(std::string_view text, int width);
std::string PadRightWith(std::string_view text, char fill, int width);
std::string PadLeft(std::string_view text, int width);
std::string PadLeftWith(std::string_view text, char fill, int width);
std::string CenterText(std::string_view text, int width);
std::string RepeatChar(char fill, int count);

// Trimming: the results are views into the argument.
std::string_view TrimLeading(std::string_view text);  // codes <= 32 in front
std::string_view TrimWhite(std::string_view text);    // codes <= 32 at both ends
std::string_view TrimBlanks(std::string_view text);   // blanks (32) at both ends

// Words: maximal runs of characters not in `delimiters`, counted from 1.
class Words {
 public:
  Words(std::string_view text, std::string_view delimiters)
      : text_(text), delimiters_(delimiters) {}
  // The next word, a view into the text; empty when none is left.
  std::string_view Next();

 private:
  std::string_view text_;
  std::string_view delimiters_;
  std::size_t pos_ = 0;
};
int CountWords(std::string_view text, std::string_view delimiters);
// The n-th word, empty when n is 0 or there are fewer words. A view into `text`.
std::string_view WordAt(int n, std::string_view text, std::string_view delimiters);

// a..z and the code page 437 letters from 128 up to their capitals.
std::string UpperCase(std::string_view text);
char UpperCaseChar(char c);

// Text taken from the log, as an output file holds it: each control byte (0 to 31, and 127)
// becomes "?". Packet names come from the sending mailer and the files go to nodes and to
// callers' terminals, so no escape sequence or bell of a remote system's choosing reaches them.
void MaskControlBytes(char* bytes, std::size_t count);
std::string MaskControlBytes(std::string_view text);

}  // namespace tallix
