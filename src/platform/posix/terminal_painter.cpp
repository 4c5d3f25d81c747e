/*
 * Brings a terminal from the picture last sent to it to a new one, with as few bytes as the
 * differences need. Paint compares each visible cell with shown_; for one that differs it moves
 * the cursor unless it already stands there, sends the colours unless they are in force, then the
 * glyph, and records the cell. This holds only if all that is appended to `out` reaches the
 * terminal in order. After foreign output or a resize, Invalidate has to come before the next
 * Paint.
 */
#include "platform/posix/terminal_painter.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"

namespace tallix {

namespace {

// CGA colour numbers (blue is 1, red 4) as ANSI ones (red is 1, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int value, std::string& out) { out += std::to_string(value); }

void MoveTo(int row, int column, std::string& out) {
  out += "\x1b[";
  AppendNumber(row, out);
  out += ';';
  AppendNumber(column, out);
  out += 'H';
}

}  // namespace

// The leading 0 resets everything, so no bold, blink or reverse is left from the attribute before.
// In colour, 0x1E (bright 6 on 1) gives 90 + 3 and 40 + 4: "\x1b[0;93;44m".
std::string TerminalPainter::AttributeSequence(uint8_t attribute) const {
  const int foreground = attribute & 0x07;
  const bool bright = (attribute & 0x08) != 0;
  const int background = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  std::string sequence = "\x1b[0";
  if (monochrome_) {
    // The monochrome adapter's reading: black on black (a shadow) dim, a light background
    // reverse video, bright bold, foreground 1 on black underlined.
    if (foreground == 0 && background == 0) {
      sequence += ";2";
    } else {
      // 0x70 and 0x10 come out reversed; 0x17, light text on a dark ground, stays plain.
      if (background == 7 || (background != 0 && foreground == 0)) sequence += ";7";
      if (bright) sequence += ";1";
      if (foreground == 1 && background == 0) sequence += ";4";
    }
  } else {
    sequence += ';';
    AppendNumber((bright ? 90 : 30) + kAnsiColour[foreground], sequence);
    sequence += ';';
    AppendNumber(40 + kAnsiColour[background], sequence);
  }
  if (blink) sequence += ";5";
  sequence += 'm';
  return sequence;
}

void TerminalPainter::Paint(const Screen& screen, int rows, int columns, std::string& out) {
  const ScreenImage& image = screen.Image();
  const int shown_rows = std::clamp(rows, 0, kScreenRows);
  const int shown_columns = std::clamp(columns, 0, kScreenColumns);
  const bool everything = !valid_;
  if (everything) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    // No uint8_t equals -1, so the first cell sent always brings its colours along.
    attribute_in_force_ = -1;
  }
  int at_row = 0;  // where the terminal's cursor stands, 0 when not known
  int at_column = 0;
  bool changed = everything;
  for (int row = 1; row <= shown_rows; ++row) {
    for (int column = 1; column <= shown_columns; ++column) {
      const std::size_t index =
          static_cast<std::size_t>(row - 1) * kScreenColumns + static_cast<std::size_t>(column - 1);
      const Cell& cell = image.cells[index];
      if (!everything && cell == shown_.cells[index]) continue;
      changed = true;
      // Neighbouring changes share one move: for columns 5 to 7 only column 5 needs it.
      if (row != at_row || column != at_column) MoveTo(row, column, out);
      if (cell.attribute != attribute_in_force_) {
        out += AttributeSequence(cell.attribute);
        attribute_in_force_ = cell.attribute;
      }
      const char glyph = static_cast<char>(cell.glyph);
      AppendCp437AsUtf8(std::string_view(&glyph, 1), out);
      shown_.cells[index] = cell;
      at_row = row;
      // Line wrap is off: after the last column the cursor stays on it.
      at_column = column < shown_columns ? column + 1 : 0;
    }
  }
  const Cursor& cursor = image.cursor;
  // Drawing cells drags the terminal's cursor along, so any changed cell means placing it again,
  // even when the model's cursor has not moved.
  if (!cursor.hidden && cursor.row <= shown_rows && cursor.column <= shown_columns &&
      (changed || !(cursor == shown_.cursor))) {
    MoveTo(cursor.row, cursor.column, out);
  }
  shown_.cursor = cursor;
  valid_ = true;
}

}  // namespace tallix
