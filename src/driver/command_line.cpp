/*
 * Turns the program's arguments into options and a request, and ends the run for those it cannot
 * go on with. ReadExportOptions goes first and takes out the two export options; what is left, in
 * order, is input for ParseCommandLine. Both only return results, refusals included, and print
 * nothing. ShowUsage and RefuseArgument write to the console and end the run. EnforceNetmailRule
 * reads the options in the context, so the parsed ones must be stored there before it is called.
 */
#include "driver/command_line.h"

#include <array>
#include <string>
#include <string_view>

#include "common/fatal.h"
#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

namespace {

// The size must follow the number of lines: too small does not compile, too large prints empty
// lines at the end.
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
  // "/L:QP.LOG" gives "QP.LOG"; "/L" and "/L:" give an empty name. The size test also keeps substr
  // from throwing on a two-character argument. The result points into `arg` and lives no longer
  // than it.
  return arg.size() > 3 ? arg.substr(3) : std::string_view{};
}

bool IsOptionPrefix(char c) { return c == '/' || c == '-' || c == '.'; }

void WriteUsage(Console& out) {
  out.WriteLine();
  for (std::string_view line : kUsage) out.WriteLine(line);
  out.WriteLine();
  out.SetNormalCursor();
}

// The = belongs to the prefix, so a bare "--json" is not an export option and ends up refused by
// ParseCommandLine.
constexpr std::string_view kJsonOption = "--json=";
constexpr std::string_view kHtmlOption = "--html=";

// What is wrong with an argument that is not one of the options, as typed.
std::string RefusalOf(std::string_view typed) {
  // Comes first because front() further down needs at least one character.
  if (typed.empty()) return "an empty argument is not an option";
  // Must precede the prefix test below, which would otherwise report a missing file name for it.
  if (typed == std::string(kHtmlOption) + std::string(kStandardOutputName)) {
    return "--html=-: the HTML report goes to a file; only --json=- writes to standard output";
  }
  if (typed.starts_with(kJsonOption) || typed.starts_with(kHtmlOption)) {
    return std::string(typed) + ": a file name must follow the =";
  }
  std::string text = "unknown option ";
  text += typed;
  // "LOG" gets the hint about the first character and "/" the one about the missing letter, while
  // "/X" is reported as unknown with no hint.
  if (!IsOptionPrefix(typed.front())) {
    text += ": options begin with /, - or .";
  } else if (typed.size() == 1) {
    text += ": no option letter after it";
  }
  return text;
}

}  // namespace

void RefuseArgument(const RunContext& ctx, std::string_view typed) {
  WriteUsage(ctx.console);
  ctx.console.WriteDiagnostic(RefusalOf(typed));
  EndRun(ctx, kUsageErrorExit);
}

void ShowUsage(const RunContext& ctx) {
  WriteUsage(ctx.console);
  EndRun(ctx, 0);
}

ExportOptions ReadExportOptions(const std::vector<std::string>& args) {
  ExportOptions exports;
  for (const std::string& arg : args) {
    // Compared as typed, so "--JSON=x" is not recognised here and stays among the DOS arguments.
    const bool json = arg.starts_with(kJsonOption);
    if (!json && !arg.starts_with(kHtmlOption)) {
      exports.dos_args.push_back(arg);
      continue;
    }
    const std::string file = arg.substr((json ? kJsonOption : kHtmlOption).size());
    // "--json=-" passes, since only the HTML report may not go to standard output. The loop goes
    // on after a refusal, and the first refused argument is the one kept.
    if (file.empty() || (!json && file == kStandardOutputName)) {
      if (exports.refused.empty()) exports.refused = arg;
      continue;
    }
    (json ? exports.json_file : exports.html_file) = file;
  }
  return exports;
}

CommandLine ParseCommandLine(const RunOptions& defaults, const std::vector<std::string>& args) {
  CommandLine command;
  command.options = defaults;
  RunOptions& options = command.options;
  // Completes the result and hands back a copy, so a caller can return from inside the switch with
  // the options read so far.
  const auto decided = [&](Request request, std::string_view typed = {}) {
    command.request = request;
    command.refused = typed;
    return command;
  };
  for (const std::string& raw : args) {
    // Only the copy is put in capitals, and file names are taken from it; `raw` keeps the spelling
    // for the refusal text.
    const std::string arg = UpperCase(raw);
    // The length is tested before `arg[1]` is used. Only that letter decides, so "/QUIET" acts
    // like "/Q".
    if (arg.size() < 2 || !IsOptionPrefix(arg[0])) return decided(Request::kRefused, raw);
    switch (arg[1]) {
      case 'A':
        options.area_file_name = FileArgument(arg);
        break;
      case 'L':
        options.log_file_name = FileArgument(arg);
        break;
      case 'C':
        options.colour_codes = true;
        break;
      case 'Q':
        options.quiet_mode = true;
        break;
      case 'D':
        options.received_reports = true;
        break;
      case 'H':
        options.hub_report = true;
        break;
      case 'M':
        options.transmitted_reports = true;
        break;
      case 'T':
        options.summary_reports = true;
        break;
      case 'G':
        options.generate_netmail = true;
        break;
      case 'N':
        // The one switch that turns something off, since headers and footers are wanted unless /N
        // is given.
        options.headers_footers = false;
        break;
      case 'E':
        options.sort_by_area_name = true;
        break;
      // The split takes the log named so far.
      case 'S':
        // "/L:A.LOG /S" splits A.LOG, but in "/S /L:A.LOG" the name comes too late and the default
        // log is kept.
        return decided(Request::kSplit);
      case '?':
        return decided(Request::kHelp);
      default:
        return decided(Request::kRefused, raw);
    }
  }
  return command;
}

void EnforceNetmailRule(const RunContext& ctx) {
  const RunOptions& options = ctx.options;
  // Passes when /G is absent or one of the three detail reports is on. /H does not count, so "/G
  // /H" ends the run.
  if (!options.generate_netmail || options.received_reports || options.transmitted_reports ||
      options.summary_reports) {
    return;
  }
  ctx.console.WriteLine();
  ctx.console.WriteLine("The /D or /T or /M parameters must be used with the /G option!");
  ctx.console.SetNormalCursor();
  ctx.console.WriteDiagnostic("/G needs /D, /T or /M: there are no reports to send");
  EndRun(ctx, kUsageErrorExit);
}

}  // namespace tallix
