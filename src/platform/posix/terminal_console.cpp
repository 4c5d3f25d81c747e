#include "platform/posix/terminal_console.h"

#include <unistd.h>

#include "platform/cp437.h"

namespace tallix {

TerminalConsole::TerminalConsole(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {
  NoteConsoleOutput(&pending_, fd_, terminal_);
}

TerminalConsole::~TerminalConsole() {
  if (alternate_screen_ || cursor_hidden_) RestoreTerminal();
  Flush();
  NoteConsoleOutput(nullptr, fd_, terminal_);
}

void TerminalConsole::Send(std::string_view bytes) {
  while (!refused_) {
    const std::size_t taken = pending_.Append(bytes);
    bytes.remove_prefix(taken);
    if (bytes.empty()) return;
    Flush();
  }
}

void TerminalConsole::SendText(std::string_view cp437) {
  utf8_.clear();
  AppendCp437AsUtf8(cp437, utf8_);
  Send(utf8_);
}

void TerminalConsole::Write(std::string_view text) {
  SendText(text);
  // An operator watching a terminal sees the start of a line before the work it announces.
  if (terminal_) Flush();
}

void TerminalConsole::WriteLine(std::string_view text) {
  SendText(text);
  Send("\n");
  Flush();
}

void TerminalConsole::Control(std::string_view sequence) {
  if (terminal_) Send(sequence);
}

void TerminalConsole::HideCursor() {
  Control(terminal::kHideCursor);
  cursor_hidden_ = true;
}

void TerminalConsole::SetNormalCursor() {
  Control(terminal::kShowCursor);
  cursor_hidden_ = false;
}

void TerminalConsole::EnterAlternateScreen() {
  if (!terminal_ || alternate_screen_) return;
  Control(terminal::kEnterAlternateScreen);
  Control(terminal::kLineWrapOff);
  alternate_screen_ = true;
  NoteAlternateScreen(true);
}

void TerminalConsole::LeaveAlternateScreen() {
  if (!alternate_screen_) return;
  Control(terminal::kLineWrapOn);
  Control(terminal::kLeaveAlternateScreen);
  alternate_screen_ = false;
  NoteAlternateScreen(false);
}

void TerminalConsole::RestoreTerminal() {
  Control(terminal::kResetColours);
  LeaveAlternateScreen();
  SetNormalCursor();
  Flush();
}

void TerminalConsole::Flush() {
  if (pending_.Empty()) return;
  if (!pending_.WriteTo(fd_)) refused_ = true;
}

}  // namespace tallix
