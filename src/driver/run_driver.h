#pragma once
// The order of the run: banner, QP.CFG, command line, area list, scan, reports, and the last
// words (notice box and time line).

#include <string>
#include <vector>

namespace tallix {

struct RunContext;
struct ActivityTotals;

// Start-up values: the calendar defaults and the start stamp.
void InitRunState(RunContext& ctx);
// The notice box for a log of more than 31 days; nothing otherwise.
void ShowLongLogNotice(RunContext& ctx, bool more_than_31_days);

// The whole run. Returns normally only for a complete run (exit code 0); every other end is a
// RunStop carrying its exit code.
void RunProgram(RunContext& ctx, const std::vector<std::string>& args);

}  // namespace tallix
