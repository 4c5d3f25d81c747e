#include "platform/posix/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/posix/terminal_console.h"

namespace tallix {
namespace {

// The only state a signal handler reads: written by the console, read in the handler.
const PendingOutput* volatile console_pending = nullptr;
volatile std::sig_atomic_t console_fd = STDOUT_FILENO;
volatile std::sig_atomic_t console_is_terminal = 0;
volatile std::sig_atomic_t alternate_screen_active = 0;
volatile std::sig_atomic_t terminal_resized = 0;

// Every signal whose default ends the process without a core, the real-time ones besides.
constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                 SIGABRT, SIGQUIT, SIGSYS, SIGTRAP};
struct sigaction previous_crash_actions[std::size(kCrashSignals)];

void WriteRaw(int fd, const char* text, std::size_t left) {
  while (left > 0) {
    const ssize_t written = write(fd, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

void WriteRaw(int fd, const char* text) { WriteRaw(fd, text, std::strlen(text)); }

// Only async-signal-safe calls: write.
void FinishConsole() {
  const int fd = console_fd;
  if (const PendingOutput* pending = console_pending; pending != nullptr) {
    pending->WriteRestInHandler(fd);
  }
  if (console_is_terminal == 0) return;
  WriteRaw(fd, terminal::kResetColours);
  if (alternate_screen_active != 0) {
    WriteRaw(fd, terminal::kLineWrapOn);
    WriteRaw(fd, terminal::kLeaveAlternateScreen);
  }
  WriteRaw(fd, terminal::kShowCursor);
}

extern "C" void FinishConsoleAndExit(int signal_number) {
  FinishConsole();
  _exit(128 + signal_number);
}

// The crash goes on as it would have: the earlier action is put back and the signal delivered
// again, by the faulting instruction itself or, for a sent signal, by raise.
extern "C" void FinishConsoleAndCrash(int signal_number, siginfo_t* info, void*) {
  FinishConsole();
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal_number)
      sigaction(signal_number, &previous_crash_actions[i], nullptr);
  }
  const bool sent =
      info == nullptr || info->si_code <= 0 || signal_number == SIGABRT || signal_number == SIGQUIT;
  if (sent) raise(signal_number);
}

extern "C" void NoteResize(int) { terminal_resized = 1; }

// Ctrl-Z: the shell gets its screen back while the run is stopped, and the display returns
// whole when it is continued.
extern "C" void PutBackAndStop(int signal_number) {
  const int saved_errno = errno;
  const int fd = console_fd;
  const bool full_screen = console_is_terminal != 0 && alternate_screen_active != 0;
  if (console_is_terminal != 0) {
    WriteRaw(fd, terminal::kResetColours);
    if (full_screen) {
      WriteRaw(fd, terminal::kLineWrapOn);
      WriteRaw(fd, terminal::kLeaveAlternateScreen);
    }
    WriteRaw(fd, terminal::kShowCursor);
  }
  struct sigaction stop {};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  struct sigaction ours {};
  sigaction(signal_number, &stop, &ours);
  sigset_t this_signal;
  sigemptyset(&this_signal);
  sigaddset(&this_signal, signal_number);
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &this_signal, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &this_signal, nullptr);
  sigaction(signal_number, &ours, nullptr);
  if (full_screen) {
    WriteRaw(fd, terminal::kEnterAlternateScreen);
    WriteRaw(fd, terminal::kLineWrapOff);
    WriteRaw(fd, terminal::kHideCursor);
    terminal_resized = 1;  // every cell is sent again
  }
  errno = saved_errno;
}

// A write of this run to a closed pipe then fails with EPIPE, and the run goes on to finish its
// files; a SIGPIPE another process sends ends the run as any other signal. A handler (not
// SIG_IGN) so that programs the run starts get the usual default.
extern "C" void OnBrokenPipe(int signal_number, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code <= 0 && info->si_pid != getpid()) {
    FinishConsoleAndExit(signal_number);
  }
}

// A write beyond the file size limit then fails with EFBIG, which ends the run as every
// failed write does, with the runtime error.
extern "C" void IgnoreFileSizeLimit(int) {}

// A handler after which an interrupted read or write carries on.
void InstallRestarting(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

std::size_t PendingOutput::Append(std::string_view bytes) {
  const auto size = static_cast<std::size_t>(size_);
  const std::size_t taken = bytes.size() < kCapacity - size ? bytes.size() : kCapacity - size;
  std::memcpy(bytes_ + size, bytes.data(), taken);
  // The bytes are in place before a handler can see the new length.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  size_ = static_cast<std::sig_atomic_t>(size + taken);
  return taken;
}

bool PendingOutput::WriteTo(int fd) {
  bool accepted = true;
  while (written_ < size_) {
    const ssize_t written =
        write(fd, bytes_ + written_, static_cast<std::size_t>(size_ - written_));
    if (written > 0) {
      written_ = static_cast<std::sig_atomic_t>(written_ + written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd until_writable{fd, POLLOUT, 0};
      poll(&until_writable, 1, -1);
      continue;
    }
    accepted = false;  // a console that cannot be written to loses the text
    break;
  }
  // The length goes first: a handler in between sees nothing left rather than all of it again.
  size_ = 0;
  written_ = 0;
  return accepted;
}

void PendingOutput::WriteRestInHandler(int fd) const {
  const std::sig_atomic_t size = size_;
  const std::sig_atomic_t written = written_;
  if (written < size) WriteRaw(fd, bytes_ + written, static_cast<std::size_t>(size - written));
}

void InstallTerminalRestoreOnSignal() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_handler = FinishConsoleAndExit;
  for (const int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaction(signal_number, &action, nullptr);
  }

  // A stack overflow leaves no room on the stack for the handler.
  static char crash_stack[64 * 1024];
  stack_t alternate_stack{};
  alternate_stack.ss_sp = crash_stack;
  alternate_stack.ss_size = sizeof crash_stack;
  sigaltstack(&alternate_stack, nullptr);
  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_sigaction = FinishConsoleAndCrash;
  crash.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &crash, &previous_crash_actions[i]);
  }

  struct sigaction broken_pipe {};
  sigemptyset(&broken_pipe.sa_mask);
  broken_pipe.sa_sigaction = OnBrokenPipe;
  broken_pipe.sa_flags = SA_RESTART | SA_SIGINFO;
  sigaction(SIGPIPE, &broken_pipe, nullptr);

  InstallRestarting(SIGXFSZ, IgnoreFileSizeLimit);
  InstallRestarting(SIGTSTP, PutBackAndStop);
  InstallRestarting(SIGWINCH, NoteResize);
}

void NoteConsoleOutput(const PendingOutput* pending, int fd, bool terminal) {
  console_fd = fd;
  console_is_terminal = terminal ? 1 : 0;
  console_pending = pending;
}

void NoteAlternateScreen(bool active) { alternate_screen_active = active ? 1 : 0; }

bool TakeTerminalResized() {
  if (terminal_resized == 0) return false;
  terminal_resized = 0;
  return true;
}

}  // namespace tallix
