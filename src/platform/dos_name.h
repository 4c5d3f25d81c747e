#pragma once
// DOS file names taken apart: the drive, and the directories and name below its root, with the
// current directory applied. Shared by the host file system and its in-memory fake.

#include <string>
#include <string_view>
#include <vector>

namespace tallix {

struct DosName {
  char drive = 'C';                // upper case
  std::vector<std::string> parts;  // below the drive's root; "." and ".." already applied
};

// Splits `name` at "\" and "/". "X:" picks a drive; a name that does not start at a root
// continues the current directory of its drive, which is `current_parts` for `current_drive`
// and the root for every other drive. ".." never climbs above the root.
DosName SplitDosName(std::string_view name, char current_drive,
                     const std::vector<std::string>& current_parts);

// "C:\" for the root, else "C:\DIR\SUB" (parts as given).
std::string DosPathText(char drive, const std::vector<std::string>& parts);

// Upper case of a drive letter; anything that is not a letter gives 0.
char DriveLetter(char c);

bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// DOS wildcards matched case-insensitively: "*" any run, "?" any one character. A pattern ending
// in ".*" also takes names without an extension, so "*.*" matches every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace tallix
