// The netmail writer with its next-number search over a netmail directory the fuzzer fills.
// The bytes are: the system's own address, the node's address and the archive name, then pairs
// of a file name and its content for C:\NETMAIL\; each text ended by a NUL byte. Two messages
// are written, so the second shows the number after the first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/tosser_config.h"
#include "fuzz_input.h"
#include "netmail/netmail_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  ByteSource input(data, size);
  TosserConfig config;
  config.own_address = input.Text();
  config.default_zone = "1";
  config.netmail_directory = "C:\\NETMAIL";
  config.outbound_directory = "C:\\OUTBOUND\\";
  const std::string node(input.Text());
  const std::string archive(input.Text());
  FuzzRun run;
  run.fs.AddDirectory("C:\\NETMAIL");
  run.fs.AddDirectory("C:\\OUTBOUND");
  for (int files = 0; files < 64 && !input.Empty(); ++files) {
    std::string name = "C:\\NETMAIL\\";
    name += input.Text();
    run.fs.AddFile(name, input.Text());
  }
  run.ExitCodeOf([&] {
    WriteNetmailMessage(run.ctx, config, node, archive);
    WriteNetmailMessage(run.ctx, config, node, archive);
  });
  return 0;
}
