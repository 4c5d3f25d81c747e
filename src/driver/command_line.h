#pragma once
// The command line: the arguments read into RunOptions and what they ask for, and the texts that
// answer a command line the run cannot go on with.

#include <string>
#include <string_view>
#include <vector>

#include "common/run_options.h"

namespace tallix {

struct RunContext;

// What the arguments ask the run to do.
enum class Request {
  kRun,      // scan the log and write the reports
  kSplit,    // /S: split the log named so far
  kHelp,     // /? (or -?, .?)
  kRefused,  // an argument that is not an option
};

struct CommandLine {
  RunOptions options;  // the defaults with every argument up to the deciding one read in
  Request request = Request::kRun;
  std::string refused;  // the refused argument as typed
};

// The arguments with --json=FILE and --html=FILE taken out (a later one replaces an earlier one).
struct ExportOptions {
  std::string json_file;  // host file names as typed, empty when not given
  std::string html_file;
  std::vector<std::string> dos_args;  // the rest, in order, for ParseCommandLine
  std::string refused;  // an export option the run cannot take, as typed; empty for none
};
// Looks at every argument: the exports may stand anywhere among the DOS options. "-" is
// standard output, for the JSON document only; an empty name is refused.
[[nodiscard]] ExportOptions ReadExportOptions(const std::vector<std::string>& args);

// Reads `args` into a copy of `defaults` up to the first argument that decides the run (/S, /?,
// one that is not an option); the arguments after it are not looked at. Touches nothing.
[[nodiscard]] CommandLine ParseCommandLine(const RunOptions& defaults,
                                           const std::vector<std::string>& args);

// Prints the usage text asked for (/?, --help) and ends the run with exit code 0.
[[noreturn]] void ShowUsage(const RunContext& ctx);
// The usage text for an argument the program does not take, its line on standard error, and
// exit code 2.
[[noreturn]] void RefuseArgument(const RunContext& ctx, std::string_view typed);
// /G needs a detail report to send: without /D, /M or /T its message ends the run with exit
// code 2. Returns otherwise.
void EnforceNetmailRule(const RunContext& ctx);

}  // namespace tallix
