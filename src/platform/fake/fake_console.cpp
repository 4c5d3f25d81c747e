/*
 * Does the test console's bookkeeping for terminal restores and windows, and cuts the transcript
 * into lines.
 */
#include "platform/fake/fake_console.h"

namespace tallix {

void FakeConsole::RestoreTerminal() {
  cursor_hidden_ = false;
  screen_saved_ = false;
  restored_at_ = transcript_.size();
}

int FakeConsole::OpenWindow(const WindowSpec& layout) {
  // A status set by the test returns before the window model is touched, so the title and the open
  // flag keep their values.
  if (window_status_ != 0) return window_status_;
  if (const int status = windows_.Open(layout); status != 0) return status;
  window_open_ = true;
  window_title_ = layout.title;
  return 0;
}

void FakeConsole::CloseWindow() {
  windows_.Close();
  // Other windows may remain beneath the closed one.
  window_open_ = windows_.AnyOpen();
}

std::vector<std::string> FakeConsole::Lines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < transcript_.size()) {
    const std::size_t end = transcript_.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(transcript_.substr(start));
      break;
    }
    lines.push_back(transcript_.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tallix
