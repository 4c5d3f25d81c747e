// Program entry: the host's platform services, the run, and its exit code.

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/run_context.h"
#include "driver/run_driver.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"
#include "platform/signals.h"
#include "platform/system_clock.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace tallix;
  InstallTerminalRestoreOnSignal();

  std::string working_directory = "/";
  if (char* cwd = getcwd(nullptr, 0)) {
    working_directory = cwd;
    std::free(cwd);
  }
  const char* drives = std::getenv("TALLIX_DRIVES");

  TerminalConsole console;
  PosixFileSystem fs(drives != nullptr ? drives : "", working_directory);
  SystemClock clock;
  PosixEnvironment env;
  RunContext ctx(console, fs, clock, env);

  int exit_code = 0;
  try {
    RunProgram(ctx, std::vector<std::string>(argv + 1, argv + argc));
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
