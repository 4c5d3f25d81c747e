#pragma once
// The report run after the scan: the status window, both sorts, the five display files and the
// detail reports the options ask for.

namespace tallix {

struct RunContext;
class ActivityStore;

void RunReports(RunContext& ctx, ActivityStore& store);

}  // namespace tallix
