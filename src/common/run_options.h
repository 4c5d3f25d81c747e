#pragma once
// What the command line chose for this run. Written only by the command line and start-up.

#include <cstdint>

#include "common/fixed_text.h"

namespace tallix {

struct RunOptions {
  FixedText<64> LogFileName;
  FixedText<64> AreaFileName{"AREAS.BBS"};
  bool ColourCodes = false;         // /C
  bool QuietMode = false;           // /Q
  bool HeadersFooters = true;       // /N turns it off
  bool ReceivedReports = false;     // /D
  bool HubReport = false;           // /H
  bool TransmittedReports = false;  // /M
  bool SummaryReports = false;      // /T
  bool GenerateNetmail = false;     // /G
  bool SortByAreaName = false;      // /E
  // Bytes in the log, -1 when it cannot be measured; 64 bits, so the progress meter also
  // works for a log of many gigabytes.
  int64_t LogSize = -1;
};

}  // namespace tallix
