#include "platform/win32/console.h"

#include <atomic>

#include "platform/cp437.h"
#include "platform/win32/host_text.h"

namespace tallix {
namespace {

// What the interrupt handler, on a thread of its own, needs to put the console back.
std::atomic<HANDLE> operator_buffer{nullptr};
std::atomic<bool> own_buffer_active{false};
std::atomic<bool> cursor_changed{false};
CONSOLE_CURSOR_INFO saved_cursor{25, TRUE};

constexpr int kInterruptExit = 130;  // 128 + SIGINT
constexpr int kHangUpExit = 129;     // 128 + SIGHUP

void PutConsoleBack() {
  const HANDLE buffer = operator_buffer.load();
  if (buffer == nullptr) return;
  if (own_buffer_active.exchange(false)) SetConsoleActiveScreenBuffer(buffer);
  if (cursor_changed.exchange(false)) SetConsoleCursorInfo(buffer, &saved_cursor);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  PutConsoleBack();
  const int code =
      event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterruptExit : kHangUpExit;
  // At once, as a signal ends a run: buffered output is lost, files already written stay.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  return TRUE;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Writes all of `bytes` to a file or pipe; a refusal loses them.
void WriteBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace

void InstallConsoleRestoreOnInterrupt() {
  SetConsoleCtrlHandler(nullptr,
                        FALSE);  // Ctrl-C reaches the handler even when the parent ignored it
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

Win32Console::Win32Console(HANDLE output, HANDLE input, HANDLE error, bool draws_screen)
    : output_(output), input_(input), error_(error), console_(draws_screen && IsConsole(output)) {
  if (console_) {
    // The operator's buffer by a handle of its own: a standard handle may stand for whichever
    // buffer is active (so under Wine), and could not make the operator's active again.
    operator_buffer_ =
        Handle(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    GetConsoleCursorInfo(OperatorBuffer(), &operator_cursor_);
    saved_cursor = operator_cursor_;
    operator_buffer = OperatorBuffer();
  }
}

Win32Console::~Win32Console() {
  if (own_buffer_.valid() || cursor_hidden_) RestoreTerminal();
  if (console_) operator_buffer = nullptr;
}

void Win32Console::Send(std::string_view cp437, bool line_end) {
  if (!console_) {
    std::string utf8 = Utf8FromCp437(cp437);
    if (line_end) utf8 += "\r\n";
    WriteBytes(output_, utf8);
    return;
  }
  std::wstring wide;
  wide.reserve(cp437.size() + 2);
  // Every byte shows its glyph; only the console's own line ends are line ends.
  for (const char c : cp437) wide += ScreenGlyph(static_cast<unsigned char>(c));
  if (line_end) wide += L"\r\n";
  DWORD written = 0;
  WriteConsoleW(output_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void Win32Console::Write(std::string_view text) {
  if (Drawing()) {
    screen_lines_ += text;
    windows_.Write(text);
    RefreshIfDue();
    return;
  }
  Send(text, false);
}

void Win32Console::WriteLine(std::string_view text) {
  if (Drawing()) {
    screen_lines_ += text;
    screen_lines_ += '\n';
    windows_.Write(text);
    windows_.EndLine();
    RefreshIfDue();
    return;
  }
  Send(text, true);
}

void Win32Console::ShowCursorState(HANDLE buffer, bool visible) {
  CONSOLE_CURSOR_INFO info{operator_cursor_.dwSize == 0 ? 25 : operator_cursor_.dwSize,
                           visible ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer, &info);
}

void Win32Console::HideCursor() {
  cursor_hidden_ = true;
  screen_.HideCursor();
  if (!console_) return;
  cursor_changed = true;
  ShowCursorState(own_buffer_.valid() ? own_buffer_.get() : OperatorBuffer(), false);
}

void Win32Console::SetNormalCursor() {
  cursor_hidden_ = false;
  screen_.SetNormalCursor();
  if (!console_) return;
  if (own_buffer_.valid()) ShowCursorState(own_buffer_.get(), true);
  SetConsoleCursorInfo(OperatorBuffer(), &operator_cursor_);
  cursor_changed = false;
}

void Win32Console::SaveOperatorScreen() {
  if (!console_) return;
  full_screen_ = true;
  screen_ = Screen{};
  if (cursor_hidden_) screen_.HideCursor();
  windows_.Reset();
  shown_version_ = screen_.Version();
}

void Win32Console::ActivateOwnBuffer() {
  own_buffer_ = Handle(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 CONSOLE_TEXTMODE_BUFFER, nullptr));
  if (!own_buffer_.valid()) return;
  SetConsoleScreenBufferSize(own_buffer_.get(), COORD{kScreenColumns, kScreenRows});
  own_buffer_active = true;
  SetConsoleActiveScreenBuffer(own_buffer_.get());
}

void Win32Console::LeaveOwnBuffer() {
  if (!own_buffer_.valid()) return;
  own_buffer_active = false;
  SetConsoleActiveScreenBuffer(OperatorBuffer());
  (void)own_buffer_.Close();
}

void Win32Console::RestoreTerminal() {
  full_screen_ = false;
  windows_.Reset();
  LeaveOwnBuffer();
  SetNormalCursor();
  // The lines the full screen showed, below the operator's screen as a file would have them.
  std::string_view rest = screen_lines_;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    Send(rest.substr(0, end), true);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  screen_lines_.clear();
}

void Win32Console::Paint() {
  const ScreenImage& image = screen_.Image();
  cells_.resize(image.cells.size());
  for (std::size_t i = 0; i < image.cells.size(); ++i) {
    cells_[i].Char.UnicodeChar = ScreenGlyph(image.cells[i].glyph);
    cells_[i].Attributes = image.cells[i].attribute;  // the CGA attribute is the console's
  }
  SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
  WriteConsoleOutputW(own_buffer_.get(), cells_.data(), COORD{kScreenColumns, kScreenRows},
                      COORD{0, 0}, &region);
  const Cursor& cursor = screen_.CursorState();
  SetConsoleCursorPosition(own_buffer_.get(), COORD{static_cast<SHORT>(cursor.column - 1),
                                                    static_cast<SHORT>(cursor.row - 1)});
  ShowCursorState(own_buffer_.get(), !cursor.hidden);
}

void Win32Console::Refresh() {
  if (!Drawing()) return;
  if (before_picture_) before_picture_();
  if (screen_.Version() == shown_version_) return;
  shown_version_ = screen_.Version();
  if (!own_buffer_.valid()) {
    // Nothing drawn yet (a quiet run): the operator's screen stays in view.
    if (screen_.Image().cells == ScreenImage{}.cells) return;
    ActivateOwnBuffer();
    if (!own_buffer_.valid()) return;
  }
  Paint();
  last_picture_ = std::chrono::steady_clock::now();
}

void Win32Console::RefreshIfDue() {
  if (!Drawing()) return;
  if (std::chrono::steady_clock::now() - last_picture_ < kRefreshInterval) return;
  Refresh();
}

void Win32Console::Flush() { Refresh(); }

void Win32Console::ClearWindow() {
  if (Drawing()) windows_.ClearInterior();
}

int Win32Console::OpenWindow(const WindowSpec& layout) {
  if (!Drawing()) return 0;
  return windows_.Open(layout);
}

void Win32Console::CloseWindow() {
  if (Drawing()) windows_.Close();
}

void Win32Console::Wait(int milliseconds) {
  Flush();
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
  // Keys typed while the operator read the screen are dropped, not left to the prompt.
  if (console_ && IsConsole(input_)) FlushConsoleInputBuffer(input_);
}

void Win32Console::WaitForEnter() {
  Flush();
  char byte = 0;
  for (;;) {
    DWORD got = 0;
    if (ReadFile(input_, &byte, 1, &got, nullptr) == 0 || got == 0 || byte == '\n') break;
  }
  if (!console_ || !IsConsole(input_)) WriteLine();
}

void Win32Console::WriteDiagnostic(std::string_view text) {
  if (console_) return;
  std::string line = "tallix: ";
  AppendCp437AsUtf8(text, line);
  line += "\r\n";
  WriteBytes(error_, line);
}

void Win32Console::BeginChildProgram() {
  if (Drawing()) {
    before_child_ = screen_.Save();
    screen_.Clear(kNormalAttribute);
    Refresh();
    // The program inherits the run's buffer as its output and writes from the top.
    if (own_buffer_.valid()) {
      SetConsoleCursorPosition(own_buffer_.get(), COORD{0, 0});
      ShowCursorState(own_buffer_.get(), true);
      SetStdHandle(STD_OUTPUT_HANDLE, own_buffer_.get());
      SetStdHandle(STD_ERROR_HANDLE, own_buffer_.get());
    }
  }
}

void Win32Console::EndChildProgram() {
  if (!before_child_) return;
  SetStdHandle(STD_OUTPUT_HANDLE, output_);
  SetStdHandle(STD_ERROR_HANDLE, error_);
  screen_.Restore(*before_child_);
  before_child_.reset();
  if (!Drawing()) return;
  shown_version_ = 0;
  Refresh();
}

}  // namespace tallix
