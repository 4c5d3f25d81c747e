/*
 * Ends a run by throwing RunStop, so destructors on the way up still run. Messages are written
 * first, and EndRun flushes the console before it throws. The error box exits with 1, the runtime
 * error with its own code.
 */
#include "common/fatal.h"

#include <string>

#include "common/error_box.h"
#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

void EndRun(RunContext& ctx, int exit_code) {
  ctx.console.Flush();
  throw RunStop{exit_code};
}

void StopWithErrorBox(RunContext& ctx, uint16_t code, std::string_view file_name,
                      bool clear_first) {
  ctx.console.RestoreTerminal();
  if (clear_first) ctx.console.ClearWindow();
  ShowErrorBox(ctx, code, file_name);
  ctx.console.SetNormalCursor();
  EndRun(ctx, 1);
}

void StopWithRuntimeError(RunContext& ctx, uint16_t code, std::string_view file_name) {
  ctx.console.RestoreTerminal();
  std::string line = "Runtime error ";
  line += LongToText(code);
  line += " at ";
  line += file_name;
  line += '.';
  ctx.console.WriteLine(line);
  ctx.console.SetNormalCursor();
  EndRun(ctx, code);
}

}  // namespace tallix
