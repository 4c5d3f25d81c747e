/*
 * Works on DOS path texts without touching files; only FullPath asks the file system, for the
 * current drive and directory. FileStem builds on FileNamePart, and FullPath joins its parts
 * through EnsureTrailingBackslash.
 */
#include "common/paths.h"

#include "common/text.h"
#include "platform/file_system.h"

namespace tallix {
namespace {

constexpr std::size_t kMaxFileName = 64;

}  // namespace

std::string FileNamePart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\:");
  const std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
  return std::string(name.substr(0, kMaxFileName));
}

std::string FileStem(std::string_view path) {
  std::string name = FileNamePart(path);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string EnsureTrailingBackslash(std::string_view directory) {
  std::string out(directory.substr(0, kMaxText));
  if (!out.empty() && out.back() != '\\' && out.back() != ':') out.push_back('\\');
  // A text already at kMaxText grows by one with the backslash, and this cut takes it off again.
  return CutToMaxText(std::move(out));
}

std::string FullPath(FileSystem& fs, std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos) {
    // The size is checked first because a name such as "E:" ends at its colon.
    if (colon + 1 < name.size() && name[colon + 1] == '\\') {
      return std::string(name.substr(0, kMaxText));
    }
    // A drive-relative name continues from that drive's current directory.
    const char drive = UpperCaseChar(name.front());
    return CutToMaxText(EnsureTrailingBackslash(fs.CurrentDirectory(drive)) +
                        std::string(name.substr(colon + 1)));
  }
  const std::string directory = fs.CurrentDirectory(fs.CurrentDrive());
  if (!name.empty() && name.front() == '\\') {
    // The first two characters are the drive and its colon: "C:\HOME" and "\QP\QP.CFG" give
    // "C:\QP\QP.CFG".
    return CutToMaxText(directory.substr(0, 2) + std::string(name));
  }
  return CutToMaxText(EnsureTrailingBackslash(directory) + std::string(name));
}

}  // namespace tallix
