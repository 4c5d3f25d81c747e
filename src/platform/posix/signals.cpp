#include "platform/posix/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/posix/terminal_console.h"

namespace tallix {
namespace {

// The only state a signal handler can read: written by the console, read in the handler.
volatile std::sig_atomic_t alternate_screen_active = 0;

void WriteRaw(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDOUT_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Only async-signal-safe calls: tcgetattr, write, _exit.
extern "C" void RestoreTerminalAndExit(int signal_number) {
  termios settings{};
  if (tcgetattr(STDOUT_FILENO, &settings) == 0) {
    WriteRaw(terminal::kResetColours);
    if (alternate_screen_active != 0) WriteRaw(terminal::kLeaveAlternateScreen);
    WriteRaw(terminal::kShowCursor);
  }
  _exit(128 + signal_number);
}

}  // namespace

void InstallTerminalRestoreOnSignal() {
  struct sigaction action {};
  action.sa_handler = RestoreTerminalAndExit;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void NoteAlternateScreen(bool active) { alternate_screen_active = active ? 1 : 0; }

}  // namespace tallix
