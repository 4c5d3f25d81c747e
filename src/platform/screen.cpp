/*
 * Carries out the drawing operations on the cell array and its cursor, and decides from the
 * environment whether a terminal can show them and in colour. Cells lie row after row, so text is
 * a run of consecutive indices that passes into the next row by itself, while block operations are
 * clipped first and then go row by row. An operation that changes the image raises the version,
 * directly or through the one it ends with; one that lies wholly outside the screen returns before
 * that.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/environment.h"

namespace tallix {

namespace {

constexpr int kCells = kScreenRows * kScreenColumns;
// At returns a reference, so the blank for outside positions has to outlive the call.
const Cell kOutside{};

struct Span {
  int top, left, bottom, right;
  [[nodiscard]] bool empty() const { return top > bottom || left > right; }
};

// A block wholly off the screen comes out inverted, which empty() detects: rows 26 to 30 become 26
// to 25.
Span Clip(int top, int left, int bottom, int right) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, kScreenRows),
          std::min(right, kScreenColumns)};
}

}  // namespace

const Cell& Screen::At(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return kOutside;
  return image_.cells[Index(row, column)];
}

std::string Screen::Text(int row, int column, int count) const {
  std::string text;
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return text;
  const int at = Index(row, column);
  // Stops at the last cell: from row 25, column 79 the index is 1998, so at most two characters
  // come back.
  for (int i = at; i < std::min(at + count, kCells); ++i) {
    text += static_cast<char>(image_.cells[i].glyph);
  }
  return text;
}

void Screen::WriteAt(int row, int column, std::string_view text, uint8_t attribute) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  const int at = Index(row, column);
  const int count = std::min(static_cast<int>(text.size()), kCells - at);
  for (int i = 0; i < count; ++i) {
    image_.cells[at + i] = Cell{static_cast<uint8_t>(text[i]), attribute};
  }
  ++version_;
}

void Screen::WriteTemplate(int row, int column, std::string_view text,
                           const TemplateAttributes& attributes) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  int at = Index(row, column);
  uint8_t attribute = attributes[0];
  int switched_by = 0;  // the control character in force, 0 for none
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 1 || byte == 2) {
      // The same character again switches off, the other one switches straight over. Nothing is
      // stacked: after 2 then 1, a further 1 leads to attributes[0], not back to attributes[2].
      switched_by = switched_by == byte ? 0 : byte;
      attribute = attributes[switched_by];
      continue;
    }
    if (at >= kCells) break;
    image_.cells[at++] = Cell{byte, attribute};
  }
  ++version_;
}

void Screen::Fill(int top, int left, int bottom, int right, uint8_t glyph, uint8_t attribute) {
  const Span span = Clip(top, left, bottom, right);
  if (span.empty()) return;
  for (int row = span.top; row <= span.bottom; ++row) {
    std::fill_n(&image_.cells[Index(row, span.left)], span.right - span.left + 1,
                Cell{glyph, attribute});
  }
  ++version_;
}

void Screen::Shade(int top, int left, int bottom, int right, uint8_t attribute) {
  const Span span = Clip(top, left, bottom, right);
  if (span.empty()) return;
  for (int row = span.top; row <= span.bottom; ++row) {
    for (int column = span.left; column <= span.right; ++column) {
      image_.cells[Index(row, column)].attribute = attribute;
    }
  }
  ++version_;
}

void Screen::ScrollUp(int top, int left, int bottom, int right, uint8_t attribute) {
  const Span span = Clip(top, left, bottom, right);
  if (span.empty()) return;
  const int width = span.right - span.left + 1;
  // Going from the top down, each row is copied up before it is itself overwritten. A block of one
  // row skips the loop and is only blanked.
  for (int row = span.top; row < span.bottom; ++row) {
    std::copy_n(&image_.cells[Index(row + 1, span.left)], width,
                &image_.cells[Index(row, span.left)]);
  }
  // Fill also raises the version, which covers the rows copied above.
  Fill(span.bottom, span.left, span.bottom, span.right, ' ', attribute);
}

void Screen::Clear(uint8_t attribute) {
  image_.cells.fill(Cell{' ', attribute});
  // Raises the version for the cells too. A hidden cursor stays hidden.
  MoveCursor(1, 1);
}

void Screen::MoveCursor(int row, int column) {
  // Positions off the screen are pulled to the edge, not ignored as in the writes: (30, 99)
  // becomes (25, 80).
  image_.cursor.row = std::clamp(row, 1, kScreenRows);
  image_.cursor.column = std::clamp(column, 1, kScreenColumns);
  ++version_;
}

void Screen::HideCursor() {
  image_.cursor.hidden = true;
  ++version_;
}

void Screen::SetNormalCursor() {
  image_.cursor.hidden = false;
  ++version_;
}

void Screen::Restore(const ScreenImage& image) {
  image_ = image;
  // The version is not part of the image, so it goes up even when an older picture returns, and a
  // viewer notices.
  ++version_;
}

bool TermDrawsScreen(Environment& env) {
  const std::string term = env.Get("TERM").value_or("");
  return !term.empty() && term != "dumb";
}

bool ChoosesMonochrome(Environment& env) {
  // NO_COLOR counts when it holds anything, as the convention has it.
  if (!env.Get("NO_COLOR").value_or("").empty()) return true;
  if (!TermDrawsScreen(env)) return true;
  // Only a digit after "vt" counts below: vt100 is monochrome, while vte-256color keeps its
  // colours.
  const std::string term = env.Get("TERM").value_or("");
  if (term.ends_with("-mono") || term.ends_with("-m")) return true;
  // The DEC terminals of that name (vt52, vt100, vt220 ...) have no colours.
  return term.size() > 2 && term.starts_with("vt") && term[2] >= '0' && term[2] <= '9';
}

}  // namespace tallix
