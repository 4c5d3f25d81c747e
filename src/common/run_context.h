#pragma once
// The services and run-wide values every layer reads: the platform, the options, the calendar
// defaults, the start stamp. main owns the one instance.

#include <cstdint>

#include "common/dates.h"
#include "common/run_options.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/process_runner.h"

namespace tallix {

struct RunContext {
  RunContext(Console& console_in, FileSystem& fs_in, Clock& clock_in, Environment& env_in,
             ProcessRunner& processes_in)
      : console(console_in), fs(fs_in), clock(clock_in), env(env_in), processes(processes_in) {}

  Console& console;
  FileSystem& fs;
  Clock& clock;
  Environment& env;
  ProcessRunner& processes;
  RunOptions options;
  CalendarDefaults calendar;
  Stamp start;
};

}  // namespace tallix
