#include "driver/run_driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/fake_run.h"

namespace tallix {
namespace {

TEST(PrintRunTimes, StartFinishAndElapsed) {
  struct Case {
    LocalTime start;
    LocalTime finish;
    const char* line;
  };
  const Case cases[] = {
      {{2026, 3, 15, 9, 5, 7}, {2026, 3, 15, 9, 7, 52},
       "Start = 09:05:07am  Finish = 09:07:52am  Elapsed = 00:02:45"},
      {{2026, 3, 15, 23, 59, 0}, {2026, 3, 16, 0, 1, 0},
       "Start = 11:59:00pm  Finish = 12:01:00am  Elapsed = 00:02:00"},
      {{2026, 3, 15, 12, 0, 0}, {2026, 3, 16, 13, 0, 1},
       "Start = 12:00:00pm  Finish = 01:00:01pm  Elapsed = 01:00:01"},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.clock.Set(c.start);
    InitRunState(run.ctx);
    run.clock.Set(c.finish);
    PrintRunTimes(run.ctx);
    EXPECT_EQ(run.console.Transcript(), std::string("\n") + c.line + "\n");
  }
}

TEST(ShowLongLogNotice, ElevenFramedLinesOnlyForALongLog) {
  FakeRun short_log;
  ShowLongLogNotice(short_log.ctx, false);
  EXPECT_EQ(short_log.console.Transcript(), "");

  FakeRun run;
  ShowLongLogNotice(run.ctx, true);
  std::vector<std::string> lines;
  std::istringstream in(run.console.Transcript());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "  \xD5" + std::string(30, '\xCD') + " PLEASE NOTE " +
                          std::string(30, '\xCD') + "\xB8");
  EXPECT_EQ(lines[3], "  \xB3  The current log file contains more than 31 days of activity, thus"
                      "      \xB3");
  EXPECT_EQ(lines[9], "  \xB3  /L:<filename> command line parameter." + std::string(34, ' ') +
                          "\xB3");
  EXPECT_EQ(lines[11], "  \xD4" + std::string(73, '\xCD') + "\xBE");
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 77u) << i;
}

}  // namespace
}  // namespace tallix
