/*
 * Holds the fixed set of variable names an environment may answer, and the splitting of directory
 * lists.
 */
#include "platform/environment.h"

#include <array>
#include <string_view>

namespace tallix {

// The match is exact, case included, so "Path" is refused.
bool IsReadVariable(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kNames = {"COMSPEC", "PATH", "TALLIX_DRIVES",
                                                             "NO_COLOR", "TERM"};
  for (const std::string_view known : kNames) {
    if (name == known) return true;
  }
  return false;
}

std::vector<std::string> SplitPathList(std::string_view list, char separator) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const std::size_t end = list.find(separator);
    // With ':' the list ":/bin::/usr" gives "/bin" and "/usr". For the last entry `end` is npos,
    // and substr then takes all that is left.
    if (end != 0) entries.emplace_back(list.substr(0, end));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return entries;
}

}  // namespace tallix
