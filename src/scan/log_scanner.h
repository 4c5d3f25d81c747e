#pragma once
// The one pass over the tosser's activity log: sessions and day slots, packets received per
// node, messages tossed, extracted and forwarded per conference, netmail, duplicates, toss
// rates and packets sent, all counted into the activity store.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/input_file.h"

namespace tallix {

struct RunContext;
class ActivityStore;
class ActivityView;
class RecvdReports;

// A log line keeps at most this many characters; the rest of a longer line is skipped.
constexpr std::size_t kLogLineLength = 80;

// True when `line` holds `prefix` exactly (case-sensitive) from the 1-based `column` on; a line
// too short to hold it fails.
inline bool HasPrefixAt(std::string_view prefix, std::string_view line, int column) {
  if (column < 1) return false;
  const std::size_t start = std::size_t(column - 1);
  if (line.size() < start + prefix.size()) return false;
  if (prefix.empty()) return true;
  // The first byte settles almost every line of a log.
  return line[start] == prefix[0] &&
         std::memcmp(line.data() + start + 1, prefix.data() + 1, prefix.size() - 1) == 0;
}

// Opens the log for reading and keeps every output of the run off it (ProtectFile). A log that
// cannot be opened, or no name at all, stops the run with the error box naming it.
InputFile OpenLog(RunContext& ctx, std::string_view log_name);

// Reads `log` from its first line to its last into `store`. With /D it queues the RECVD report
// lines in `recvd`; `view` (null with /Q) is told every value that changes and the meter's
// position. A read error stops the run with the error box naming the log.
void ScanLog(RunContext& ctx, ActivityStore& store, InputFile& log, ActivityView* view,
             RecvdReports& recvd);

}  // namespace tallix
