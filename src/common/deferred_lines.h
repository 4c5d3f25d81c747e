#pragma once
// Lines for many small files collected in one fixed block and appended a file at a time to
// files kept open between flushes, so a report that grows by a line per log line is not opened
// and closed for every line, nor for every block. The RECVD reports and the monthly log files go
// through it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace tallix {

struct RunContext;
class TextWriter;

class DeferredLines {
 public:
  static constexpr uint16_t kSlots = 650;
  // Files kept open between flushes at most: enough for a RECVD report for every node of a
  // full node table (75). Never more than a quarter of the handles the process may open.
  static constexpr std::size_t kMaxHeldFiles = 75;

  // Takes the block once, zero-filled.
  explicit DeferredLines(const RunContext& ctx);

  // Queues `line` (cut to 80) for `file_name` (cut to 12), which the caller created beforehand;
  // the 649th queued line flushes the block. A flush that cannot append stops the run with the
  // error box naming the file.
  void DeferLine(std::string_view file_name, std::string_view line);

  // A file that takes lines all through the run (a node's report) is known by a number, so
  // its lines are queued without its name being looked up each time. A name keeps its number.
  enum class FileNumber : uint16_t {};
  FileNumber NumberFile(std::string_view file_name);
  // Queues `line` (cut to 80) for the numbered file, in order with the lines queued by its name.
  void DeferLine(FileNumber file, std::string_view line);
  // Appends every queued line to its file, the files in the order of their first line, and
  // empties the block; every file is closed afterwards, and a failure to close one (or to write
  // out what it held) gets the box naming it here.
  void FlushDeferredLines();
  // Closes the files still held; a run that ends this way is already ending with its own
  // message, so a failure here is not reported.
  ~DeferredLines();

  // The slot the next line goes into, 1..649.
  [[nodiscard]] uint16_t NextSlot() const { return next_slot_; }
  // How many files may stay open between flushes.
  [[nodiscard]] std::size_t HeldFileBudget() const { return budget_; }

 private:
  static constexpr std::size_t kQueued = kSlots - 1;  // the lines a block holds before it flushes
  static constexpr std::size_t kLineLength = 80;      // a longer line is cut
  static constexpr std::size_t kLineBytes = kLineLength + 2;  // a line and its CR LF
  static_assert(kQueued * kLineBytes <= UINT16_MAX, "line ends are 16-bit offsets");
  static constexpr uint16_t kNoSlot = UINT16_MAX;

  // The queued lines as the bytes they are appended as, one behind the other, so a file's run
  // of consecutive lines goes out in one write.
  struct Block {
    std::array<char, kQueued * kLineBytes> text;
    std::array<uint16_t, kQueued> ends;  // where the bytes of each queued line end in `text`
    std::array<uint16_t, kQueued> next;  // the next slot of the same file, kNoSlot after its last
    std::array<FixedText<12>, kQueued> names;  // the block's files in the order of their first line
    std::array<uint16_t, kQueued> first;       // each file's first and last slot
    std::array<uint16_t, kQueued> last;
    std::array<uint16_t, 1024> by_hash;  // 1 + a file last found under a hash of its name
  };

  // A file known by number, and its index among the block's files while it has lines there.
  struct NumberedFile {
    FixedText<12> name;
    uint64_t flush = UINT64_MAX;  // the count of flushes when it was last given a block index
    uint16_t block_file = 0;
  };

  // A file left open by a flush for the lines of later ones.
  struct HeldFile {
    FixedText<12> name;
    std::unique_ptr<TextWriter> writer;
    uint64_t written = 0;        // when it last took lines: the least recent is closed first
    uint64_t last_flush = 0;     // the flush that last gave it lines
    std::size_t clean_tail = 0;  // bytes at its end known to hold no end-of-text mark
  };

  // The index of the file in this block's names, added when it is new.
  uint16_t FileOf(std::string_view file_name);
  // Stores the line in the next slot for the block's file `file`.
  void Queue(uint16_t file, std::string_view line);
  // Gives a numbered file its index among this block's files.
  void NumberInBlock(NumberedFile& numbered);
  // Appends the queued lines; `close_all` closes every file afterwards.
  void Flush(bool close_all);
  // The index in held_ of the file `name`, opened when it is not held.
  std::size_t HeldIndexOf(std::string_view name);
  // Opens `name` for appending; the one way the output opens a file.
  std::unique_ptr<TextWriter> OpenForAppend(std::string_view name);
  // Appends the lines queued for block file `file` to the held file.
  void AppendLinesOf(uint16_t file, HeldFile& held);
  void Close(std::size_t held_index);
  void CloseAll();

  const RunContext& ctx_;
  std::unique_ptr<Block> block_;
  uint16_t next_slot_ = 1;
  uint16_t file_count_ = 0;
  uint16_t last_file_ = 0;  // the file of the last queued line
  std::vector<NumberedFile> numbered_;
  // Reopening a file for every block costs more than writing its lines: files stay open across
  // flushes within the budget, and their writers send the bytes out in large pieces.
  std::vector<HeldFile> held_;
  std::array<uint16_t, 1024> held_hints_{};  // 1 + where a file of a name's hash was held
  std::size_t budget_ = 0;
  uint64_t write_count_ = 0;
  uint64_t flush_count_ = 0;
};

// Lines are queued for every packet and day of a log: the queueing is inline.

inline void DeferredLines::DeferLine(FileNumber file, std::string_view line) {
  NumberedFile& numbered = numbered_[static_cast<std::size_t>(file)];
  // The file is looked up by name once per block, at its first line there.
  if (numbered.flush != flush_count_) [[unlikely]]
    NumberInBlock(numbered);
  Queue(numbered.block_file, line);
}

inline void DeferredLines::Queue(uint16_t file, std::string_view line) {
  Block& block = *block_;
  const std::size_t slot = next_slot_ - 1u;
  const std::size_t start = slot == 0 ? 0 : block.ends[slot - 1];
  const std::size_t length = std::min(line.size(), kLineLength);
  char* const to = block.text.data() + start;
  CopyShortText(to, line.data(), length);
  to[length] = '\r';
  to[length + 1] = '\n';
  block.ends[slot] = static_cast<uint16_t>(start + length + 2);
  block.next[slot] = kNoSlot;
  if (block.first[file] == kNoSlot) {
    block.first[file] = static_cast<uint16_t>(slot);
  } else {
    block.next[block.last[file]] = static_cast<uint16_t>(slot);
  }
  block.last[file] = static_cast<uint16_t>(slot);
  if (++next_slot_ == kSlots) Flush(/*close_all=*/false);
}

}  // namespace tallix
