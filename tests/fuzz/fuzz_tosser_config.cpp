// QP.CFG as the fuzzer writes it.

#include <cstddef>
#include <cstdint>

#include "config/tosser_config.h"
#include "fuzz_input.h"

// Parses the whole input as one config file: no flag byte is taken off, and NUL bytes stay in the
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  FuzzRun run;
  run.fs.AddFile("QP.CFG", ByteSource(data, size).Rest());
  TosserConfig config;
  run.ExitCodeOf([&] { ReadTosserConfig(run.ctx, config); });
  return 0;
}
