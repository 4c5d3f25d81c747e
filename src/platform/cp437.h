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

// The bytes of the frames and meters the reports, the error box and the screen draw.
namespace cp437 {

// Single lines.
inline constexpr char kHorizontal = '\xC4';   // ─
inline constexpr char kVertical = '\xB3';     // │
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘

// Double lines.
inline constexpr char kDoubleHorizontal = '\xCD';  // ═
inline constexpr char kDoubleVertical = '\xBA';    // ║

// A double rule meeting single sides.
inline constexpr char kTopLeftDoubleRule = '\xD5';      // ╒
inline constexpr char kTopRightDoubleRule = '\xB8';     // ╕
inline constexpr char kBottomLeftDoubleRule = '\xD4';   // ╘
inline constexpr char kBottomRightDoubleRule = '\xBE';  // ╛
inline constexpr char kLeftTeeDoubleRule = '\xC6';      // ╞
inline constexpr char kRightTeeDoubleRule = '\xB5';     // ╡

// Double sides meeting a single rule.
inline constexpr char kTopLeftDoubleSide = '\xD6';      // ╓
inline constexpr char kTopRightDoubleSide = '\xB7';     // ╖
inline constexpr char kBottomLeftDoubleSide = '\xD3';   // ╙
inline constexpr char kBottomRightDoubleSide = '\xBD';  // ╜

// The empty and the filled part of a meter.
inline constexpr char kLightShade = '\xB0';  // ░
inline constexpr char kFullBlock = '\xDB';   // █

}  // namespace cp437

}  // namespace tallix
