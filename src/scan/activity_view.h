#pragma once
// What the log scan shows while it runs: each changed value as the text of its screen field,
// and the byte position of the progress meter. With /Q the scan is given no view at all.

#include <cstdint>
#include <string_view>

#include "common/text.h"

namespace tallix {

enum class ActivityField {
  kFirstStartDate,
  kFirstStartTime,
  kLastStartDate,
  kLastStartTime,
  kSessionCount,
  kPacketName,   // padded to 12
  kPacketSize,   // the size word as written, padded to 12
  kFromAddress,  // padded to 25
  kToAddress,    // padded to 25
  kEchoTossed,
  kEchoExtracted,
  kEchoForwarded,
  kNetmailImported,
  kNetmailExtracted,
  kPktsRcvd,
  kBytesRcvd,
  kPktsSent,
  kBytesSent,
  kTossRate,  // RealToText(average, 5, 2) padded to 6
  kDuplicates,
};

class ActivityView {
 public:
  virtual ~ActivityView() = default;
  virtual void Show(ActivityField field, std::string_view text) = 0;
  // A count, shown as plain decimal text; a view may put it on the screen later, before the
  // screen is next shown.
  virtual void ShowNumber(ActivityField field, int64_t value) { Show(field, LongToText(value)); }
  // A text padded with blanks to `width`.
  virtual void ShowPadded(ActivityField field, std::string_view text, int width) {
    Show(field, PadRight(text, width));
  }
  // The toss rate, shown as RealToText(rate, 5, 2) padded to 6.
  virtual void ShowRate(ActivityField field, double rate) {
    Show(field, PadRight(RealToText(rate, 5, 2), 6));
  }
  virtual void MeterUpdate(int64_t position) = 0;
};

}  // namespace tallix
