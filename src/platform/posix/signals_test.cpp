#include "platform/posix/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace tallix {
namespace {

struct Ending {
  int exit_code = -1;
  std::string output;
};

// Runs a child whose standard output is `out`, which installs the handlers and gets `signal`.
Ending SignalChild(int out, int read_end, int signal_number, bool full_screen) {
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    InstallTerminalRestoreOnSignal();
    NoteAlternateScreen(full_screen);
    raise(signal_number);
    _exit(99);
  }
  Ending ending;
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) ending.exit_code = WEXITSTATUS(status);
  pollfd poller{read_end, POLLIN, 0};
  while (poll(&poller, 1, 100) == 1 && (poller.revents & POLLIN) != 0) {
    char buffer[256];
    const ssize_t got = read(read_end, buffer, sizeof buffer);
    if (got <= 0) break;
    ending.output.append(buffer, static_cast<std::size_t>(got));
  }
  return ending;
}

TEST(SignalsTest, TerminalIsPutBackAndTheRunEnds) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);

  Ending term = SignalChild(slave, master, SIGTERM, true);
  EXPECT_EQ(term.exit_code, 128 + SIGTERM);
  EXPECT_EQ(term.output, "\x1b[0m\x1b[?1049l\x1b[?25h");

  Ending interrupt = SignalChild(slave, master, SIGINT, false);
  EXPECT_EQ(interrupt.exit_code, 128 + SIGINT);
  EXPECT_EQ(interrupt.output, "\x1b[0m\x1b[?25h");
  close(slave);
  close(master);
}

TEST(SignalsTest, NothingIsWrittenToAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Ending ending = SignalChild(fds[1], fds[0], SIGINT, true);
  EXPECT_EQ(ending.exit_code, 128 + SIGINT);
  EXPECT_EQ(ending.output, "");
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace tallix
