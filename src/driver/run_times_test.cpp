/*
 * Runs the time line over three pairs of local times and compares the whole console text, with the
 * blank line before it.
 */
#include "driver/run_times.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fake/fake_run.h"
#include "driver/run_driver.h"

namespace tallix {
namespace {

TEST(PrintRunTimes, StartFinishAndElapsed) {
  struct Case {
    LocalTime start;
    LocalTime finish;
    const char* line;
  };
  const Case cases[] = {
      {{2026, 3, 15, 9, 5, 7},
       {2026, 3, 15, 9, 7, 52},
       "Start = 09:05:07am  Finish = 09:07:52am  Elapsed = 00:02:45"},
      {{2026, 3, 15, 23, 59, 0},
       {2026, 3, 16, 0, 1, 0},
       "Start = 11:59:00pm  Finish = 12:01:00am  Elapsed = 00:02:00"},
      {{2026, 3, 15, 12, 0, 0},
       {2026, 3, 16, 13, 0, 1},
       "Start = 12:00:00pm  Finish = 01:00:01pm  Elapsed = 01:00:01"},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.clock.Set(c.start);
    InitRunState(run.ctx);
    // InitRunState ran with the clock at the start time, so moving the clock here sets the finish
    // alone; the last case spans 25:00:01 and expects 01:00:01.
    run.clock.Set(c.finish);
    PrintRunTimes(run.ctx);
    EXPECT_EQ(run.console.Transcript(), std::string("\n") + c.line + "\n");
  }
}

}  // namespace
}  // namespace tallix
