#pragma once
// The process environment as the program reads it: a few named variables and the working
// directory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {

// Every variable the program reads; any other name is never answered.
bool IsReadVariable(std::string_view name);

// The entries of a list of directories such as PATH, split at `separator`; empty entries are
// left out.
std::vector<std::string> SplitPathList(std::string_view list, char separator);

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of a variable IsReadVariable names; nothing when it is unset or not such a name.
  virtual std::optional<std::string> Get(std::string_view name) = 0;
  // The host's absolute working directory; nothing when the host cannot tell it (the directory
  // was removed under the run).
  virtual std::optional<std::string> WorkingDirectory() = 0;
  // The host directory the running program was started from; empty when the host cannot tell.
  virtual std::string ProgramDirectory() = 0;
  // The directories of PATH in their order, split as the host writes the list (':' between
  // them on POSIX, ';' on Windows).
  virtual std::vector<std::string> PathDirectories() {
    return SplitPathList(Get("PATH").value_or(""), ':');
  }
};

}  // namespace tallix
