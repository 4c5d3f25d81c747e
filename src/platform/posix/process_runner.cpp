/*
 * Starts a host program, waits for it to end and reports only whether it could be started. The
 * argument list comes first, then the optional redirection, then the spawn, whose error number is
 * turned into a DOS code.
 */
#include "platform/posix/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/file_system.h"

extern char** environ;

namespace tallix {
namespace {

// The start errors DOS has its own numbers for; the rest as the file operations map them.
DosError DosStartError(int error) {
  switch (error) {
    case ENOEXEC:
      return DosError::kNotAProgram;
    case ENOMEM:
    case E2BIG:
      return DosError::kNotEnoughMemory;
    default:
      return DosErrorFromErrno(error, IoStep::kOpen);
  }
}

}  // namespace

DosError PosixProcessRunner::Run(std::string_view program,
                                 const std::vector<std::string>& arguments, bool output_to_null) {
  if (program.empty()) return DosError::kFileNotFound;
  const std::string path(program);
  // The pointers borrow from path and arguments, so both must stay unchanged until the spawn
  // returns. The two extra places are for the program's name and the closing null.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return DosStartError(ENOMEM);
  if (output_to_null) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t child = 0;
  const bool bare_name = path.find('/') == std::string::npos;
  const int started =
      bare_name ? posix_spawnp(&child, path.c_str(), &actions, nullptr, argv.data(), environ)
                : posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn calls give the error number as their result, not through errno.
  if (started != 0) return DosStartError(started);

  int status = 0;
  // A handled signal can interrupt the wait, so EINTR waits again. The status goes unread: a child
  // that exits with 3 still gives kOk.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  return DosError::kOk;
}

}  // namespace tallix
