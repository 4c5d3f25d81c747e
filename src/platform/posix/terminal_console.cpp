/*
 * Turns console calls into terminal or pipe bytes along two routes. Outside full-screen drawing,
 * text is converted to UTF-8 and queued in pending_, which WriteOut empties to the descriptor.
 * While Drawing() holds, text goes into the window model instead; Refresh compares the model's
 * version with the last one shown, has the painter encode the changes and sends them through the
 * same queue. SaveOperatorScreen switches to the second route, and RestoreTerminal switches back
 * and replays the lines collected meanwhile.
 */
#include "platform/posix/terminal_console.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/cp437.h"

namespace tallix {

TerminalConsole::TerminalConsole(int fd, int input_fd, bool screen_terminal, int error_fd)
    : fd_(fd),
      input_fd_(input_fd),
      error_fd_(error_fd),
      terminal_(screen_terminal && isatty(fd) == 1),
      painter_(false) {
  NoteConsoleOutput(&pending_, fd_, terminal_);
}

TerminalConsole::~TerminalConsole() {
  if (alternate_screen_ || cursor_hidden_) RestoreTerminal();
  WriteOut();
  // Last, because the signal side holds a pointer to pending_, which is about to be destroyed.
  NoteConsoleOutput(nullptr, fd_, terminal_);
}

// Fills the block and empties it whenever it is full: with nothing pending, 20000 bytes go as
// 16384 written at once and 3616 left pending. A refusal in WriteOut ends the loop and drops the
// rest.
void TerminalConsole::Send(std::string_view bytes) {
  while (!refused_) {
    const std::size_t taken = pending_.Append(bytes);
    bytes.remove_prefix(taken);
    if (bytes.empty()) return;
    WriteOut();
  }
}

void TerminalConsole::SendText(std::string_view cp437) {
  utf8_.clear();
  AppendCp437AsUtf8(cp437, utf8_);
  Send(utf8_);
}

void TerminalConsole::WriteOut() {
  if (pending_.Empty()) return;
  if (!pending_.WriteTo(fd_)) refused_ = true;
}

void TerminalConsole::Write(std::string_view text) {
  if (Drawing()) {
    // Kept twice: as UTF-8 for the replay in RestoreTerminal, and as CP437 cells in the window.
    AppendCp437AsUtf8(text, screen_lines_);
    windows_.Write(text);
    RefreshIfDue();
    return;
  }
  SendText(text);
  // An operator watching a terminal sees the start of a line before the work it announces.
  if (terminal_) WriteOut();
}

void TerminalConsole::WriteLine(std::string_view text) {
  if (Drawing()) {
    AppendCp437AsUtf8(text, screen_lines_);
    screen_lines_ += '\n';
    windows_.Write(text);
    windows_.EndLine();
    RefreshIfDue();
    return;
  }
  SendText(text);
  Send("\n");
  WriteOut();
}

void TerminalConsole::Control(std::string_view sequence) {
  if (terminal_) Send(sequence);
}

void TerminalConsole::HideCursor() {
  Control(terminal::kHideCursor);
  cursor_hidden_ = true;
  screen_.HideCursor();
  // At once: a quiet run draws nothing after it that would carry it out.
  WriteOut();
}

void TerminalConsole::SetNormalCursor() {
  Control(terminal::kShowCursor);
  cursor_hidden_ = false;
  screen_.SetNormalCursor();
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

// Sends nothing; the alternate screen is entered by the first Refresh that finds something drawn.
// The fresh model's version is recorded as shown, after the cursor state is carried over, so that
// setting it up does not count as a change.
void TerminalConsole::SaveOperatorScreen() {
  if (!terminal_) return;
  full_screen_ = true;
  screen_ = Screen{};
  if (cursor_hidden_) screen_.HideCursor();
  windows_.Reset();
  shown_version_ = screen_.Version();
  painter_.Invalidate();
  MeasureTerminal();
}

void TerminalConsole::RestoreTerminal() {
  // Cleared first, so that Drawing() is false and later text takes the plain route.
  full_screen_ = false;
  windows_.Reset();
  Control(terminal::kResetColours);
  LeaveAlternateScreen();
  SetNormalCursor();
  // Sent only after the alternate screen is left, or the lines would vanish with it. An unfinished
  // last line gets its end here, so the next output starts on a new line.
  if (!screen_lines_.empty()) {
    if (screen_lines_.back() != '\n') screen_lines_ += '\n';
    Send(screen_lines_);
    screen_lines_.clear();
  }
  WriteOut();
}

void TerminalConsole::MeasureTerminal() {
  winsize size{};
  // A terminal may report a size of zero; the model's own size stands in then.
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = kScreenRows;
    columns_ = kScreenColumns;
  }
}

void TerminalConsole::Refresh() {
  if (!Drawing()) return;
  // Runs before the versions are compared, so what it changes in the model is part of this
  // picture.
  if (before_picture_) before_picture_();
  // Taking the flag clears it, so the answer is kept for both tests below.
  const bool resized = TakeTerminalResized();
  if (resized) {
    MeasureTerminal();
    painter_.Invalidate();
  }
  if (screen_.Version() == shown_version_ && !resized) return;
  shown_version_ = screen_.Version();
  if (!alternate_screen_) {
    // Nothing drawn yet (a quiet run): the operator's screen stays in view.
    if (screen_.Image().cells == ScreenImage{}.cells) return;
    EnterAlternateScreen();
    painter_.Invalidate();
  }
  picture_.clear();
  painter_.Paint(screen_, rows_, columns_, picture_);
  Send(picture_);
  WriteOut();
  last_picture_ = std::chrono::steady_clock::now();
}

// A change that comes too early is not lost: shown_version_ stays behind, so a later refresh still
// finds it. With a picture at 100 ms, a call at 130 ms draws nothing and one at 150 ms draws.
void TerminalConsole::RefreshIfDue() {
  if (!Drawing()) return;
  if (std::chrono::steady_clock::now() - last_picture_ < kRefreshInterval) return;
  Refresh();
}

void TerminalConsole::BeforeRead(bool would_block) {
  if (would_block) {
    Refresh();
  } else {
    RefreshIfDue();
  }
}

void TerminalConsole::WaitForEnter() {
  Flush();
  char byte = 0;
  for (;;) {
    // One byte at a time, so that input after the line end stays in the descriptor for the next
    // reader.
    const ssize_t got = read(input_fd_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == '\n') break;  // the end of the input, or a read that fails, is Enter
  }
  if (!terminal_ || isatty(input_fd_) != 1) WriteLine();
}

void TerminalConsole::Flush() {
  Refresh();
  WriteOut();
}

void TerminalConsole::ClearWindow() {
  if (Drawing()) windows_.ClearInterior();
}

int TerminalConsole::OpenWindow(const WindowSpec& layout) {
  if (!Drawing()) return 0;
  return windows_.Open(layout);
}

void TerminalConsole::CloseWindow() {
  if (Drawing()) windows_.Close();
}

void TerminalConsole::Wait(int milliseconds) {
  Flush();
  if (milliseconds <= 0) return;
  // A resize or a return from Ctrl-Z interrupts the sleep: the screen is drawn again and the
  // rest of the time is slept.
  timespec rest{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) Refresh();
  if (terminal_ && isatty(input_fd_) == 1) tcflush(input_fd_, TCIFLUSH);
}

void TerminalConsole::WriteDiagnostic(std::string_view text) {
  if (terminal_) return;
  // Standard output first, so that a log taking both shows the line after what led to it.
  WriteOut();
  std::string line = "tallix: ";
  AppendCp437AsUtf8(text, line);
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    // A write may take only part of the line; the loop goes on from the first byte not taken.
    const ssize_t written = write(error_fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed standard error takes nothing
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalConsole::SetMonochrome(bool monochrome) {
  monochrome_ = monochrome;
  painter_ = TerminalPainter(monochrome);
}

void TerminalConsole::BeginChildProgram() {
  if (Drawing()) {
    // Saved before the clear; its presence also tells EndChildProgram that there is a screen to
    // bring back.
    before_child_ = screen_.Save();
    screen_.Clear(kNormalAttribute);
    Refresh();
    // The program's long lines wrap as on any terminal.
    if (alternate_screen_) Control(terminal::kLineWrapOn);
  }
  WriteOut();
}

void TerminalConsole::EndChildProgram() {
  if (!before_child_) return;
  screen_.Restore(*before_child_);
  // Dropped before the Drawing() test, so an image does not linger when the full screen was left
  // meanwhile.
  before_child_.reset();
  if (!Drawing()) return;
  if (alternate_screen_) Control(terminal::kLineWrapOff);
  painter_.Invalidate();
  Refresh();
}

}  // namespace tallix
