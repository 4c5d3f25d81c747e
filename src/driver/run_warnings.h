#pragma once
// What a complete run tells the sysop after its time line, on standard error beside a log file
// or a pipe: things that left the reports poorer than the log.

namespace tallix {

struct RunContext;
class ActivityStore;

// A log without a session, the conferences the log names and the area list does not (with
// their messages, which only the totals hold), and /G given with /Q.
void WarnAfterRun(RunContext& ctx, const ActivityStore& store);

}  // namespace tallix
