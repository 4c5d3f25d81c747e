#pragma once
// DOS path texts: the name part, the stem, trailing backslashes and completion to a full path.

#include <string>
#include <string_view>

namespace tallix {

class FileSystem;

// The characters after the last "\" or ":", at most 64.
std::string FileNamePart(std::string_view path);
// FileNamePart up to its first ".".
std::string FileStem(std::string_view path);
// Appends "\" unless empty or already ending in "\" or ":".
std::string EnsureTrailingBackslash(std::string_view directory);
// Completes a name with the current drive and directory, without resolving "." or "..".
std::string FullPath(FileSystem& fs, std::string_view name);

}  // namespace tallix
