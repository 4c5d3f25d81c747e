/*
 * Holds the fixed list of variables the program may read; names are compared exactly, so "PATH" is
 * accepted and "path" is not.
 */
#include "platform/environment.h"

#include <array>
#include <string_view>

namespace tallix {

bool IsReadVariable(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kNames = {"COMSPEC", "PATH", "TALLIX_DRIVES",
                                                             "NO_COLOR", "TERM"};
  for (const std::string_view known : kNames) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace tallix
