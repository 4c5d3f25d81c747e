#include "common/fatal.h"

#include <string>

#include "common/error_box.h"
#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

namespace {

std::string_view Doing(DosError code, FileStep step) {
  if (code == DosError::kReadError) return "cannot read";
  if (code == DosError::kWriteError) return "cannot write";
  switch (step) {
    case FileStep::kCreate:
      return "cannot create";
    case FileStep::kClose:
      return "cannot close";
    case FileStep::kLock:
      return "cannot lock the directory of";
    case FileStep::kOpen:
      break;
  }
  return "cannot open";
}

// The line for standard error: the file as the run named it, what failed on its host path, the
// reason (the host's unless given) and the number the box or the runtime error shows.
std::string FailureLine(const RunContext& ctx, std::string_view doing, DosError code,
                        std::string_view file_name, std::string_view number_label,
                        std::string reason = {}) {
  std::string line(file_name);
  line += ": ";
  line += doing;
  line += ' ';
  line += ctx.fs.HostPath(file_name);
  if (reason.empty()) reason = ctx.fs.HostErrorText(file_name, code);
  if (!reason.empty()) {
    line += ": ";
    line += reason;
  }
  line += " (";
  line += number_label;
  line += PadLeftWith(LongToText(DosNumber(code)), '0', 3);
  line += ')';
  return line;
}

std::string ErrorBoxLine(const RunContext& ctx, DosError code, std::string_view file_name,
                         FileStep step) {
  // The program's own limits name the file they were met in.
  if (code == DosError::kTooManyNodes) {
    return std::string(file_name) + ": more than 75 node addresses in " +
           ctx.fs.HostPath(file_name);
  }
  if (code == DosError::kInsufficientMemory) {
    return std::string(file_name) + ": insufficient memory for the conferences of " +
           ctx.fs.HostPath(file_name);
  }
  // A lock that is held says who holds it; the log itself is fine.
  if (step == FileStep::kLock) {
    return FailureLine(ctx, Doing(code, step), code, file_name, "DOS error ",
                       "another run on this board holds it");
  }
  return FailureLine(ctx, Doing(code, step), code, file_name, "DOS error ");
}

}  // namespace

void EndRun(const RunContext& ctx, int exit_code) {
  ctx.console.Flush();
  throw RunStop(exit_code);
}

void StopWithErrorBox(const RunContext& ctx, DosError code, std::string_view file_name,
                      bool clear_first, FileStep step) {
  ctx.console.RestoreTerminal();
  if (clear_first) ctx.console.ClearWindow();
  ShowErrorBox(ctx, code, file_name);
  ctx.console.SetNormalCursor();
  ctx.console.WriteDiagnostic(ErrorBoxLine(ctx, code, file_name, step));
  EndRun(ctx, 1);
}

void StopWithRuntimeError(const RunContext& ctx, DosError code, std::string_view file_name) {
  ctx.console.RestoreTerminal();
  std::string line = "Runtime error ";
  line += LongToText(DosNumber(code));
  line += " at ";
  line += file_name;
  line += '.';
  ctx.console.WriteLine(line);
  ctx.console.SetNormalCursor();
  ctx.console.WriteDiagnostic(FailureLine(ctx, "cannot write", code, file_name, "runtime error "));
  EndRun(ctx, DosNumber(code));
}

}  // namespace tallix
