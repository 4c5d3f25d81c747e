#pragma once
// Whatever signal ends the run, the console's pending text goes out first and then the terminal
// is put back (colours reset, line wrap on, full screen left, cursor shown). Ctrl-C, SIGTERM and
// SIGHUP end the run with 128 + the signal number; a crash signal ends it as it would have.
// Ctrl-Z (SIGTSTP) puts the terminal back while the run is stopped; on SIGCONT the full screen
// comes back and is drawn whole.

#include <csignal>
#include <cstddef>
#include <string_view>

namespace tallix {

// Console bytes not yet written, kept where a signal handler can still write them out: a fixed
// block, with its filled length published only after the bytes are in place.
class PendingOutput {
 public:
  static constexpr std::size_t kCapacity = std::size_t{16} * 1024;

  // Copies as much of `bytes` as fits; returns how many were taken.
  std::size_t Append(std::string_view bytes);
  [[nodiscard]] bool Empty() const { return size_ == 0; }
  // Writes everything out to `fd`; false when the output refuses it (the bytes are dropped).
  bool WriteTo(int fd);
  // What a signal handler may still write: only async-signal-safe calls.
  void WriteRestInHandler(int fd) const;

 private:
  char bytes_[kCapacity];
  volatile std::sig_atomic_t size_ = 0;
  volatile std::sig_atomic_t written_ = 0;
};

void InstallTerminalRestoreOnSignal();

// The console reports its pending text and terminal state, so that a signal puts both right.
void NoteConsoleOutput(const PendingOutput* pending, int fd, bool terminal);
void NoteAlternateScreen(bool active);

// Set by SIGWINCH and by a continue after Ctrl-Z; the console redraws at its next refresh and
// clears it.
bool TakeTerminalResized();

}  // namespace tallix
