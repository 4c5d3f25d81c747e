#pragma once
// Finding an outside program the way DOS does: where the name points, then the program's own
// directory (and the installed tree's ../libexec/tallix beside it), then the directories of PATH.

#include <optional>
#include <string>
#include <string_view>

namespace tallix {

class Environment;
class FileSystem;

// The name a program file is found under: `name` as given when it is there (relative to the
// current directory), else the directory it is in, in DOS form with a trailing backslash,
// followed by `name`: the running program's own directory, then ../libexec/tallix beside that
// directory, then each directory of PATH. Nothing when it is nowhere.
std::optional<std::string> FindOnPath(FileSystem& fs, Environment& env, std::string_view name);

// The same along PATH alone, split as the host writes it.
std::optional<std::string> FindAlongPath(FileSystem& fs, Environment& env, std::string_view name);

}  // namespace tallix
