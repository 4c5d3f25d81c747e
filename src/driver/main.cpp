// Program entry: the host's platform services, the run, and its exit code.

#include <new>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/run_context.h"
#include "driver/command_line.h"
#include "driver/run_driver.h"
#include "platform/posix/environment.h"
#include "platform/posix/file_system.h"
#include "platform/posix/process_runner.h"
#include "platform/posix/signals.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/terminal_console.h"
#include "platform/screen.h"

int main(int argc, char** argv) {
  using namespace tallix;
  InstallTerminalRestoreOnSignal();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // With --json=- standard output holds the document alone: the console's lines, and those of
  // the programs the run starts, go to standard error, and no full screen is drawn.
  const bool document_on_stdout = ReadExportOptions(args).json_file == kStandardOutputName;
  const int document_fd = document_on_stdout ? SetStandardOutputAside() : 1;

  PosixEnvironment env;
  TerminalConsole console(1, 0, !document_on_stdout && TermDrawsScreen(env));
  console.SetMonochrome(ChoosesMonochrome(env));
  // Without a working directory every relative name fails; the run says so before it reads.
  PosixFileSystem fs(env.Get("TALLIX_DRIVES").value_or(""), env.WorkingDirectory().value_or("/"));
  fs.SetStandardOutput(document_fd);
  // A picture of the screen that is due goes out before the run can block in a read.
  fs.WatchReads([&console](bool would_block) { console.BeforeRead(would_block); });
  SystemClock clock;
  PosixProcessRunner processes;
  RunContext ctx(console, fs, clock, env, processes);

  int exit_code = 0;
  try {
    RunProgram(ctx, args);
  } catch (const RunStop& stop) {
    exit_code = stop.exit_code;
  } catch (const std::bad_alloc&) {
    console.RestoreTerminal();
    console.WriteLine();
    console.WriteLine("Insufficient memory to run TALLIX!.");
    exit_code = 1;
  }
  console.RestoreTerminal();
  console.Flush();
  return exit_code;
}
