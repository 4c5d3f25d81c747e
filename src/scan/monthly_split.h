#pragma once
// The /S split of the tosser's log into one file per calendar month: QP-mmyy.LOG in the current
// directory for every month but the last, the last month as the new log under the log's own
// name, and the unsplit log kept as the .BAK file in the current directory.

#include <string_view>

namespace tallix {

struct RunContext;
class DeferredLines;

// Creates `month_file_name` empty (emptying an old file of that name), closes it and queues its
// first line, 78 "-". A file that cannot be created or closed stops with the box naming it.
void StartMonthFile(const RunContext& ctx, DeferredLines& deferred,
                    std::string_view month_file_name);

// The whole split, writing its messages to the console. The log keeps its name until every
// month file has been written and closed; a split that would write over the log it reads (a
// month file or the .BAK under the log's own name) is refused with the 005 box before any file
// is touched. A log without a session start is left alone.
void SplitLogByMonth(const RunContext& ctx, DeferredLines& deferred, std::string_view log_name);

}  // namespace tallix
