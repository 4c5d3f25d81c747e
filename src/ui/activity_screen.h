#pragma once
// The Current Activity screen shown while the log is scanned: a title box, the Current Activity
// panel (sessions, log file, progress meter, the packet in work) and the Summary Totals panel
// with the running counts. It is drawn on the console's screen model once, before the scan;
// the scan then rewrites single fields through the ActivityView.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/screen.h"
#include "scan/activity_view.h"

namespace tallix {

struct RunContext;
class ActivityStore;
class Console;

// A bar of `width` cells at (`row`, `column`) filling as `total` is worked through, with the
// percentage after it.
struct ProgressMeter {
  uint8_t row = 0;
  uint8_t column = 0;
  uint8_t width = 0;
  int64_t total = 0;
  bool show_percent = false;
  char empty_char = ' ';
  char fill_char = ' ';
  uint8_t bar_attribute = 0;
  uint8_t percent_attribute = 0;
};

// Draws the meter's empty bar.
void MeterInit(Screen& screen, const ProgressMeter& meter);
// Shows `position` of the meter's total. A total of 0 or -1 (not measured) tells nothing, so
// the bar stays as it is until MeterAtEnd.
void MeterUpdate(Screen& screen, const ProgressMeter& meter, int64_t position);
// The end of the work: the full bar and 100%, whatever the total.
void MeterAtEnd(Screen& screen, const ProgressMeter& meter);

// The counts and the toss rate change with nearly every log line: they are kept here and written
// onto the screen just before the console shows it, so the scan pays for a copy, not for a text.
class ActivityScreen final : public ActivityView {
 public:
  ActivityScreen(Console& console, const ProgressMeter& meter);
  ~ActivityScreen() override;
  ActivityScreen(const ActivityScreen&) = delete;
  ActivityScreen& operator=(const ActivityScreen&) = delete;

  void Show(ActivityField field, std::string_view text) override;
  void ShowNumber(ActivityField field, int64_t value) override;
  void ShowPadded(ActivityField field, std::string_view text, int width) override;
  void ShowRate(ActivityField field, double rate) override;
  void MeterUpdate(int64_t position) override;
  // Writes the counts held back onto the screen.
  void Settle();
  // The scan has read the whole log.
  void LogEnded();

 private:
  static constexpr std::size_t kFields = static_cast<std::size_t>(ActivityField::kDuplicates) + 1;

  Console& console_;
  Screen& screen_;
  ProgressMeter meter_;
  std::array<int64_t, kFields> numbers_{};
  double rate_ = 0;
  uint32_t held_back_ = 0;  // bit i: field i has a value not yet on the screen
};

// Saves the operator's screen and cursor and hides the cursor; without /Q draws the screen with
// the store's final conference and node counts and returns its view, with /Q returns null.
std::unique_ptr<ActivityScreen> DrawActivityScreen(const RunContext& ctx,
                                                   const ActivityStore& store);

}  // namespace tallix
