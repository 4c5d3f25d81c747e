/*
 * Reads QP.CFG as one keyword and value per line and fills the tosser settings, plus the log file
 * name in the run options. Keywords match in any letter case, a repeated one replaces the earlier
 * value, and unknown ones are passed over.
 */
#include "config/tosser_config.h"

#include <string_view>

#include "common/input_file.h"
#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

namespace {

constexpr std::string_view kConfigName = "QP.CFG";
constexpr std::size_t kLineCapacity = 80;

}  // namespace

void ReadTosserConfig(RunContext& ctx, TosserConfig& config) {
  ctx.console.WriteLine();
  ctx.console.Write("Reading in QP.CFG file... ");

  InputFile file = InputFile::Open(ctx, kConfigName);

  FixedText<25> zone;
  FixedText<25> address;
  // Reading at the end of the file gives an empty line, so the loop body always runs once.
  do {
    std::string_view line = file.ReadLine(kLineCapacity);
    while (!line.empty() && line.front() == ';') line = file.ReadLine(kLineCapacity);

    const std::string key = UpperCase(WordAt(1, line, " "));
    const std::string_view value = WordAt(2, line, " ");
    if (key == "ZONE") {
      zone = TrimWhite(value);
      config.DefaultZone = zone.view();
    } else if (key == "ADDRESS") {
      address = value;
    } else if (key == "MATRIXMAIL") {
      config.NetmailDirectory = UpperCase(value);
    } else if (key == "OUTBOUND") {
      config.OutboundDirectory = UpperCase(value);
    } else if (key == "LOG") {
      ctx.options.LogFileName = UpperCase(value);
    }
  } while (!file.AtEnd());
  file.Close();

  // The own address is joined after the loop, so ZONE and ADDRESS may come in either order: 1 and
  // 123/45 give 1:123/45.
  std::string own(TrimWhite(zone.view()));
  own += ':';
  own += TrimWhite(address.view());
  config.OwnAddress = own;

  ctx.console.WriteLine(" Done!");
}

}  // namespace tallix
