#include "platform/win32/process_runner.h"

#include "platform/win32/file_system.h"
#include "platform/win32/handle.h"
#include "platform/win32/host_text.h"
#include "platform/win32/windows_api.h"

namespace tallix {
namespace {

// The start errors DOS has its own numbers for; the rest as the file operations map them.
DosError DosStartError(DWORD error) {
  switch (error) {
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return DosError::kNotAProgram;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return DosError::kNotEnoughMemory;
    default:
      return DosErrorFromWin32(error, Win32Step::kOpen);
  }
}

}  // namespace

std::wstring QuotedArgument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  quoted += L'"';
  return quoted;
}

DosError Win32ProcessRunner::Run(std::string_view program,
                                 const std::vector<std::string>& arguments, bool output_to_null) {
  if (program.empty()) return DosError::kFileNotFound;
  std::wstring command_line = QuotedArgument(WideFromCp437(program));
  for (const std::string& argument : arguments) {
    command_line += L' ';
    command_line += QuotedArgument(WideFromCp437(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Handle null_output;
  if (output_to_null) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    null_output = Handle(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = null_output.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  // A program named with a directory is started as named; a bare name is found the way the
  // system finds programs (its own directory, the current one, the system's, then PATH).
  const bool bare_name = program.find_first_of("\\/:") == std::string_view::npos;
  const std::wstring application = WideFromCp437(program);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(bare_name ? nullptr : application.c_str(), command_line.data(), nullptr,
                     nullptr, output_to_null ? TRUE : FALSE, 0, nullptr, nullptr, &startup,
                     &process) == 0) {
    return DosStartError(GetLastError());
  }
  const Handle process_handle(process.hProcess);
  const Handle thread_handle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  return DosError::kOk;
}

}  // namespace tallix
