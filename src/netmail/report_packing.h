#pragma once
// Packing the nodes' reports with /G: IN-PACK.BAT with one PKZIP command per regular node and
// the netmail messages announcing the archives, written by the report run; the batch file run
// through the command interpreter after it, then deleted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallix {

class ActivityStore;
struct RunContext;
class Console;
struct RunOptions;
struct TosserConfig;

inline constexpr std::string_view kPackingBatchName = "IN-PACK.BAT";

// A node whose reports IN-PACK.BAT packs, and the netmail message this run wrote for it.
struct PackedNode {
  std::string address;
  std::string report_number;           // the "nn" of its reports and of RPTS-nn.ZIP
  std::optional<std::string> message;  // none when its address is not an FTN address
};

// A node whose archive the batch did not make, and what was found instead.
struct UnpackedNode {
  std::string address;
  std::string archive_name;  // RPTS-nn.ZIP
  std::string finding;       // the missing archive or the report left behind, by host path
};

// The names of node `report_number`'s reports that the options asked for, in the order RECVD,
// NDMSG, SUMRY.
std::vector<std::string> PackedReports(const RunOptions& options, std::string_view report_number);

// The reports of node `report_number` that the options asked for, in the order RECVD, NDMSG,
// SUMRY, each after a blank, then " > NUL".
std::string PackedFileList(const RunOptions& options, std::string_view report_number);

// Writes IN-PACK.BAT and one netmail message per packed node, and returns those nodes. Returns
// only when the batch file was written: without a well-formed own address the run stops with
// exit code 1 first, and without PKZIP.EXE after the operator's Enter, with exit code 1.
std::vector<PackedNode> PrepareReportPacking(const RunContext& ctx, const TosserConfig& config,
                                             const ActivityStore& store);

// Runs IN-PACK.BAT through COMSPEC, or the built-in interpreter when COMSPEC is not set, and
// deletes it. A batch file that cannot be run is reported on the console and the run goes on.
// Then each node's packing counts as done when its archive is in the outbound directory and
// none of its reports is left in the current directory; every other node loses the message this
// run wrote for it, so that none attaches an archive that is not there. Returns those nodes.
std::vector<UnpackedNode> RunPackingBatch(const RunContext& ctx, const TosserConfig& config,
                                          const std::vector<PackedNode>& nodes);

// "RPTS-nn.ZIP was not made: no netmail message for " and the address, one line per node, each
// also as a diagnostic with what was found.
void ReportUnpackedNodes(Console& out, const std::vector<UnpackedNode>& nodes);

// The line RunPackingBatch prints for an exec result other than 0.
std::string ExecFailureText(int result);

}  // namespace tallix
