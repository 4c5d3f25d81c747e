#pragma once
// The settings the program shares with the mail tosser, read from QP.CFG.

#include "common/fixed_text.h"

namespace tallix {

struct RunContext;

struct TosserConfig {
  FixedText<5> DefaultZone;
  FixedText<25> OwnAddress;
  FixedText<64> NetmailDirectory;
  FixedText<64> OutboundDirectory;
};

// Reads QP.CFG in the current directory into `config` and the default log name into
// ctx.options.LogFileName, with its console lines. A file error stops the run.
void ReadTosserConfig(RunContext& ctx, TosserConfig& config);

}  // namespace tallix
