#pragma once
// The settings the program shares with the mail tosser, read from QP.CFG.

#include <string_view>

#include "common/fixed_text.h"

namespace tallix {

struct RunContext;

// In the current directory, as the tosser keeps it.
inline constexpr std::string_view kConfigFileName = "QP.CFG";

struct TosserConfig {
  FixedText<5> default_zone;
  FixedText<25> own_address;  // ADDRESS when it holds a zone, else ZONE + ":" + ADDRESS
  FixedText<64> netmail_directory;
  FixedText<64> outbound_directory;
};

// Reads QP.CFG in the current directory into `config` and the default log name into
// ctx.options.log_file_name, with its console lines. A file error stops the run.
void ReadTosserConfig(RunContext& ctx, TosserConfig& config);

}  // namespace tallix
