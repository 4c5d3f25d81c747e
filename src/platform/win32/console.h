#pragma once
// The console on a Windows host. When standard output is a console, the screen model is shown
// through the console API on a screen buffer of the run's own (made active with the first
// picture, so a run that draws nothing leaves the operator's buffer in view), CGA attributes
// being the console's own colours and CP437 shown as its Unicode glyphs; leaving it makes the
// operator's buffer active again, as it was. Pictures are coalesced to one each
// kRefreshInterval. When standard output is a file or a pipe, line output is UTF-8 lines ending
// in CR LF and nothing full-screen is drawn.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/screen.h"
#include "platform/win32/handle.h"
#include "platform/win32/windows_api.h"
#include "platform/window.h"

namespace tallix {

class Win32Console : public Console {
 public:
  static constexpr std::chrono::milliseconds kRefreshInterval{50};

  // Standard output, input and error of the process unless told otherwise; without
  // `draws_screen` even a console gets the plain lines of a redirected output.
  explicit Win32Console(HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE),
                        HANDLE input = GetStdHandle(STD_INPUT_HANDLE),
                        HANDLE error = GetStdHandle(STD_ERROR_HANDLE), bool draws_screen = true);
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void Write(std::string_view text) override;
  void WriteLine(std::string_view text = {}) override;
  void HideCursor() override;
  void SetNormalCursor() override;
  void Flush() override;
  void RestoreTerminal() override;
  void ClearWindow() override;
  void SaveOperatorScreen() override;
  Screen& FullScreen() override { return screen_; }
  void SetBeforePicture(std::function<void()> settle) override {
    before_picture_ = std::move(settle);
  }
  [[nodiscard]] bool ShowsScreen() const override { return console_; }
  [[nodiscard]] bool Monochrome() const override { return monochrome_; }
  int OpenWindow(const WindowSpec& layout) override;
  void CloseWindow() override;
  void Wait(int milliseconds) override;
  void WaitForEnter() override;
  void WriteDiagnostic(std::string_view text) override;
  // The program writes on a blank screen of the run's buffer; the saved screen comes back.
  void BeginChildProgram() override;
  void EndChildProgram() override;

  void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }
  // Called before each block read of a file: makes a picture that is due.
  void BeforeRead() { RefreshIfDue(); }

 private:
  // Line output on the operator's console or the redirected output.
  void Send(std::string_view cp437, bool line_end);
  [[nodiscard]] bool Drawing() const { return console_ && full_screen_; }
  void Refresh();
  void RefreshIfDue();
  void Paint();
  void ShowCursorState(HANDLE buffer, bool visible);
  void ActivateOwnBuffer();
  [[nodiscard]] HANDLE OperatorBuffer() const {
    return operator_buffer_.valid() ? operator_buffer_.get() : output_;
  }
  void LeaveOwnBuffer();

  HANDLE output_;
  HANDLE input_;
  HANDLE error_;
  bool console_;
  bool monochrome_ = false;
  bool full_screen_ = false;
  bool cursor_hidden_ = false;
  CONSOLE_CURSOR_INFO operator_cursor_{};
  Handle operator_buffer_;  // the buffer active when the run began
  Handle own_buffer_;       // the full screen's buffer, while it is active
  Screen screen_;
  Windows windows_{screen_};
  uint64_t shown_version_ = 0;
  std::chrono::steady_clock::time_point last_picture_{};
  std::optional<ScreenImage> before_child_;
  std::function<void()> before_picture_;
  // The line output the full screen showed, lines ending in LF, for when it is left.
  std::string screen_lines_;
  std::vector<CHAR_INFO> cells_;
};

// Ctrl-C, Ctrl-Break and closing the console put the operator's screen buffer and cursor back
// and end the run as an interrupt does on every host: 130 (128 + SIGINT), 129 for a close.
void InstallConsoleRestoreOnInterrupt();

}  // namespace tallix
