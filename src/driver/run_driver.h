#pragma once
// The order of the run: banner, QP.CFG, command line, area list, scan, reports, and the last
// words (notice box and time line).

#include <string>
#include <vector>

#include "common/input_file.h"

namespace tallix {

struct RunContext;
class Console;
class DeferredLines;

// Start-up values: the calendar defaults and the start stamp.
void InitRunState(RunContext& ctx);
// The notice box for a log of more than 31 days; nothing otherwise.
void ShowLongLogNotice(Console& out, bool more_than_31_days);

// Does what the command line asks: the usage text, a refused argument and /S (the monthly split,
// through `deferred`) end the run here; for a run the board is locked, the log opened and its
// size measured, and the /G rule checked after the open, so an unreadable log is reported first.
// A board another run holds, or a log that cannot be opened, stops with its box.
InputFile ActOnCommandLine(RunContext& ctx, DeferredLines& deferred,
                           const std::vector<std::string>& args);

// The whole run. Returns normally only for a complete run (exit code 0); every other end is a
// RunStop carrying its exit code.
void RunProgram(RunContext& ctx, const std::vector<std::string>& args);

}  // namespace tallix
