/*
 * Draws framed windows on a Screen and keeps them as a stack, with line output going to the newest
 * one or, when none is open, to the whole screen. Opening a window saves the complete screen image
 * before drawing, and closing copies back only the cells the window covered, so windows have to
 * come off in the reverse order of opening. The cursor itself lives in the Screen; the one piece
 * of output state held here is at_row_end_, which puts off a wrap until another byte arrives.
 */
#include "platform/window.h"

#include <algorithm>

namespace tallix {

namespace {

constexpr uint8_t kTopLeft = 0xDA;      // ┌
constexpr uint8_t kTopRight = 0xBF;     // ┐
constexpr uint8_t kBottomLeft = 0xC0;   // └
constexpr uint8_t kBottomRight = 0xD9;  // ┘
constexpr uint8_t kAcross = 0xC4;       // ─
constexpr uint8_t kDown = 0xB3;         // │

// Cells the shadow takes to the right of the frame.
constexpr int kShadowWidth = 2;

}  // namespace

int Windows::Open(const WindowSpec& layout) {
  const int frame_left = layout.left - 1;
  const int frame_right = layout.right + 1;
  const int frame_top = layout.top - 1;
  const int frame_bottom = layout.bottom + 1;
  // The frame needs one cell on every side, so on 80 by 25 cells the interior has to lie within
  // columns 2 to 79 and rows 2 to 24. The shadow is left out of the test because it may be cut.
  // Nothing has been drawn or saved yet, so a refusal leaves no trace.
  if (layout.left > layout.right || layout.top > layout.bottom || frame_left < 1 || frame_top < 1 ||
      frame_right > kScreenColumns || frame_bottom > kScreenRows) {
    return kWindowOffScreen;
  }
  // The image must be taken before the first Fill, or Close would bring back parts of the frame.
  // The title is copied because the caller's view may not live as long as the window.
  OpenWindow window{layout, std::string(layout.title), screen_.Save()};
  window.layout.title = {};

  const uint8_t frame = layout.frame_attribute;
  screen_.Fill(frame_top, frame_left, frame_top, frame_right, kAcross, frame);
  screen_.Fill(frame_bottom, frame_left, frame_bottom, frame_right, kAcross, frame);
  screen_.Fill(layout.top, frame_left, layout.bottom, frame_left, kDown, frame);
  screen_.Fill(layout.top, frame_right, layout.bottom, frame_right, kDown, frame);
  // Corners come after the horizontal lines because those run the full frame width and fill the
  // corner cells too.
  screen_.Fill(frame_top, frame_left, frame_top, frame_left, kTopLeft, frame);
  screen_.Fill(frame_top, frame_right, frame_top, frame_right, kTopRight, frame);
  screen_.Fill(frame_bottom, frame_left, frame_bottom, frame_left, kBottomLeft, frame);
  screen_.Fill(frame_bottom, frame_right, frame_bottom, frame_right, kBottomRight, frame);
  screen_.Fill(layout.top, layout.left, layout.bottom, layout.right, ' ', layout.text_attribute);

  // The shadow darkens what lies beneath; the screen's edge cuts it.
  screen_.Shade(frame_top + 1, frame_right + 1, frame_bottom + 1, frame_right + kShadowWidth,
                layout.shadow_attribute);
  // Starts two columns in and stops under the frame's right edge, since the right-hand strip
  // already includes the corner. For a frame over columns 9 to 71 and rows 9 to 19, the strip is
  // columns 72 and 73, rows 10 to 20, and this row is 20, columns 11 to 71.
  screen_.Shade(frame_bottom + 1, frame_left + kShadowWidth, frame_bottom + 1, frame_right,
                layout.shadow_attribute);

  const int frame_width = frame_right - frame_left + 1;
  const std::string_view title =
      std::string_view(window.title).substr(0, static_cast<std::size_t>(frame_width - 2));
  if (!title.empty()) {
    // An odd remainder leaves the extra cell on the right: 26 characters in a 63-wide frame
    // starting at column 9 give 9 + 37 / 2 = 27, with 17 line cells before the title and 18 after
    // it.
    const int column = frame_left + (frame_width - static_cast<int>(title.size())) / 2;
    screen_.WriteAt(frame_top, column, title, layout.title_attribute);
  }

  open_.push_back(std::move(window));
  screen_.MoveCursor(layout.top, layout.left);
  at_row_end_ = false;
  return 0;
}

void Windows::Close() {
  if (open_.empty()) return;
  const OpenWindow window = std::move(open_.back());
  open_.pop_back();
  const WindowSpec& layout = window.layout;
  // Everything the window, its frame and its shadow covered comes back as it was.
  ScreenImage now = screen_.Save();
  // The rectangle spans frame and shadow, clipped like the shadow was; bottom + 2 is the shadow's
  // row. Cells outside it keep what is on the screen now.
  for (int row = layout.top - 1; row <= std::min(layout.bottom + 2, kScreenRows); ++row) {
    for (int column = layout.left - 1;
         column <= std::min(layout.right + 1 + kShadowWidth, kScreenColumns); ++column) {
      // Cells are stored row by row from 0 while rows and columns count from 1, so row 9, column 9
      // is 8 * 80 + 8 = 648.
      const int index = (row - 1) * kScreenColumns + (column - 1);
      now.cells[index] = window.beneath.cells[index];
    }
  }
  now.cursor = window.beneath.cursor;
  screen_.Restore(now);
  at_row_end_ = false;
}

Windows::Area Windows::Current() const {
  if (open_.empty()) return {1, 1, kScreenRows, kScreenColumns, kNormalAttribute};
  const WindowSpec& layout = open_.back().layout;
  return {layout.top, layout.left, layout.bottom, layout.right, layout.text_attribute};
}

void Windows::NextRow(const Area& area) {
  const Cursor& cursor = screen_.CursorState();
  if (cursor.row >= area.bottom) {
    screen_.ScrollUp(area.top, area.left, area.bottom, area.right, area.attribute);
    screen_.MoveCursor(area.bottom, area.left);
  } else {
    screen_.MoveCursor(cursor.row + 1, area.left);
  }
  at_row_end_ = false;
}

void Windows::Write(std::string_view text) {
  const Area area = Current();
  for (const char c : text) {
    // A wrap left pending by the previous byte is carried out here, possibly scrolling, so text
    // that exactly fills the bottom row does not scroll it away.
    if (at_row_end_) NextRow(area);
    const Cursor& cursor = screen_.CursorState();
    screen_.WriteAt(cursor.row, cursor.column, std::string_view(&c, 1), area.attribute);
    if (cursor.column >= area.right) {
      at_row_end_ = true;
    } else {
      screen_.MoveCursor(cursor.row, cursor.column + 1);
    }
  }
}

// NextRow also drops a pending wrap, so a full row followed by a line end moves down one row, not
// two.
void Windows::EndLine() { NextRow(Current()); }

void Windows::ClearInterior() {
  const Area area = Current();
  screen_.Fill(area.top, area.left, area.bottom, area.right, ' ', area.attribute);
  screen_.MoveCursor(area.top, area.left);
  at_row_end_ = false;
}

}  // namespace tallix
