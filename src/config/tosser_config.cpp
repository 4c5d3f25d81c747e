#include "config/tosser_config.h"

#include <string_view>

#include "common/input_file.h"
#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

namespace {

constexpr std::size_t kLineCapacity = 80;

}  // namespace

void ReadTosserConfig(RunContext& ctx, TosserConfig& config) {
  ctx.console.WriteLine();
  ctx.console.Write("Reading in QP.CFG file... ");

  InputFile file = InputFile::Open(ctx, kConfigFileName);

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
      config.default_zone = zone.view();
    } else if (key == "ADDRESS") {
      address = value;
    } else if (key == "MATRIXMAIL") {
      config.netmail_directory = UpperCase(value);
    } else if (key == "OUTBOUND") {
      config.outbound_directory = UpperCase(value);
    } else if (key == "LOG") {
      ctx.options.log_file_name = UpperCase(value);
    }
  } while (!file.AtEnd());
  file.Close();

  // "2:240/5123" is the whole address; "240/5123" takes the zone of the ZONE line.
  const std::string_view written = TrimWhite(address.view());
  std::string own;
  if (written.find(':') == std::string_view::npos) {
    own = TrimWhite(zone.view());
    own += ':';
  }
  own += written;
  config.own_address = own;

  ctx.console.WriteLine(" Done!");
}

}  // namespace tallix
