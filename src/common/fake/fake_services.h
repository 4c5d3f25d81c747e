#pragma once
// In-memory platform services and the run context over them, for unit tests and fuzz targets.

#include <functional>

#include "common/fatal.h"
#include "common/run_context.h"
#include "platform/fake/fake_console.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_process_runner.h"
#include "platform/fake/fixed_clock.h"

namespace tallix {

// `FileSystemType` is FakeFileSystem or a test's own subclass of it that records or fails more.
template <class FileSystemType>
struct FakeServices {
  FakeConsole console;
  FileSystemType fs;
  FixedClock clock{LocalTime{2026, 3, 15, 9, 5, 7}};
  FakeEnvironment env;
  FakeProcessRunner processes;
  RunContext ctx{console, fs, clock, env, processes};

  FakeServices() { ctx.calendar = CalendarDefaultsNow(clock); }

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
