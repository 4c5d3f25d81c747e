#pragma once
// Lines for many small files collected in one fixed block and appended a file at a time, so a
// report that grows by a line per log line costs at most one open and close per 649 lines, not
// one per line. The RECVD reports and the monthly log files go through it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/fixed_text.h"

namespace tallix {

struct RunContext;
class TextWriter;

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
  // empties the block; every file is closed afterwards.
  void FlushDeferredLines();
  ~DeferredLines();

  // The slot the next line goes into, 1..649.
  uint16_t NextSlot() const { return next_slot_; }

 private:
  static constexpr std::size_t kQueued = kSlots - 1;  // the lines a block holds before it flushes
  static constexpr std::size_t kLineLength = 80;                // a longer line is cut
  static constexpr std::size_t kLineBytes = kLineLength + 2;   // a line and its CR LF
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
  // The index of `name` among the block's first `count` names, `count` when it is not there.
  uint16_t IndexOfName(std::string_view name, uint16_t count) const;
  // Appends the queued lines; `keep_last_open` holds the last file's writer for the next flush.
  void Flush(bool keep_last_open);
  // Appends the lines queued for file `file` among the first `used` ones; returns the last run
  // of consecutive lines written.
  std::string_view AppendLinesOf(uint16_t file, std::size_t used, TextWriter& writer);
  void Close(std::unique_ptr<TextWriter> writer, std::string_view name);

  RunContext& ctx_;
  std::unique_ptr<Block> block_;
  uint16_t next_slot_ = 1;
  uint16_t file_count_ = 0;
  uint16_t last_file_ = 0;  // the file of the last queued line
  // A flush of a full block leaves its last file open: a file that takes block after block (a
  // month of the log) is not reopened for each, and its writer sends the bytes out in large
  // aligned pieces. Any flush that gives that file no line, and every asked-for flush, closes it.
  std::unique_ptr<TextWriter> held_;
  FixedText<12> held_name_;
};

}  // namespace tallix
