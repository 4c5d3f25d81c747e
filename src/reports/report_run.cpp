/*
 * Takes the scanned store through sorting, the display files and the optional detail reports in
 * one fixed order. The sorts come before the first display file, so all five see the same order.
 * Quiet mode drops the window, the progress lines and the packing but still writes the reports.
 * What is handed back is the list from the packing step, or nothing when that step was not run.
 */
#include "reports/report_run.h"

#include <array>
#include <string>
#include <string_view>

#include "common/fatal.h"
#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "model/ordering.h"
#include "netmail/report_packing.h"
#include "reports/display_files.h"
#include "reports/hub_report.h"
#include "reports/node_reports.h"

namespace tallix {

namespace {

using DisplayWriter = void (*)(const RunContext&, const ActivityStore&, std::string_view, bool);

// The stem carries no extension because that depends on the colour option; `what` is used in the
// progress line only.
struct DisplayFile {
  std::string_view stem;
  std::string_view what;
  DisplayWriter write;
};

// The files are written, and their progress lines shown, in the order of these rows.
constexpr std::array<DisplayFile, 5> kDisplayFiles = {{
    {"TALLIX1", "Echomail Summary Information", WriteEchomailSummary},
    {"TALLIX2", "Regular Mail Packet Mail Activity", WriteRegularNodeActivity},
    {"TALLIX3", "Visiting Node Mail Packet Activity", WriteVisitingNodeActivity},
    {"TALLIX4", "Echomail Conference Activity", WriteEchomailConferenceActivity},
    {"TALLIX5", "PassThru Conference Activity", WritePassThruConferenceActivity},
}};

// Returns only with the window open; otherwise the run ends with exit code 1 before any report is
// written.
void OpenStatusWindow(const RunContext& ctx) {
  Console& out = ctx.console;
  const uint8_t frame = out.Monochrome() ? 0x70 : 0x7F;
  WindowSpec layout;
  // These bounds are the text area. The frame lies one cell outside, from row 9, column 9 to row
  // 19, column 71.
  layout.left = 10;
  layout.top = 10;
  layout.right = 70;
  layout.bottom = 18;
  layout.text_attribute = 0x70;
  layout.frame_attribute = frame;
  layout.shadow_attribute = 0x08;
  layout.title_attribute = frame;
  layout.title = " Report Generation Status ";
  const int status = out.OpenWindow(layout);
  if (status != 0) {
    // The message is the run's last: it goes below the restored screen.
    out.RestoreTerminal();
    out.WriteLine("Failed to Init RawWindow - Status = " + LongToText(status));
    EndRun(ctx, 1);
  }
}

}  // namespace

std::optional<std::vector<PackedNode>> RunReports(const RunContext& ctx, ActivityStore& store,
                                                  const TosserConfig& config) {
  const RunOptions& options = ctx.options;
  Console& out = ctx.console;
  const bool quiet = options.quiet_mode;

  if (!quiet) OpenStatusWindow(ctx);

  // Unlike the conference sort below, this one gets the context and shows its own progress line.
  SortNodeTable(ctx, store);
  // With /E the area-name order of the initial sort stands.
  if (!options.sort_by_area_name) {
    if (!quiet) {
      const auto conferences = static_cast<uint16_t>(store.Totals().echo_conf_count +
                                                     store.Totals().pass_thru_conf_count);
      out.WriteLine(" Sorting " + LongToText(conferences) + " Conferences Found");
      out.WriteLine();
    }
    SortConferenceList(store, false);
  }

  // One extension holds for the whole run, so TALLIX1 becomes either TALLIX1.BBS or TALLIX1.ASC
  // and the other set is left as it was.
  const std::string_view extension = options.colour_codes ? ".BBS" : ".ASC";
  for (const DisplayFile& file : kDisplayFiles) {
    const std::string name = std::string(file.stem) + std::string(extension);
    if (!quiet) out.WriteLine(" Generating " + name + " - " + std::string(file.what));
    file.write(ctx, store, name, options.colour_codes);
  }

  if (options.hub_report) {
    if (!quiet) {
      out.WriteLine();
      out.WriteLine(" Generating DTL-HUB.RPT - Detail Hub Report Information");
    }
    WriteHubReport(ctx, store);
  }
  if (options.transmitted_reports) {
    if (!quiet) out.WriteLine();
    WriteTransmittedMailReports(ctx, store);
  }
  if (options.summary_reports) {
    if (!quiet) out.WriteLine();
    WriteNodeSummaryReports(ctx, store);
  }

  // In quiet mode no netmail is prepared and no batch file is written.
  const bool packing =
      options.generate_netmail && !quiet &&
      (options.received_reports || options.transmitted_reports || options.summary_reports);
  std::optional<std::vector<PackedNode>> packed;
  // Stands behind the detail reports, so those are written by the time the packing is prepared.
  if (packing) packed = PrepareReportPacking(ctx, config, store);

  // Leaves before the window is closed, since quiet mode never opened one.
  if (quiet) return std::nullopt;
  if (out.ShowsScreen()) {
    out.WriteLine();
    out.Write(" Pausing to view status...");
    // The pause text has no line end, so it is pushed out before the wait begins.
    out.Flush();
    out.Wait(3000);
  }
  // Closing restores the screen beneath, which is why the pause comes first.
  out.CloseWindow();
  return packed;
}

}  // namespace tallix
