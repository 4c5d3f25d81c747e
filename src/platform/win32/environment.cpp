/*
 * Answers questions about the process environment through the wide Windows calls and hands the
 * results back in CP437. Each call reports a too-small buffer in its own way, so each method has
 * its own test for a complete result.
 */
#include "platform/win32/environment.h"

#include "platform/win32/host_text.h"
#include "platform/win32/windows_api.h"

namespace tallix {

std::optional<std::string> Win32Environment::Get(std::string_view name) {
  if (!IsReadVariable(name)) return std::nullopt;
  const std::wstring wide_name = WideFromCp437(name);
  std::wstring value(256, L'\0');
  for (;;) {
    // A zero length means either unset or empty; clearing the error first keeps a stale code from
    // deciding which.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return Cp437FromWide(value);
    }
    // Here the length includes the terminator: a 300-character value asks for 301, and the next
    // call returns 300, which fits.
    value.resize(length);
  }
}

std::optional<std::string> Win32Environment::WorkingDirectory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring directory(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, directory.data());
  // A length not below the buffer size means the directory changed to a longer one between the
  // calls.
  if (length == 0 || length >= needed) return std::nullopt;
  directory.resize(length);
  return Cp437FromWide(directory);
}

std::string Win32Environment::ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // A truncated path reports only the buffer size, not the size needed, hence the doubling.
    path.resize(path.size() * 2);
  }
  const std::size_t backslash = path.find_last_of(L"\\/");
  if (backslash == std::wstring::npos) return {};
  // "C:\" keeps its backslash: the directory is the drive's root.
  return Cp437FromWide(path.substr(0, backslash == 2 ? 3 : backslash));
}

std::vector<std::string> Win32Environment::PathDirectories() {
  return SplitPathList(Get("PATH").value_or(""), ';');
}

}  // namespace tallix
