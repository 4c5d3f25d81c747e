#pragma once
// The operator's console. Texts are code page 437 bytes; the console converts them where it
// meets the terminal. Line output works as a DOS console does: WriteLine ends the current line,
// so after text written without a line end it only ends that line.

#include <cstdint>
#include <string_view>

namespace tallix {

// A framed window over the screen. Columns and rows are 1-based; the frame stands on the cells
// around the interior.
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

class Console {
 public:
  virtual ~Console() = default;
  // Text at the cursor, without a line end.
  virtual void Write(std::string_view text) = 0;
  // Text at the cursor, then a line end.
  virtual void WriteLine(std::string_view text = {}) = 0;
  virtual void HideCursor() = 0;
  // The normal underline cursor, shown.
  virtual void SetNormalCursor() = 0;
  // Makes everything written so far visible.
  virtual void Flush() = 0;
  // Puts the terminal back (cursor shown, colours reset, full screen left) before the last words
  // of a run are printed.
  virtual void RestoreTerminal() = 0;
  // Clears the current window and homes the cursor; nothing to clear on line output.
  virtual void ClearWindow() {}

  // True when the output is a full screen the operator reads (a terminal), false for line
  // output to a pipe or file, where pauses meant for reading the screen are skipped.
  virtual bool ShowsScreen() const { return false; }
  // A monochrome display takes the second attribute of each colour pair.
  virtual bool Monochrome() const { return false; }
  // Opens a window whose interior then receives the line output; returns 0, or the window
  // service's status number when the window cannot be made. Line output draws no window.
  virtual int OpenWindow(const WindowSpec& layout) {
    (void)layout;
    return 0;
  }
  // Erases the current window, bringing back what was beneath it.
  virtual void CloseWindow() {}
  // Waits, showing what was written; used only where the screen is read.
  virtual void Wait(int milliseconds) { (void)milliseconds; }
};

}  // namespace tallix
