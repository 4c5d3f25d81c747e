/*
 * Takes the finish stamp from the run's clock and the start stamp from its context, and prints
 * both with their difference.
 */
#include "driver/run_times.h"

#include "common/dates.h"
#include "common/run_context.h"

namespace tallix {

void PrintRunTimes(const RunContext& ctx) {
  const Stamp finish{TodayDayNumber(ctx.clock), NowSeconds(ctx.clock)};
  const StampDifference elapsed = DateTimeDifference(ctx.start, finish);
  ctx.console.WriteLine();
  // Whole days drop out: 25:00:01 of running shows as 01:00:01.
  ctx.console.WriteLine("Start = " + FormatTime("hh:mm:sste", ctx.start.seconds) +
                        "  Finish = " + FormatTime("hh:mm:sste", finish.seconds) +
                        "  Elapsed = " + FormatTime("hh:mm:ss", elapsed.seconds));
  ctx.console.Flush();
}

}  // namespace tallix
