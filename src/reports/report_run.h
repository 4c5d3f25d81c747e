#pragma once
// The report run after the scan: the status window, both sorts, the five display files, the
// detail reports the options ask for and, with /G, the packing batch and the netmail messages.

#include <optional>
#include <vector>

#include "netmail/report_packing.h"

namespace tallix {

struct RunContext;
struct TosserConfig;
class ActivityStore;

// When IN-PACK.BAT was written, the nodes it packs, to be run once the report run is over.
std::optional<std::vector<PackedNode>> RunReports(const RunContext& ctx, ActivityStore& store,
                                                  const TosserConfig& config);

}  // namespace tallix
