#pragma once
// Code page 437 as the screen shows it: every byte is a glyph, control bytes included, so no
// text from a log can reach the terminal as a control sequence.

#include <string>
#include <string_view>

namespace tallix {

// The character a CP437 byte shows (0 shows as a blank).
char32_t Cp437Glyph(unsigned char byte);

// Appends `text` to `out` as UTF-8, one glyph per byte.
void AppendCp437AsUtf8(std::string_view text, std::string& out);

}  // namespace tallix
