// Runs a program in this console and tells whether the console is as it was afterwards:
//
//   console_probe REPORT PROGRAM [ARGUMENTS...]
//
// Before and after the program, it notes the console's input and output modes, the cursor
// (place, size, shown or hidden), the colours text is written in, and the characters and
// colours of the rows above the cursor; it writes a marker line first, so that those rows hold
// something of the operator's. The report file lists what differs; the exit code is 0 when
// nothing does, 1 when something does, 2 when there is no console to look at.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ConsoleState {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  COORD cursor_place{};
  WORD attributes = 0;
  std::wstring text;  // the rows above the cursor
  std::vector<WORD> colours;
};

bool Note(HANDLE input, HANDLE output, SHORT rows, ConsoleState& state) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleMode(output, &state.output_mode) == 0 ||
      GetConsoleScreenBufferInfo(output, &info) == 0) {
    return false;
  }
  GetConsoleMode(input, &state.input_mode);
  GetConsoleCursorInfo(output, &state.cursor);
  state.cursor_place = info.dwCursorPosition;
  state.attributes = info.wAttributes;
  const DWORD cells = static_cast<DWORD>(rows) * 80;
  state.text.assign(cells, L' ');
  state.colours.assign(cells, 0);
  DWORD got = 0;
  ReadConsoleOutputCharacterW(output, state.text.data(), cells, COORD{0, 0}, &got);
  ReadConsoleOutputAttribute(output, state.colours.data(), cells, COORD{0, 0}, &got);
  return true;
}

// The probe outlives a Ctrl-C meant for the program (a handler is not inherited).
BOOL WINAPI StayForTheReport(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  FILE* report = _wfopen(argv[1], L"w");
  if (report == nullptr) return 2;
  SetConsoleCtrlHandler(StayForTheReport, TRUE);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  const wchar_t marker[] = L"the operator's screen before the run\r\n";
  WriteConsoleW(output, marker, static_cast<DWORD>(wcslen(marker)), &written, nullptr);
  ConsoleState before;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  const SHORT rows = info.dwCursorPosition.Y;
  if (!Note(input, output, rows, before)) {
    std::fprintf(report, "no console\n");
    std::fclose(report);
    return 2;
  }

  std::wstring command_line;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) command_line += L' ';
    command_line += argv[i];
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    std::fprintf(report, "cannot start the program: error %lu\n", GetLastError());
    std::fclose(report);
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);

  ConsoleState after;
  Note(input, output, rows, after);
  int differences = 0;
  const auto differ = [&](const char* what, unsigned long was, unsigned long is) {
    if (was == is) return;
    std::fprintf(report, "%s: %lu before, %lu after\n", what, was, is);
    ++differences;
  };
  std::fprintf(report, "exit code %lu, %d rows of the operator's screen compared\n", exit_code,
               rows);
  differ("input mode", before.input_mode, after.input_mode);
  differ("output mode", before.output_mode, after.output_mode);
  differ("cursor shown", before.cursor.bVisible, after.cursor.bVisible);
  differ("cursor size", before.cursor.dwSize, after.cursor.dwSize);
  differ("text colours", before.attributes, after.attributes);
  if (before.text != after.text) {
    std::fprintf(report, "the characters of the operator's screen changed\n");
    ++differences;
  }
  if (before.colours != after.colours) {
    std::fprintf(report, "the colours of the operator's screen changed\n");
    ++differences;
  }
  // What the run printed after its full screen stands below the marker, so the cursor is lower.
  if (after.cursor_place.Y < before.cursor_place.Y) {
    std::fprintf(report, "the cursor moved up\n");
    ++differences;
  }
  std::fprintf(report, "%s\n", differences == 0 ? "the console is as it was" : "differences");
  std::fclose(report);
  return differences == 0 ? 0 : 1;
}
