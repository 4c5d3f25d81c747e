/*
 * Passes two names on to getenv; other names and unset variables give nullopt, an empty value an
 * empty string.
 */
#include "platform/posix_environment.h"

#include <cstdlib>

namespace tallix {

std::optional<std::string> PosixEnvironment::Get(std::string_view name) {
  if (name != "COMSPEC" && name != "PATH") return std::nullopt;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace tallix
