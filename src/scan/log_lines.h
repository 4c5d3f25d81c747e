#pragma once
// The lines of a log, one call each: the scan and the split make that call for every line of
// years of mail, so it is inlined when the log is read in blocks.

#include <string_view>

#include "common/input_file.h"
#include "platform/text_file.h"
#include "scan/log_fields.h"

namespace tallix {

class LogLines {
 public:
  explicit LogLines(InputFile& log) : log_(log), blocks_(log.BlockReader()) {}

  // The next line, cut to kLogLineLength, into `line`; false when none is left. A failed read
  // stops the run with the box naming the log.
  bool Next(std::string_view& line) {
    if (blocks_ != nullptr && blocks_->NextLine(kLogLineLength, line)) [[likely]]
      return true;
    return log_.NextLine(kLogLineLength, line);
  }

 private:
  InputFile& log_;
  BlockTextReader* const blocks_;
};

}  // namespace tallix
