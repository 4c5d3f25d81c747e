#pragma once
// Framed windows over the screen model. While a window is current, line output goes into its
// interior and scrolls there; without one it goes onto the whole screen. Erasing a window brings
// back what was beneath it and the cursor as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace tallix {

// A framed window. Columns and rows are 1-based and give the interior; the frame stands on the
// cells around it, the drop shadow two columns to the right and one row below the frame.
struct WindowSpec {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  uint8_t text_attribute = 0x07;
  uint8_t frame_attribute = 0x07;
  uint8_t shadow_attribute = 0x08;
  uint8_t title_attribute = 0x07;
  std::string_view title;
};

// Status of a window whose frame does not fit on the screen.
inline constexpr int kWindowOffScreen = 8;

class Windows {
 public:
  explicit Windows(Screen& screen) : screen_(screen) {}

  // Draws the window (frame, title, shadow, cleared interior) and makes it current, with the
  // cursor at its top left; returns 0, or kWindowOffScreen when it does not fit.
  int Open(const WindowSpec& layout);
  // Erases the current window; nothing when there is none.
  void Close();
  // Forgets every window without touching the screen (the screen is being left).
  void Reset() { open_.clear(); }
  [[nodiscard]] bool AnyOpen() const { return !open_.empty(); }

  // Line output at the cursor; every byte takes a cell, a full row runs on into the next.
  void Write(std::string_view text);
  // Ends the line: the cursor goes to the start of the next row, scrolling at the bottom.
  void EndLine();
  // Blanks the current interior and puts the cursor at its top left.
  void ClearInterior();

 private:
  struct Area {
    int top, left, bottom, right;
    uint8_t attribute;
  };
  struct OpenWindow {
    WindowSpec layout;
    std::string title;
    ScreenImage beneath;
  };
  [[nodiscard]] Area Current() const;
  void NextRow(const Area& area);

  Screen& screen_;
  std::vector<OpenWindow> open_;
  // A row filled to its last cell runs on only when the next byte comes.
  bool at_row_end_ = false;
};

}  // namespace tallix
