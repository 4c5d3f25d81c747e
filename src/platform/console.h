#pragma once
// The operator's console. Texts are code page 437 bytes; the console converts them where it
// meets the terminal. Line output works as a DOS console does: WriteLine ends the current line,
// so after text written without a line end it only ends that line.

#include <string_view>

namespace tallix {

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
};

}  // namespace tallix
