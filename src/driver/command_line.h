#pragma once
// The command line: options into RunOptions, the usage text, and the log opened for the scan.

#include <string>
#include <vector>

#include "common/input_file.h"

namespace tallix {

struct RunContext;
class DeferredLines;

// Prints the usage text asked for (/?, --help) and ends the run with exit code 0.
[[noreturn]] void ShowUsage(RunContext& ctx);

// Reads the arguments into ctx.options, then opens the log and measures LogSize. Ends the run
// itself for /? (exit code 0), an argument that is not an option (the usage text, exit code 2),
// /S (the monthly split, through `deferred`) and the /G rule (exit code 2); a log that cannot be
// opened stops with its box.
InputFile ParseCommandLine(RunContext& ctx, DeferredLines& deferred,
                           const std::vector<std::string>& args);

}  // namespace tallix
