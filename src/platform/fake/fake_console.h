#pragma once
// A console for tests: keeps everything written as CP437 text with "\n" line ends, and the
// cursor and terminal state. Windows are drawn on its screen model, where tests read them;
// line output goes only into the transcript.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace tallix {

class FakeConsole : public Console {
 public:
  void Write(std::string_view text) override { transcript_ += text; }
  void WriteLine(std::string_view text = {}) override {
    transcript_ += text;
    transcript_ += '\n';
  }
  void HideCursor() override { cursor_hidden_ = true; }
  void SetNormalCursor() override { cursor_hidden_ = false; }
  void Flush() override {
    ++flush_count_;
    if (before_picture_) before_picture_();
  }
  void RestoreTerminal() override;
  // A clear is marked in the transcript as "<clear>", so tests see where it happened.
  void ClearWindow() override {
    transcript_ += "<clear>";
    windows_.ClearInterior();
  }
  void SaveOperatorScreen() override { screen_saved_ = true; }
  Screen& FullScreen() override { return screen_; }
  void SetBeforePicture(std::function<void()> settle) override {
    before_picture_ = std::move(settle);
  }
  [[nodiscard]] bool ShowsScreen() const override { return shows_screen_; }
  [[nodiscard]] bool Monochrome() const override { return monochrome_; }
  int OpenWindow(const WindowSpec& layout) override;
  void CloseWindow() override;
  void Wait(int milliseconds) override {
    waited_ms_ += milliseconds;
    if (before_picture_) before_picture_();
    screen_at_wait_ = screen_.Save();
  }
  // Marked in the transcript as "<enter>", "<child>" and "</child>".
  void WaitForEnter() override { transcript_ += "<enter>"; }
  void BeginChildProgram() override {
    ++flush_count_;
    transcript_ += "<child>";
  }
  void EndChildProgram() override { transcript_ += "</child>"; }
  void WriteDiagnostic(std::string_view text) override { diagnostics_.emplace_back(text); }

  void SetShowsScreen(bool shows) { shows_screen_ = shows; }
  void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }
  // Saved since the last RestoreTerminal.
  [[nodiscard]] bool ScreenSaved() const { return screen_saved_; }
  // OpenWindow fails with this status when it is not 0.
  void SetWindowStatus(int status) { window_status_ = status; }
  [[nodiscard]] bool WindowOpen() const { return window_open_; }
  [[nodiscard]] const std::string& WindowTitle() const { return window_title_; }
  [[nodiscard]] int WaitedMilliseconds() const { return waited_ms_; }
  // The screen model as the last Wait showed it.
  [[nodiscard]] const ScreenImage& ScreenAtWait() const { return screen_at_wait_; }

  [[nodiscard]] const std::string& Transcript() const { return transcript_; }
  [[nodiscard]] const std::vector<std::string>& diagnostics() const { return diagnostics_; }
  // The transcript split at its line ends; text after the last line end is the last line.
  [[nodiscard]] std::vector<std::string> Lines() const;
  [[nodiscard]] bool CursorHidden() const { return cursor_hidden_; }
  [[nodiscard]] int FlushCount() const { return flush_count_; }
  // How much of the transcript had been written when the terminal was last put back.
  [[nodiscard]] std::optional<std::size_t> RestoredAt() const { return restored_at_; }
  void Clear() { transcript_.clear(); }

 private:
  std::string transcript_;
  std::vector<std::string> diagnostics_;
  bool cursor_hidden_ = false;
  int flush_count_ = 0;
  std::optional<std::size_t> restored_at_;
  bool shows_screen_ = false;
  bool monochrome_ = false;
  bool screen_saved_ = false;
  Screen screen_;
  Windows windows_{screen_};
  int window_status_ = 0;
  bool window_open_ = false;
  std::string window_title_;
  int waited_ms_ = 0;
  ScreenImage screen_at_wait_;
  std::function<void()> before_picture_;
};

}  // namespace tallix
