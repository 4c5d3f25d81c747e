#pragma once
// The console on the host's standard output. Line output is written as UTF-8 lines with every
// CP437 byte shown as its glyph; only the console's own line ends are real line ends, and each
// line goes out when it ends, so a log file or a pipe shows the run as it works.
//
// On a terminal, from SaveOperatorScreen on, the screen model is shown on the alternate screen
// (entered with the first picture, so a run that draws nothing leaves the operator's screen in
// view) and line output goes into the model's current window. Pictures are coalesced to at most
// one each kRefreshInterval; one that is due is made before each read that may block, and any
// change is shown before a wait, at Flush and before a read that would block. The line output
// the full screen showed (the report window's lines, an outside program's) is written again
// below the operator's screen when the full screen is left, as a pipe would have had it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal_painter.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace tallix {

namespace terminal {
inline constexpr char kShowCursor[] = "\x1b[?25h";
inline constexpr char kHideCursor[] = "\x1b[?25l";
inline constexpr char kResetColours[] = "\x1b[0m";
inline constexpr char kEnterAlternateScreen[] = "\x1b[?1049h";
inline constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";
inline constexpr char kLineWrapOff[] = "\x1b[?7l";
inline constexpr char kLineWrapOn[] = "\x1b[?7h";
}  // namespace terminal

class TerminalConsole : public Console {
 public:
  static constexpr std::chrono::milliseconds kRefreshInterval{50};

  // Writes to `fd` (standard output by default), reads the operator's Enter from `input_fd` and
  // writes diagnostics to `error_fd`; a terminal is told apart with isatty. Without
  // `screen_terminal` (a dumb terminal) even a terminal gets the plain lines of a pipe.
  explicit TerminalConsole(int fd = 1, int input_fd = 0, bool screen_terminal = true,
                           int error_fd = 2);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Write(std::string_view text) override;
  void WriteLine(std::string_view text = {}) override;
  void HideCursor() override;
  void SetNormalCursor() override;
  void Flush() override;
  void RestoreTerminal() override;
  void ClearWindow() override;
  void SaveOperatorScreen() override;
  Screen& FullScreen() override { return screen_; }
  void SetBeforePicture(std::function<void()> settle) override {
    before_picture_ = std::move(settle);
  }
  [[nodiscard]] bool ShowsScreen() const override { return terminal_; }
  [[nodiscard]] bool Monochrome() const override { return monochrome_; }
  int OpenWindow(const WindowSpec& layout) override;
  void CloseWindow() override;
  // Keys typed while the operator reads the screen are dropped afterwards, not left to the shell.
  void Wait(int milliseconds) override;
  void WriteDiagnostic(std::string_view text) override;
  // The program gets a blank screen in grey on black, with line wrap; afterwards every cell
  // of the saved screen is sent again, since the program wrote on the terminal.
  void BeginChildProgram() override;
  void EndChildProgram() override;

  // Monochrome attributes and no colour on the terminal.
  void SetMonochrome(bool monochrome);
  // Called before each read of a file: makes a picture that is due, and shows any change when
  // the read would block.
  void BeforeRead(bool would_block);
  // A line end follows unless both sides are terminals, where the operator's Enter was echoed.
  void WaitForEnter() override;

  [[nodiscard]] bool IsTerminal() const { return terminal_; }
  // The full-screen display: entering saves the operator's screen, leaving brings it back.
  void EnterAlternateScreen();
  void LeaveAlternateScreen();

 private:
  void Send(std::string_view bytes);
  void SendText(std::string_view cp437);
  void Control(std::string_view sequence);
  // Writes the pending bytes out.
  void WriteOut();
  [[nodiscard]] bool Drawing() const { return terminal_ && full_screen_; }
  // Shows what changed in the model since the last picture.
  void Refresh();
  void RefreshIfDue();
  void MeasureTerminal();

  int fd_;
  int input_fd_;
  int error_fd_;
  bool terminal_;
  bool monochrome_ = false;
  bool alternate_screen_ = false;
  bool cursor_hidden_ = false;
  bool full_screen_ = false;
  // The output refused a write (a closed pipe or descriptor): later text is dropped, and never
  // reaches a file that took the descriptor's number.
  bool refused_ = false;
  Screen screen_;
  Windows windows_{screen_};
  TerminalPainter painter_;
  uint64_t shown_version_ = 0;
  std::chrono::steady_clock::time_point last_picture_{};
  std::optional<ScreenImage> before_child_;
  std::function<void()> before_picture_;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  std::string utf8_;
  // The line output written onto the full screen, as the UTF-8 lines a pipe would have had,
  // kept for when the full screen is left.
  std::string screen_lines_;
  std::string picture_;
  PendingOutput pending_;
};

}  // namespace tallix
