#pragma once
// The one pass over the tosser's activity log: sessions and day slots, packets received per
// node, messages tossed, extracted and forwarded per conference, netmail, duplicates, toss
// rates and packets sent, all counted into the activity store.

#include <string_view>

#include "common/input_file.h"

namespace tallix {

struct RunContext;
class ActivityStore;
class ActivityView;
class ReceivedMailView;

// Opens the log for reading and keeps every output of the run off it (ProtectFile). A log that
// cannot be opened, or no name at all, stops the run with the error box naming it.
InputFile OpenLog(const RunContext& ctx, std::string_view log_name);

// Reads `log` from its first line to its last into `store`. With /D it queues the RECVD report
// lines in `recvd`; `view` (null with /Q) is told every value that changes and the meter's
// position. A read error stops the run with the error box naming the log.
void ScanLog(const RunContext& ctx, ActivityStore& store, InputFile& log, ActivityView* view,
             ReceivedMailView& recvd);

}  // namespace tallix
