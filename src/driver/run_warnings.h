#pragma once
// What a complete run tells the sysop after its time line, on standard error beside a log file
// or a pipe: things that left the reports poorer than the log.

#include <span>
#include <string>
#include <vector>

namespace tallix {

class ActivityStore;
class Console;
struct RunOptions;

// A log without a session, the conferences the log names and the area list does not (with
// their messages, which only the totals hold), and /G given with /Q; in the order shown.
[[nodiscard]] std::vector<std::string> RunWarnings(const RunOptions& options,
                                                   const ActivityStore& store);
// Each warning as a line on standard error.
void WarnAfterRun(Console& out, std::span<const std::string> warnings);

}  // namespace tallix
