#pragma once
// The 80 x 25 text screen as the program draws it: each cell a CP437 byte and a colour
// attribute (background in the high four bits, foreground in the low four), and a cursor.
// Every drawing operation acts on this model; a terminal only shows it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

class Environment;

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// Grey on black: a cleared screen.
inline constexpr uint8_t kNormalAttribute = 0x07;

struct Cell {
  uint8_t glyph = ' ';
  uint8_t attribute = kNormalAttribute;
  bool operator==(const Cell&) const = default;
};

struct Cursor {
  int row = 1;
  int column = 1;
  bool hidden = false;
  bool operator==(const Cursor&) const = default;
};

// The whole screen and its cursor, as saved and put back.
struct ScreenImage {
  std::array<Cell, static_cast<std::size_t>(kScreenRows) * kScreenColumns> cells{};
  Cursor cursor;
};

// The attributes a template row switches between: the first at its start, the second and
// third while control character 1 or 2 is in force.
using TemplateAttributes = std::array<uint8_t, 3>;

class Screen {
 public:
  // Rows and columns are 1-based. A cell outside the screen reads as a blank.
  [[nodiscard]] const Cell& At(int row, int column) const;
  // The characters of `count` cells from (row, column) on, running on as writes do.
  [[nodiscard]] std::string Text(int row, int column, int count) const;
  [[nodiscard]] const Cursor& CursorState() const { return image_.cursor; }
  [[nodiscard]] const ScreenImage& Image() const { return image_; }
  // Counts every change, so a viewer can tell whether there is anything new to show.
  [[nodiscard]] uint64_t Version() const { return version_; }

  // Writes `text` from (row, column) on in one attribute, running on into the next row at the
  // right edge; what would fall beyond the last cell is dropped. Every byte takes a cell, control
  // bytes too. The cursor stays.
  void WriteAt(int row, int column, std::string_view text, uint8_t attribute);
  // The same, starting in attributes[0]; control character 1 or 2 switches to attributes[1] or
  // attributes[2] and, met again, back to attributes[0]. The control characters take no cell.
  void WriteTemplate(int row, int column, std::string_view text,
                     const TemplateAttributes& attributes);
  // Every cell of rows top..bottom, columns left..right (clipped to the screen) set to `glyph`
  // in `attribute`.
  void Fill(int top, int left, int bottom, int right, uint8_t glyph, uint8_t attribute);
  // Only the attribute of those cells changes; their characters stay.
  void Shade(int top, int left, int bottom, int right, uint8_t attribute);
  // Rows top..bottom of columns left..right move up one row; the bottom row is blanked.
  void ScrollUp(int top, int left, int bottom, int right, uint8_t attribute);
  // Blanks in `attribute` everywhere, cursor at the top left.
  void Clear(uint8_t attribute = kNormalAttribute);

  void MoveCursor(int row, int column);
  void HideCursor();
  // The normal underline cursor, shown.
  void SetNormalCursor();

  [[nodiscard]] ScreenImage Save() const { return image_; }
  void Restore(const ScreenImage& image);

 private:
  static int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

  ScreenImage image_;
  uint64_t version_ = 0;
};

// Monochrome attributes are used when NO_COLOR holds a value, or when TERM names no terminal, a
// dumb one or one without colours.
bool ChoosesMonochrome(Environment& env);

// False when TERM is unset, empty or "dumb": such a terminal cannot address its cursor, so it
// gets the plain lines of a pipe.
bool TermDrawsScreen(Environment& env);

}  // namespace tallix
