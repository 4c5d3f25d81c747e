#pragma once
// A run over in-memory platform services, for unit tests of every layer.

#include <functional>
#include <string>

#include "common/fatal.h"
#include "common/run_context.h"
#include "platform/fake_console.h"
#include "platform/fake_environment.h"
#include "platform/fake_file_system.h"
#include "platform/fixed_clock.h"

namespace tallix {

struct FakeRun {
  FakeConsole console;
  FakeFileSystem fs;
  FixedClock clock{LocalTime{2026, 3, 15, 9, 5, 7}};
  FakeEnvironment env;
  RunContext ctx{console, fs, clock, env};

  FakeRun() { ctx.calendar = CalendarDefaultsNow(clock); }

  // Runs `step` and returns the exit code of the RunStop it ends with, or -1 when it returns.
  int ExitCodeOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const RunStop& stop) {
      return stop.exit_code;
    }
    return -1;
  }
};

}  // namespace tallix
