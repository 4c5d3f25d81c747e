#include "netmail/find_on_path.h"

#include "common/paths.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace tallix {
namespace {

// `name` in the host directory `directory`, when it is a file there.
std::optional<std::string> FindIn(FileSystem& fs, std::string_view directory,
                                  std::string_view name) {
  // Without this an empty entry would be passed on to the path conversion.
  if (directory.empty()) return std::nullopt;
  const std::optional<std::string> dos_directory = fs.DosPath(directory);
  if (!dos_directory) return std::nullopt;
  std::string candidate = EnsureTrailingBackslash(*dos_directory) + std::string(name);
  if (!fs.FileExists(candidate)) return std::nullopt;
  return candidate;
}

// Where an installed tree keeps the helper programs of this one: ../libexec/tallix beside the
// directory of the running program (/usr/bin gives /usr/libexec/tallix). Empty when the
// program's directory is unknown.
std::string HelperDirectory(std::string_view program_directory) {
  if (program_directory.empty()) return {};
  while (program_directory.size() > 1 && program_directory.back() == '/') {
    program_directory.remove_suffix(1);
  }
  const std::size_t slash = program_directory.rfind('/');
  const std::string_view parent =
      slash == std::string_view::npos ? std::string_view(".") : program_directory.substr(0, slash);
  return std::string(parent) + "/libexec/tallix";
}

}  // namespace

std::optional<std::string> FindOnPath(FileSystem& fs, Environment& env, std::string_view name) {
  if (fs.FileExists(name)) return std::string(name);
  const std::string program_directory = env.ProgramDirectory();
  if (std::optional<std::string> found = FindIn(fs, program_directory, name)) return found;
  if (std::optional<std::string> found = FindIn(fs, HelperDirectory(program_directory), name)) {
    return found;
  }
  return FindAlongPath(fs, env, name);
}

std::optional<std::string> FindAlongPath(FileSystem& fs, Environment& env, std::string_view name) {
  // An empty entry is the current directory, which was looked at first.
  for (const std::string& directory : env.PathDirectories()) {
    if (std::optional<std::string> found = FindIn(fs, directory, name)) return found;
  }
  return std::nullopt;
}

}  // namespace tallix
