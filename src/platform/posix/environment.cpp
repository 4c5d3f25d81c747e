/*
 * Answers from the live process: variables through getenv, the working directory through getcwd,
 * the executable's directory through the /proc/self/exe link.
 */
#include "platform/posix/environment.h"

#include <unistd.h>

#include <cstdlib>

namespace tallix {

std::optional<std::string> PosixEnvironment::Get(std::string_view name) {
  if (!IsReadVariable(name)) return std::nullopt;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> PosixEnvironment::WorkingDirectory() {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return std::nullopt;
  std::string directory = cwd;
  std::free(cwd);
  return directory;
}

std::string PosixEnvironment::ProgramDirectory() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long target without an error, so a result filling all 4096 bytes counts as
  // failure and gives an empty string.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace tallix
