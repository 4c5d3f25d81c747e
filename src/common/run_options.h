#pragma once
// What the command line chose for this run. Written only by the command line and start-up.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

namespace tallix {

// The export file name that stands for standard output (--json=- only).
inline constexpr std::string_view kStandardOutputName = "-";

struct RunOptions {
  FixedText<64> log_file_name;
  FixedText<64> area_file_name{"AREAS.BBS"};
  bool colour_codes = false;         // /C
  bool quiet_mode = false;           // /Q
  bool headers_footers = true;       // /N turns it off
  bool received_reports = false;     // /D
  bool hub_report = false;           // /H
  bool transmitted_reports = false;  // /M
  bool summary_reports = false;      // /T
  bool generate_netmail = false;     // /G
  bool sort_by_area_name = false;    // /E
  // Bytes in the log, -1 when it cannot be measured; 64 bits, so the progress meter also
  // works for a log of many gigabytes.
  int64_t log_size = -1;
  // --json=FILE and --html=FILE: host file names, empty when not asked for.
  std::string json_file;
  std::string html_file;

  [[nodiscard]] bool AsksForExport() const { return !json_file.empty() || !html_file.empty(); }
};

}  // namespace tallix
