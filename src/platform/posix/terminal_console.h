#pragma once
// The console on the host's standard output. Text is written as UTF-8 lines with every CP437
// byte shown as its glyph; only the console's own line ends are real line ends. Each line goes
// out when it ends, so a log file or a pipe shows the run as it works. Cursor and screen
// sequences go out only when the output is a terminal.

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/posix/signals.h"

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
  // Writes to `fd` (standard output by default); a terminal is told apart with isatty.
  explicit TerminalConsole(int fd = 1);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Write(std::string_view text) override;
  void WriteLine(std::string_view text = {}) override;
  void HideCursor() override;
  void SetNormalCursor() override;
  void Flush() override;
  void RestoreTerminal() override;

  bool IsTerminal() const { return terminal_; }
  // The full-screen display: entering saves the operator's screen, leaving brings it back.
  void EnterAlternateScreen();
  void LeaveAlternateScreen();

 private:
  void Send(std::string_view bytes);
  void SendText(std::string_view cp437);
  void Control(std::string_view sequence);

  int fd_;
  bool terminal_;
  bool alternate_screen_ = false;
  bool cursor_hidden_ = false;
  // The output refused a write (a closed pipe or descriptor): later text is dropped, and never
  // reaches a file that took the descriptor's number.
  bool refused_ = false;
  std::string utf8_;
  PendingOutput pending_;
};

}  // namespace tallix
