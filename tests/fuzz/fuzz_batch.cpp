// The built-in batch interpreter over batch text the fuzzer writes, with programs in the
// current directory and along PATH that a fake process runner stands in for.

#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "netmail/batch_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  FuzzRun run;
  run.fs.AddFile("IN-PACK.BAT", ByteSource(data, size).Rest());
  run.fs.AddFile("PKZIP.EXE", "");
  run.fs.AddFile("C:\\TOOLS\\ZIP", "");
  run.env.Set("PATH", "/TOOLS:/usr/bin");
  run.processes.SetResult("/TOOLS/ZIP", DosError::kFileNotFound);
  (void)RunBatchFile("IN-PACK.BAT", run.fs, run.env, run.console, run.processes);
  return 0;
}
