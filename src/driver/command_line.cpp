#include "driver/command_line.h"

#include <array>
#include <string>
#include <string_view>

#include "common/fatal.h"
#include "common/run_context.h"
#include "common/text.h"
#include "driver/run_times.h"
#include "scan/log_scanner.h"
#include "scan/monthly_split.h"

namespace tallix {

namespace {

constexpr std::array<std::string_view, 13> kUsage = {
    "Usage: TALLIX /L:<filename>  Alternate QP.LOG File Name and Full DOS path",
    "              /A:<filename>  Alternate AREAS.BBS File Name and Full DOS path",
    "              /Q             Execute in Quiet mode, No Screen Display",
    "              /C             Use TORVALE! @COLOR@ Codes in Display Files",
    "              /N             No Headers/Footers in the Display Files",
    "              /D             Create Received Mail From Node Report",
    "              /H             Create Detail Hub Conference Activity Report",
    "              /M             Create Transmitted Mail to Node Report",
    "              /T             Create Node Summary Report on Mail Sent",
    "              /S             Split/Divide Log File on a Monthly Basis",
    "              /G             Generate Netmail Messages from Detail Report",
    "              /E             Sort on Area Name instead of Conference Number",
    "              /?             Displays this Help Info",
};

// A command line the program cannot take: a cron job must not count the night as a good one.
constexpr int kUsageErrorExit = 2;

// The text after the option letter and the one character that follows it, unchecked.
std::string_view FileArgument(std::string_view arg) {
  return arg.size() > 3 ? arg.substr(3) : std::string_view{};
}

// One run at a time on a board: a second one stops before it writes anything, with the box
// that says the log is in use by another program.
void LockTheBoard(RunContext& ctx, std::string_view log_name) {
  if (log_name.empty()) return;  // no log to open: the open says so
  if (const uint16_t error = ctx.fs.LockDirectoryOf(log_name); error != kDosOk) {
    StopWithErrorBox(ctx, error, log_name, false, FileStep::kLock);
  }
}

bool IsOptionPrefix(char c) { return c == '/' || c == '-' || c == '.'; }

void WriteUsage(Console& out) {
  out.WriteLine();
  for (std::string_view line : kUsage) out.WriteLine(line);
  out.WriteLine();
  out.SetNormalCursor();
}

// What is wrong with an argument that is not one of the options, as typed.
std::string RefusalOf(std::string_view typed) {
  if (typed.empty()) return "an empty argument is not an option";
  std::string text = "unknown option ";
  text += typed;
  if (!IsOptionPrefix(typed.front())) {
    text += ": options begin with /, - or .";
  } else if (typed.size() == 1) {
    text += ": no option letter after it";
  }
  return text;
}

// The usage text for an argument the program does not take, and exit code 2.
[[noreturn]] void RefuseArgument(RunContext& ctx, std::string_view typed) {
  WriteUsage(ctx.console);
  ctx.console.WriteDiagnostic(RefusalOf(typed));
  EndRun(ctx, kUsageErrorExit);
}

}  // namespace

void ShowUsage(RunContext& ctx) {
  WriteUsage(ctx.console);
  EndRun(ctx, 0);
}

InputFile ParseCommandLine(RunContext& ctx, DeferredLines& deferred,
                                             const std::vector<std::string>& args) {
  RunOptions& options = ctx.options;
  for (const std::string& raw : args) {
    const std::string arg = UpperCase(raw);
    if (arg.size() < 2 || !IsOptionPrefix(arg[0])) RefuseArgument(ctx, raw);
    switch (arg[1]) {
      case 'A': options.AreaFileName = FileArgument(arg); break;
      case 'L': options.LogFileName = FileArgument(arg); break;
      case 'C': options.ColourCodes = true; break;
      case 'Q': options.QuietMode = true; break;
      case 'D': options.ReceivedReports = true; break;
      case 'H': options.HubReport = true; break;
      case 'M': options.TransmittedReports = true; break;
      case 'T': options.SummaryReports = true; break;
      case 'G': options.GenerateNetmail = true; break;
      case 'N': options.HeadersFooters = false; break;
      case 'E': options.SortByAreaName = true; break;
      case 'S':
        // The split takes the log named so far; the arguments after /S are not looked at.
        LockTheBoard(ctx, options.LogFileName);
        SplitLogByMonth(ctx, deferred, options.LogFileName);
        PrintRunTimes(ctx);
        ctx.console.SetNormalCursor();
        EndRun(ctx, 0);
      case '?': ShowUsage(ctx);
      default: RefuseArgument(ctx, raw);
    }
  }

  LockTheBoard(ctx, options.LogFileName);
  InputFile log = OpenLog(ctx, options.LogFileName);
  options.LogSize = log.Size();

  if (options.GenerateNetmail && !options.ReceivedReports && !options.TransmittedReports &&
      !options.SummaryReports) {
    ctx.console.WriteLine();
    ctx.console.WriteLine("The /D or /T or /M parameters must be used with the /G option!");
    ctx.console.SetNormalCursor();
    ctx.console.WriteDiagnostic("/G needs /D, /T or /M: there are no reports to send");
    EndRun(ctx, kUsageErrorExit);
  }
  return log;
}

}  // namespace tallix
