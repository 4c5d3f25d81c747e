#pragma once
// Lines for many small files collected in one fixed block and appended a file at a time, so a
// report that grows by a line per log line costs one open and close per 649 lines, not one per
// line. The RECVD reports and the monthly log files go through it.

#include <array>
#include <cstddef>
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
  static constexpr std::size_t kQueued = kSlots - 1;  // the lines a block holds before it flushes
  static constexpr std::size_t kLineBytes = 80 + 2;   // a line cut to 80 and its CR LF
  static_assert(kQueued * kLineBytes <= UINT16_MAX, "line ends are 16-bit offsets");

  // The queued lines as the bytes they are appended as, one behind the other, so a file's run
  // of consecutive lines goes out in one write.
  struct Block {
    std::array<char, kQueued * kLineBytes> text;
    std::array<uint16_t, kQueued> ends;    // where the bytes of each queued line end in `text`
    std::array<uint16_t, kQueued> files;   // the line's file, an index into `names`
    std::array<FixedText<12>, kQueued> names;  // the block's files in the order of their first line
  };

  // The index of the file in this block's names, added when it is new.
  uint16_t FileOf(std::string_view file_name);
  // Appends the lines queued for file `file` among the first `used` ones.
  void AppendLinesOf(uint16_t file, std::size_t used);

  RunContext& ctx_;
  std::unique_ptr<Block> block_;
  uint16_t next_slot_ = 1;
  uint16_t file_count_ = 0;
  uint16_t last_file_ = 0;  // the file of the last queued line
};

}  // namespace tallix
