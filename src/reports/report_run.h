#pragma once
// The report run after the scan: the status window, both sorts, the five display files, the
// detail reports the options ask for and, with /G, the packing batch and the netmail messages.

namespace tallix {

struct RunContext;
struct TosserConfig;
class ActivityStore;

// Returns true when IN-PACK.BAT was written, to be run once the report run is over.
bool RunReports(RunContext& ctx, ActivityStore& store, const TosserConfig& config);

}  // namespace tallix
