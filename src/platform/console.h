#pragma once
// The operator's console. Texts are code page 437 bytes; the console converts them where it
// meets the terminal. Line output works as a DOS console does: WriteLine ends the current line,
// so after text written without a line end it only ends that line.
//
// The full-screen display is drawn on the console's 80 x 25 screen model. It is shown only on a
// terminal; on a pipe or a file the line output stays plain lines and no window is drawn.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/screen.h"
#include "platform/window.h"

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
  // Puts the terminal back (cursor shown, colours reset, full screen left, the operator's screen
  // as SaveOperatorScreen found it) before the last words of a run are printed.
  virtual void RestoreTerminal() = 0;
  // Clears the current window and homes the cursor; nothing to clear on line output.
  virtual void ClearWindow() {}

  // Saves the operator's screen and cursor; from here until RestoreTerminal the screen model is
  // what a terminal shows.
  virtual void SaveOperatorScreen() {}
  // The screen model the full-screen display is drawn on.
  virtual Screen& FullScreen() = 0;
  // `settle` puts what a drawer holds back onto the screen model; it is called before each
  // picture of the model is made. An empty function takes it away again.
  virtual void SetBeforePicture(std::function<void()> settle) = 0;

  // True when the output is a full screen the operator reads (a terminal), false for line
  // output to a pipe or file, where pauses meant for reading the screen are skipped.
  [[nodiscard]] virtual bool ShowsScreen() const { return false; }
  // A monochrome display takes the second attribute of each colour pair.
  [[nodiscard]] virtual bool Monochrome() const { return false; }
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
  // Waits until a line (the operator's Enter) has been read from standard input. The end of the
  // input counts as Enter, so a run from cron never hangs here.
  virtual void WaitForEnter() {}
  // One line on standard error, "tallix: " followed by `text`, when the output is not a
  // terminal: a cron job's mail says what went wrong. Nothing on a terminal, where the screen
  // says it.
  virtual void WriteDiagnostic(std::string_view text) { (void)text; }

  // An outside program is about to write to the terminal: everything written so far goes out
  // first, and a full screen is saved and cleared for the program.
  virtual void BeginChildProgram() { Flush(); }
  // The outside program has ended: the screen saved before it comes back.
  virtual void EndChildProgram() {}
};

}  // namespace tallix
