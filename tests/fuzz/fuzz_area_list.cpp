// The area list with both exclusion lists. The first byte chooses /D (bit 0) and /E (bit 1);
// the rest is AREAS.BBS, EX-NODES.LST and EX-CONFS.LST, each ended by a NUL byte. A list that
// the bytes end before is missing.

#include <cstddef>
#include <cstdint>

#include "common/deferred_lines.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  ByteSource input(data, size);
  const uint8_t flags = input.Byte();
  FuzzRun run;
  run.fs.AddFile("QP.CFG", kBoardConfig);
  for (const char* name : {"AREAS.BBS", "EX-NODES.LST", "EX-CONFS.LST"}) {
    if (input.Empty()) break;
    run.fs.AddFile(name, input.Text());
  }
  run.ctx.options.received_reports = (flags & 1) != 0;
  run.ctx.options.sort_by_area_name = (flags & 2) != 0;

  DeferredLines deferred(run.ctx);
  RecvdReports recvd(run.ctx, deferred);
  ActivityStore store;
  run.ExitCodeOf([&] {
    LoadBoard(run.ctx, store, recvd);
    recvd.Flush();
  });
  return 0;
}
