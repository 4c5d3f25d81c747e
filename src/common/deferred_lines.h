#pragma once
// Lines for many small files collected in one fixed block and appended a file at a time, so a
// report that grows by a line per log line costs one open and close per 649 lines, not one per
// line. The RECVD reports and the monthly log files go through it.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/fixed_text.h"

namespace tallix {

struct RunContext;

class DeferredLines {
 public:
  static constexpr uint16_t kSlots = 650;
  // The file name and line that ask for a flush instead of queueing a line.
  static constexpr std::string_view kFlushName = "Flush";
  static constexpr std::string_view kFlushLine = "Buffer";

  // Takes the block once, zero-filled.
  explicit DeferredLines(RunContext& ctx);

  // Queues `line` (cut to 80) for `file_name` (cut to 12), which the caller created beforehand;
  // the 649th queued line flushes the block. "Flush" / "Buffer" queues nothing and flushes.
  // A flush that cannot append stops the run with the error box naming the file.
  void DeferLine(std::string_view file_name, std::string_view line);
  // Appends every queued line to its file, the files in the order of their first line, and
  // empties the block.
  void FlushDeferredLines();

  // The slot the next line goes into, 1..649.
  uint16_t NextSlot() const { return next_slot_; }

 private:
  struct Slot {
    FixedText<12> FileName;  // empty: the slot is free
    FixedText<80> Line;
    uint8_t Written = 0;  // appended during the flush in progress
  };
  static_assert(sizeof(Slot) == 95, "a slot is 95 bytes");
  using Block = std::array<Slot, kSlots>;  // slot n is element n - 1

  // Appends the lines of slot `first`'s file among the first `used` slots.
  void AppendLinesOf(std::size_t first, std::size_t used);

  RunContext& ctx_;
  std::unique_ptr<Block> block_;
  uint16_t next_slot_ = 1;
};

}  // namespace tallix
