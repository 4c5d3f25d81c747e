// A whole run on the board with the fuzzer's arguments, each ended by a NUL byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  ByteSource input(data, size);
  std::vector<std::string> args;
  while (!input.Empty() && args.size() < 64) args.emplace_back(input.Text());
  FuzzRun run;
  AddBoard(run.fs);
  run.ExitCodeOf([&] { RunProgram(run.ctx, args); });
  return 0;
}
