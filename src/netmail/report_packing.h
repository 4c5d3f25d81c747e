#pragma once
// Packing the nodes' reports with /G: IN-PACK.BAT with one PKZIP command per regular node and
// the netmail messages announcing the archives, written by the report run; the batch file run
// through the command interpreter after it, then deleted.

#include <string>
#include <string_view>

namespace tallix {

class ActivityStore;
struct RunContext;
struct RunOptions;
struct TosserConfig;

inline constexpr std::string_view kPackingBatchName = "IN-PACK.BAT";

// The reports of node `report_number` that the options asked for, in the order RECVD, NDMSG,
// SUMRY, each after a blank, then " > NUL".
std::string PackedFileList(const RunOptions& options, std::string_view report_number);

// Writes IN-PACK.BAT and one netmail message per packed node. Returns only when the batch file
// was written: without PKZIP.EXE the run stops after the operator's Enter, with exit code 1.
void PrepareReportPacking(RunContext& ctx, const TosserConfig& config, const ActivityStore& store);

// Runs IN-PACK.BAT through COMSPEC, or the built-in interpreter when COMSPEC is not set, and
// deletes it. A batch file that cannot be run is reported on the console and the run goes on.
void RunPackingBatch(RunContext& ctx);

// The exec service's status events: 0 before the child program starts, 3 after it has ended.
void SwapStatusHandler(RunContext& ctx, int event, int value);

// The line RunPackingBatch prints for an exec result other than 0.
std::string ExecFailureText(int result);

}  // namespace tallix
