#include "netmail/report_packing.h"

#include <vector>

#include "common/fatal.h"
#include "common/output_file.h"
#include "common/paths.h"
#include "common/run_context.h"
#include "common/text.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "netmail/batch_interpreter.h"
#include "netmail/find_on_path.h"
#include "netmail/ftn_address.h"
#include "netmail/netmail_message.h"

namespace tallix {
namespace {

constexpr std::string_view kPackerName = "PKZIP.EXE";

// The regular nodes that are not excluded, in node table order: the used slots are contiguous
// from slot 1.
std::vector<PackedNode> PackedNodes(const ActivityStore& store) {
  std::vector<PackedNode> nodes;
  for (int slot = 1; slot <= kNodeSlots; ++slot) {
    const NodeRecord& node = store.Node(slot);
    if (node.address.empty()) break;
    if (!node.visiting && !node.excluded) {
      nodes.push_back({node.address.str(), ReportNumber(node), std::nullopt});
    }
  }
  return nodes;
}

// RPTS-nn.ZIP in the outbound directory.
std::string ArchiveName(const PackedNode& node) { return "RPTS-" + node.report_number + ".ZIP"; }

// What keeps the node's packing from counting as done: its archive missing from the outbound
// directory, or one of its reports still in the current directory. Nothing when it is done.
std::optional<std::string> PackingFault(const RunContext& ctx, const std::string& outbound,
                                        const PackedNode& node) {
  const std::string archive = outbound + ArchiveName(node);
  if (!ctx.fs.FileExists(archive)) return ctx.fs.HostPath(archive) + " does not exist";
  for (const std::string& report : PackedReports(ctx.options, node.report_number)) {
    if (ctx.fs.FileExists(report)) return ctx.fs.HostPath(report) + " was not moved into it";
  }
  return std::nullopt;
}

// A message already taken by the tosser is gone as well; any other failure leaves a message
// attaching an archive that is not there, which the run must not end quietly with.
void EraseMessage(const RunContext& ctx, const std::string& message) {
  const DosError error = ctx.fs.Erase(message);
  if (error != DosError::kOk && error != DosError::kFileNotFound)
    StopWithErrorBox(ctx, error, message);
}

void WritePackerNotFound(Console& out) {
  out.WriteLine("PKZIP.EXE utility was NOT FOUND!");
  out.WriteLine();
  out.WriteLine("Reports remain in the current directory, but NETMAIL messages will");
  out.WriteLine("NOT be automatically generated.  Ensure that PKZIP.EXE exists in your");
  out.WriteLine("DOS path and re-execute TALLIX!");
}

[[noreturn]] void StopWithoutPacker(const RunContext& ctx) {
  Console& out = ctx.console;
  out.ClearWindow();
  WritePackerNotFound(out);
  out.WriteLine();
  out.Write("Press [ENTER] to continue...");
  out.WaitForEnter();
  // Leaving the full screen takes the window with it: the sysop finds the reason below the
  // restored screen once the prompt is back.
  if (out.ShowsScreen()) {
    out.RestoreTerminal();
    WritePackerNotFound(out);
  }
  EndRun(ctx, 1);
}

// Without a well-formed address of its own no message can name its origin: the run stops before
// anything is packed, and the message is the run's last, below the restored screen.
[[noreturn]] void StopWithoutOwnAddress(const RunContext& ctx, const TosserConfig& config) {
  const std::string text =
      "Netmail needs the system's own address: QP.CFG's ADDRESS (and ZONE) read as " +
      config.own_address.str();
  ctx.console.RestoreTerminal();
  ctx.console.WriteLine(text);
  ctx.console.WriteDiagnostic(text + " in " + ctx.fs.HostPath(kConfigFileName));
  EndRun(ctx, 1);
}

// The command interpreter's special characters taken as they stand, so that no address can
// add a command to the batch file.
std::string EscapedForEcho(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^') out += '^';
    out += c;
  }
  return out;
}

// A name holding one of these would be split, cut short or taken as a command by an
// interpreter: the PKZIP name (a host directory on PATH may hold anything) and the archive path
// (OUTBOUND is written by hand).
constexpr std::string_view kNeedsQuotes = " \t&|<>^\"";

// `name` as one word of a batch line for the built-in interpreter and a real one alike: quoted
// when it needs it, a quote inside it written as a quote taken as it stands (^") between two
// quoted parts.
std::string BatchWord(std::string_view name) {
  if (name.find_first_of(kNeedsQuotes) == std::string_view::npos) return std::string(name);
  std::string word = "\"";
  for (const char c : name) {
    if (c == '"') {
      word += "\"^\"\"";
    } else {
      word += c;
    }
  }
  word += '"';
  return word;
}

}  // namespace

std::vector<std::string> PackedReports(const RunOptions& options, std::string_view report_number) {
  std::vector<std::string> reports;
  const std::string number(report_number);
  if (options.received_reports) reports.push_back("RECVD-" + number + ".RPT");
  if (options.transmitted_reports) reports.push_back("NDMSG-" + number + ".RPT");
  if (options.summary_reports) reports.push_back("SUMRY-" + number + ".RPT");
  return reports;
}

std::string PackedFileList(const RunOptions& options, std::string_view report_number) {
  std::string list;
  for (const std::string& report : PackedReports(options, report_number)) list += " " + report;
  list += " > NUL";
  return list;
}

std::vector<PackedNode> PrepareReportPacking(const RunContext& ctx, const TosserConfig& config,
                                             const ActivityStore& store) {
  if (!ParseFtnAddress(config.own_address)) StopWithoutOwnAddress(ctx, config);
  const std::optional<std::string> packer = FindOnPath(ctx.fs, ctx.env, kPackerName);
  if (!packer) StopWithoutPacker(ctx);

  const std::string outbound = EnsureTrailingBackslash(config.outbound_directory);
  std::vector<PackedNode> nodes = PackedNodes(store);
  // PKZIP writes the archives itself, past the guard on the program's own outputs: one that is
  // the log under another name or through a link is refused before the batch file is made.
  for (const PackedNode& node : nodes) {
    const std::string archive = outbound + ArchiveName(node);
    if (ctx.fs.IsProtected(archive)) StopWithErrorBox(ctx, DosError::kAccessDenied, archive);
  }

  OutputFile batch = OutputFile::Create(ctx, kPackingBatchName);
  batch.WriteLine("@echo off");
  for (PackedNode& node : nodes) {
    const std::string archive = ArchiveName(node);
    batch.WriteLine("echo ZIPing TALLIX! Reports for " + EscapedForEcho(node.address));
    batch.WriteLine(BatchWord(*packer) + " -m " + BatchWord(outbound + archive) +
                    PackedFileList(ctx.options, node.report_number));
    node.message = WriteNetmailMessage(ctx, config, node.address, archive);
  }
  batch.Close();
  return nodes;
}

std::vector<UnpackedNode> RunPackingBatch(const RunContext& ctx, const TosserConfig& config,
                                          const std::vector<PackedNode>& nodes) {
  const std::optional<std::string> comspec = ctx.env.Get("COMSPEC");
  const std::string interpreter = comspec.value_or("");
  // The batch's echo lines appear on a clear screen; the display comes back after it.
  ctx.console.BeginChildProgram();
  const DosError result =
      interpreter.empty()
          ? RunBatchFile(kPackingBatchName, ctx.fs, ctx.env, ctx.console, ctx.processes)
          : ctx.processes.Run(interpreter, {"/C", std::string(kPackingBatchName)}, false);
  ctx.console.EndChildProgram();
  if (result != DosError::kOk) {
    const std::string failure = ExecFailureText(DosNumber(result));
    ctx.console.WriteLine(failure);
    const std::string through = interpreter.empty() ? "the built-in interpreter" : interpreter;
    ctx.console.WriteDiagnostic(std::string(kPackingBatchName) + " could not be run through " +
                                through + ": " + failure);
  }
  if (const DosError error = ctx.fs.Erase(kPackingBatchName); error != DosError::kOk) {
    StopWithRuntimeError(ctx, error, kPackingBatchName);
  }

  const std::string outbound = EnsureTrailingBackslash(config.outbound_directory);
  std::vector<UnpackedNode> unpacked;
  for (const PackedNode& node : nodes) {
    std::optional<std::string> fault = PackingFault(ctx, outbound, node);
    if (!fault) continue;
    if (node.message) EraseMessage(ctx, *node.message);
    unpacked.push_back({node.address, ArchiveName(node), std::move(*fault)});
  }
  return unpacked;
}

void ReportUnpackedNodes(Console& out, const std::vector<UnpackedNode>& nodes) {
  for (const UnpackedNode& node : nodes) {
    const std::string line =
        node.archive_name + " was not made: no netmail message for " + node.address;
    out.WriteLine(line);
    out.WriteDiagnostic(line + ": " + node.finding);
  }
}

std::string ExecFailureText(int result) {
  if (result == -1) return "Insufficient memory to store free list";
  if (result == -5) return "Unable to allocate EMS or open swap file";
  return "DOS error " + LongToText(result);
}

}  // namespace tallix
