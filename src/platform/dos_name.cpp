/*
 * Takes DOS names apart into a drive and a list of parts, joins them again and matches names
 * against wildcards, purely on strings and without looking at a disk. The current directory and
 * the dots are applied while splitting, so the joined text is a full path. Parts keep their case;
 * the comparing functions fold ASCII letters instead.
 */
#include "platform/dos_name.h"

#include "platform/ascii.h"

namespace tallix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Each "*" first takes nothing; on a mismatch the latest one takes one more character and the
// pattern after it is tried again. Earlier stars need no second try. The whole name must be used
// up: "A*B*C" fails on "aXXcYYb" because "C" is left over.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;  // pattern position after the last "*"
  std::size_t star_name = 0;                  // name position that "*" was tried from
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

char DriveLetter(char c) {
  c = AsciiUpper(c);
  return (c >= 'A' && c <= 'Z') ? c : '\0';
}

DosName SplitDosName(std::string_view name, char current_drive,
                     const std::vector<std::string>& current_parts) {
  DosName result;
  result.drive = current_drive;
  if (name.size() >= 2 && name[1] == ':' && DriveLetter(name[0]) != '\0') {
    result.drive = DriveLetter(name[0]);
    name.remove_prefix(2);
  }
  // Tested after the drive is cut off, so "C:QP.LOG" counts as relative.
  if ((name.empty() || !IsSeparator(name.front())) && result.drive == current_drive) {
    result.parts = current_parts;
  }
  std::size_t start = 0;
  // Empty parts are dropped, so doubled and closing separators do no harm: "D:\MAIL\\OUT\" gives
  // MAIL and OUT.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (!result.parts.empty()) result.parts.pop_back();
    } else if (!part.empty() && part != ".") {
      result.parts.emplace_back(part);
    }
    start = end + 1;
  }
  return result;
}

std::string DosPathText(char drive, const std::vector<std::string>& parts) {
  std::string text{drive, ':'};
  // The loop puts a backslash before each part, so only the root needs one here.
  if (parts.empty()) text += '\\';
  for (const std::string& part : parts) {
    text += '\\';
    text += part;
  }
  return text;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // Only a name without a dot gets this second try: "QP.*" is matched as "QP", which takes "QP"
  // but not "QPX".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace tallix
