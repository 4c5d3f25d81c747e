#include "platform/posix/terminal_console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/posix/signals.h"

namespace tallix {
namespace {

constexpr std::size_t kFlushThreshold = 16 * 1024;

}  // namespace

TerminalConsole::TerminalConsole(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {
  pending_.reserve(kFlushThreshold + 1024);
}

TerminalConsole::~TerminalConsole() {
  if (alternate_screen_ || cursor_hidden_) RestoreTerminal();
  Flush();
}

void TerminalConsole::Write(std::string_view text) {
  AppendCp437AsUtf8(text, pending_);
  FlushIfFull();
}

void TerminalConsole::WriteLine(std::string_view text) {
  AppendCp437AsUtf8(text, pending_);
  pending_ += '\n';
  // An operator watching a terminal sees each line as it is finished.
  if (terminal_) {
    Flush();
  } else {
    FlushIfFull();
  }
}

void TerminalConsole::Control(std::string_view sequence) {
  if (terminal_) pending_ += sequence;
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
  alternate_screen_ = true;
  NoteAlternateScreen(true);
}

void TerminalConsole::LeaveAlternateScreen() {
  if (!alternate_screen_) return;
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

void TerminalConsole::FlushIfFull() {
  if (pending_.size() >= kFlushThreshold) Flush();
}

void TerminalConsole::Flush() {
  const char* bytes = pending_.data();
  std::size_t left = pending_.size();
  while (left > 0) {
    const ssize_t written = write(fd_, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // a console that cannot be written to loses the text
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  pending_.clear();
}

}  // namespace tallix
