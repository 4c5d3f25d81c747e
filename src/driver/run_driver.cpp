#include "driver/run_driver.h"

#include <array>
#include <string>
#include <string_view>

#include "common/box_lines.h"
#include "common/dates.h"
#include "common/deferred_lines.h"
#include "common/fatal.h"
#include "common/program_name.h"
#include "common/run_context.h"
#include "common/text.h"
#include "config/area_list.h"
#include "config/tosser_config.h"
#include "driver/command_line.h"
#include "driver/run_times.h"
#include "driver/run_warnings.h"
#include "export/activity_document.h"
#include "export/export_files.h"
#include "model/activity_store.h"
#include "model/ordering.h"
#include "netmail/report_packing.h"
#include "platform/cp437.h"
#include "reports/recvd_report.h"
#include "reports/report_run.h"
#include "scan/log_scanner.h"
#include "scan/monthly_split.h"
#include "ui/activity_screen.h"

namespace tallix {

namespace {

std::string Banner() {
  return std::string(kProgramName) + " - Activity Log Analyzer for QUAYPOST! v2.+";
}

// Width between the side bars. The title line has to come to the same: 30 + 13 for " PLEASE NOTE "
// + 30 = 73.
constexpr int kNoticeInner = 73;

// "--help" and "--version", the long forms a Linux user tries first, answer before QP.CFG is
// read; the first of them on the command line decides. Returns when neither is given.
void AnswerLongOptions(const RunContext& ctx, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help") ShowUsage(ctx);
    if (arg == "--version") {
      ctx.console.WriteLine(Banner());
      EndRun(ctx, 0);
    }
  }
}

// One run at a time on a board: a second one stops before it writes anything, with the box
// that says the log is in use by another program.
void LockTheBoard(const RunContext& ctx, std::string_view log_name) {
  if (log_name.empty()) return;  // no log to open: the open says so
  if (const DosError error = ctx.fs.LockDirectoryOf(log_name); error != DosError::kOk) {
    StopWithErrorBox(ctx, error, log_name, false, FileStep::kLock);
  }
}

// The conference order the scan and the reports start from.
void SortConferencesFirst(const RunContext& ctx, ActivityStore& store) {
  ctx.console.Write("Performing initial conference sort... ");
  SortConferenceList(store, ctx.options.sort_by_area_name);
  ctx.console.WriteLine(" Done!");
  if (ctx.options.quiet_mode) {
    ctx.console.WriteLine();
    ctx.console.WriteLine("Quiet mode selected.  Processing log file - please wait...");
  }
}

std::string NoticeLine(std::string_view text) {
  return BoxLine("  ", cp437::kVertical, PadRight(text, kNoticeInner), cp437::kVertical);
}

}  // namespace

void InitRunState(RunContext& ctx) {
  ctx.calendar = CalendarDefaultsNow(ctx.clock);
  ctx.start = Stamp{TodayDayNumber(ctx.clock), NowSeconds(ctx.clock)};
}

void ShowLongLogNotice(Console& out, bool more_than_31_days) {
  if (!more_than_31_days) return;
  const std::string rule = DoubleBar(30);
  out.WriteLine();
  out.WriteLine(BoxLine("  ", cp437::kTopLeftDoubleRule, rule + " PLEASE NOTE " + rule,
                        cp437::kTopRightDoubleRule));
  out.WriteLine(NoticeLine(""));
  out.WriteLine(NoticeLine("  The current log file contains more than 31 days of activity, thus"));
  out.WriteLine(NoticeLine("  only the first 31 days will be reported with the /T /H /M options."));
  out.WriteLine(NoticeLine(""));
  out.WriteLine(NoticeLine("  If you wish to view the contents of the remaining days, you should"));
  out.WriteLine(NoticeLine("  use the /S command line parameter to split the log file.  Then"));
  out.WriteLine(
      NoticeLine("  re-execute TALLIX! specifying the log file name you wish to use via"));
  out.WriteLine(NoticeLine("  /L:<filename> command line parameter."));
  out.WriteLine(NoticeLine(""));
  out.WriteLine(BoxLine("  ", cp437::kBottomLeftDoubleRule, DoubleBar(kNoticeInner),
                        cp437::kBottomRightDoubleRule));
}

InputFile ActOnCommandLine(RunContext& ctx, DeferredLines& deferred,
                           const std::vector<std::string>& args) {
  const CommandLine command = ParseCommandLine(ctx.options, args);
  ctx.options = command.options;
  RunOptions& options = ctx.options;
  switch (command.request) {
    case Request::kHelp:
      ShowUsage(ctx);
    case Request::kRefused:
      RefuseArgument(ctx, command.refused);
    case Request::kSplit:
      LockTheBoard(ctx, options.log_file_name);
      SplitLogByMonth(ctx, deferred, options.log_file_name);
      PrintRunTimes(ctx);
      if (options.AsksForExport()) {
        ctx.console.WriteDiagnostic("/S splits the log: no --json or --html export is written");
      }
      ctx.console.SetNormalCursor();
      EndRun(ctx, 0);
    case Request::kRun:
      break;
  }
  LockTheBoard(ctx, options.log_file_name);
  InputFile log = OpenLog(ctx, options.log_file_name);
  options.log_size = log.Size();
  EnforceNetmailRule(ctx);
  return log;
}

void RunProgram(RunContext& ctx, const std::vector<std::string>& args) {
  InitRunState(ctx);
  AnswerLongOptions(ctx, args);
  const ExportOptions exports = ReadExportOptions(args);
  if (!exports.refused.empty()) RefuseArgument(ctx, exports.refused);
  ctx.options.json_file = exports.json_file;
  ctx.options.html_file = exports.html_file;
  // The run's one block of deferred lines, taken at start-up.
  DeferredLines deferred(ctx);
  ctx.console.WriteLine();
  ctx.console.WriteLine(Banner());
  // A working directory removed under the run leaves no current directory to read QP.CFG in,
  // never the root in its place.
  if (!ctx.env.WorkingDirectory()) StopWithErrorBox(ctx, DosError::kPathNotFound, ".");

  TosserConfig config;
  ReadTosserConfig(ctx, config);
  InputFile log = ActOnCommandLine(ctx, deferred, exports.dos_args);

  ActivityStore store;
  RecvdReports recvd(ctx, deferred);
  LoadAreaList(ctx, store, config, [&](const NodeRecord& node) {
    if (ctx.options.received_reports) recvd.WriteReportHeader(node);
  });
  SortConferencesFirst(ctx, store);

  const std::unique_ptr<ActivityScreen> screen = DrawActivityScreen(ctx, store);
  ScanLog(ctx, store, log, screen.get(), recvd);
  if (screen) screen->LogEnded();
  std::vector<UnpackedNode> unpacked;
  if (const auto packed = RunReports(ctx, store, config)) {
    unpacked = RunPackingBatch(ctx, config, *packed);
  }
  const std::vector<std::string> warnings = RunWarnings(ctx.options, store);
  if (ctx.options.AsksForExport()) {
    WriteExports(ctx, BuildActivityDocument({.store = store,
                                             .config = config,
                                             .options = ctx.options,
                                             .calendar = ctx.calendar,
                                             .start = ctx.start,
                                             .warnings = warnings}));
  }

  log.Close();
  store.FreeConferenceList();
  // The operator's screen and cursor come back; the last words appear below the banner and the
  // reading messages.
  ctx.console.RestoreTerminal();
  ReportUnpackedNodes(ctx.console, unpacked);
  ShowLongLogNotice(ctx.console, store.Totals().more_than_31_days);
  ctx.console.SetNormalCursor();
  PrintRunTimes(ctx);
  WarnAfterRun(ctx.console, warnings);
  // A node left without its reports makes the night a failed one for the cron job.
  if (!unpacked.empty()) EndRun(ctx, 1);
}

}  // namespace tallix
