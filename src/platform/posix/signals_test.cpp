#include "platform/posix/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/fake/pseudo_terminal.h"
#include "platform/posix/terminal_console.h"

namespace tallix {
namespace {

struct Ending {
  int exit_code = -1;
  int signal_number = 0;  // the signal that ended the child, when one did
  std::string output;
};

// Runs a child whose console writes to `out`: it writes "partial" without a line end, on the
// full screen or not, and then gets `signal_number`.
Ending SignalChild(int out, int read_end, int signal_number, bool full_screen) {
  const pid_t child = fork();
  if (child == 0) {
    // TerminalConsole writes to descriptor 1 by default, so this must come before it is built: the
    // constructor tests that descriptor with isatty.
    dup2(out, STDOUT_FILENO);
    InstallTerminalRestoreOnSignal();
    TerminalConsole console;
    if (full_screen) {
      console.EnterAlternateScreen();
      console.Flush();
    }
    console.Write("partial");
    raise(signal_number);
    // Reached only if the signal did not end the child; 99 then shows up as a wrong exit code.
    // _exit also keeps the child from running on into the parent's tests.
    _exit(99);
  }
  Ending ending;
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) ending.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending.signal_number = WTERMSIG(status);
  pollfd poller{read_end, POLLIN, 0};
  // The parent still holds the write end, so a pipe gives no end of file here; 100 ms without new
  // bytes ends the loop instead.
  while (poll(&poller, 1, 100) == 1 && (poller.revents & POLLIN) != 0) {
    char buffer[256];
    const ssize_t got = read(read_end, buffer, sizeof buffer);
    if (got <= 0) break;
    ending.output.append(buffer, static_cast<std::size_t>(got));
  }
  return ending;
}

constexpr char kFullScreen[] = "\x1b[?1049h\x1b[?7l";
constexpr char kPutBack[] = "\x1b[0m\x1b[?7h\x1b[?1049l\x1b[?25h";

TEST(SignalsTest, TerminalIsPutBackAndTheRunEnds) {
  const PseudoTerminal pty;
  const int master = pty.master;
  const int slave = pty.slave;
  ASSERT_GE(slave, 0);

  Ending term = SignalChild(slave, master, SIGTERM, true);
  EXPECT_EQ(term.exit_code, 128 + SIGTERM);
  EXPECT_EQ(term.output, std::string(kFullScreen) + "partial" + kPutBack);

  Ending interrupt = SignalChild(slave, master, SIGINT, false);
  EXPECT_EQ(interrupt.exit_code, 128 + SIGINT);
  EXPECT_EQ(interrupt.output, "partial\x1b[0m\x1b[?25h");

  // Every signal that ends a process by default ends the run the same way.
  for (const int signal_number : {SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGRTMIN + 3}) {
    Ending ending = SignalChild(slave, master, signal_number, true);
    EXPECT_EQ(ending.exit_code, 128 + signal_number) << signal_number;
    EXPECT_EQ(ending.output, std::string(kFullScreen) + "partial" + kPutBack) << signal_number;
  }

  // A crash puts the terminal back too and still ends as the crash it is.
  Ending crash = SignalChild(slave, master, SIGABRT, true);
  EXPECT_EQ(crash.signal_number, SIGABRT);
  EXPECT_EQ(crash.output, std::string(kFullScreen) + "partial" + kPutBack);
}

// The run's own write to a closed pipe leaves it running to finish its files; a SIGPIPE from
// another process ends it like any other signal. A write past the file size limit fails with
// EFBIG instead of ending the process.
TEST(SignalsTest, BrokenPipeAndFileSizeLimitEndTheRunOnlyWhenSent) {
  int to_parent[2];
  ASSERT_EQ(pipe(to_parent), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(to_parent[0]);
    InstallTerminalRestoreOnSignal();
    raise(SIGPIPE);
    raise(SIGXFSZ);
    const char alive = 'a';
    (void)!write(to_parent[1], &alive, 1);
    pause();
    _exit(99);
  }
  close(to_parent[1]);
  char got = 0;
  EXPECT_EQ(read(to_parent[0], &got, 1), 1);
  close(to_parent[0]);
  kill(child, SIGPIPE);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
}

TEST(SignalsTest, CtrlZGivesTheShellItsScreenAndContinueDrawsTheDisplayAgain) {
  const PseudoTerminal pty;
  const int master = pty.master;
  const int slave = pty.slave;
  ASSERT_GE(slave, 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(slave, STDOUT_FILENO);
    InstallTerminalRestoreOnSignal();
    TerminalConsole console;
    console.EnterAlternateScreen();
    console.Flush();
    raise(SIGTSTP);
    // The handler returns here after the continue, having set the resize flag, so 5 means that a
    // whole redraw was asked for.
    _exit(TakeTerminalResized() ? 5 : 6);
  }
  int status = 0;
  // WUNTRACED makes waitpid return for a stopped child as well; without it the parent would wait
  // for an exit that needs its own SIGCONT.
  waitpid(child, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) {
    GTEST_SKIP() << "this process group cannot be stopped (orphaned)";
  }
  std::string stopped;
  pollfd poller{master, POLLIN, 0};
  char buffer[256];
  while (poll(&poller, 1, 100) == 1 && (poller.revents & POLLIN) != 0) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    stopped.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(stopped, std::string(kFullScreen) + kPutBack);
  kill(child, SIGCONT);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);  // drawn whole again
  std::string continued;
  while (poll(&poller, 1, 100) == 1 && (poller.revents & POLLIN) != 0) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    continued.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_TRUE(continued.starts_with(std::string(kFullScreen) + "\x1b[?25l")) << continued;
}

// On a pipe EnterAlternateScreen does nothing and "partial" stays pending, as no line end follows
// it. The handler is therefore what writes it, and it skips the sequences because the output is no
// terminal.
TEST(SignalsTest, PendingTextReachesAPipeAndNoSequence) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Ending ending = SignalChild(fds[1], fds[0], signal_number, true);
    EXPECT_EQ(ending.exit_code, 128 + signal_number);
    EXPECT_EQ(ending.output, "partial");
    close(fds[0]);
    close(fds[1]);
  }
}

TEST(SignalsTest, AClosedPipeDoesNotEndTheRun) {
  const pid_t child = fork();
  if (child == 0) {
    int fds[2];
    if (pipe(fds) != 0) _exit(98);
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    InstallTerminalRestoreOnSignal();
    TerminalConsole console;
    // This write fails with EPIPE instead of killing the child, and the console then drops the
    // next line, so the exit code 7 is reached.
    console.WriteLine("nobody reads this");
    console.WriteLine("nor this");
    _exit(7);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace tallix
