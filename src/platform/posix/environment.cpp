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

std::string PosixEnvironment::WorkingDirectory() {
  std::string directory = "/";
  if (char* cwd = getcwd(nullptr, 0)) {
    directory = cwd;
    std::free(cwd);
  }
  return directory;
}

}  // namespace tallix
