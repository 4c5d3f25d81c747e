#pragma once
// The time line that ends a run, a complete one or a split alike.

namespace tallix {

struct RunContext;

// A blank line and "Start = ...  Finish = ...  Elapsed = ...".
void PrintRunTimes(const RunContext& ctx);

}  // namespace tallix
