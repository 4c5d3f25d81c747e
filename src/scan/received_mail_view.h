#pragma once
// What the log scan tells the received-mail reports (/D): for each regular node the heading of
// each day it had packets on, a line per packet received from it and the day's totals. The
// reports themselves are written above the scan.

#include <cstdint>
#include <string_view>

#include "model/activity_store.h"

namespace tallix {

class ReceivedMailView {
 public:
  virtual ~ReceivedMailView() = default;
  virtual void WriteDayHeader(std::string_view date_text, const NodeRecord& node) = 0;
  virtual void WriteDetailLine(std::string_view time_column, std::string_view packet_name,
                               int32_t packet_size, int64_t conferences, int64_t tossed,
                               std::string_view to_address, const NodeRecord& node) = 0;
  // The totals block of the day that ended, from the node's day counters.
  virtual void WriteDayTotals(const NodeRecord& node) = 0;
  // The end of the scan: every line told so far is written out.
  virtual void Flush() = 0;
};

}  // namespace tallix
