// The log scanner over the board's loaded store. The first byte chooses /D (bit 0), the size of
// the blocks the log is read in (bits 1-3) and the Current Activity screen on a terminal
// (bit 4, else /Q); the rest is the log.

#include <cstddef>
#include <cstdint>

#include "common/deferred_lines.h"
#include "common/input_file.h"
#include "fuzz_input.h"
#include "scan/log_scanner.h"
#include "ui/activity_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  ByteSource input(data, size);
  const uint8_t flags = input.Byte();
  FuzzRun run;
  AddBoard(run.fs);
  run.fs.AddFile("QP.LOG", input.Rest());
  run.fs.SetReadBlockSize((flags >> 1 & 7) * 37u);
  run.ctx.options.received_reports = (flags & 1) != 0;
  run.ctx.options.quiet_mode = (flags & 16) == 0;
  run.console.SetShowsScreen(!run.ctx.options.quiet_mode);

  DeferredLines deferred(run.ctx);
  RecvdReports recvd(run.ctx, deferred);
  ActivityStore store;
  run.ExitCodeOf([&] {
    LoadBoard(run.ctx, store, recvd);
    InputFile log = OpenLog(run.ctx, "QP.LOG");
    const std::unique_ptr<ActivityScreen> screen = DrawActivityScreen(run.ctx, store);
    ScanLog(run.ctx, store, log, screen.get(), recvd);
    if (screen) screen->LogEnded();
  });
  return 0;
}
