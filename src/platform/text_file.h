#pragma once
// The DOS text-file rules shared by the host reader and the in-memory one: lines end at CR LF or
// a lone LF (a lone CR belongs to the line), and a Ctrl-Z ends the text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace tallix {

constexpr char kCtrlZ = 26;

// Splits the blocks a subclass supplies into lines. A line that lies inside one block is handed
// out as a view into it; only a line that crosses a block end is copied, and only the part that
// is kept, so memory stays the same whatever the length of a line or of the file.
//
// Line ends are found a segment at a time: one pass over the segment's bytes lists its LFs (and
// tells whether a Ctrl-Z is among them), so the per-line work is taking the next entry.
class BlockTextReader : public TextReader {
 public:
  // A failed read makes AtEnd false and sets Error(), so that the next ReadLine reports it too.
  bool AtEnd() override;
  std::string_view ReadLine(std::size_t capacity) override {
    error_ = DosError::kOk;
    if (next_end_ < end_count_) [[likely]]
      return TakeLine(capacity);
    return ReadLineSlowly(capacity);
  }
  bool NextLine(std::size_t capacity, std::string_view& line) final {
    error_ = DosError::kOk;
    if (next_end_ < end_count_) [[likely]] {
      line = TakeLine(capacity);
      return true;
    }
    return NextLineSlowly(capacity, line);
  }
  int64_t Position() override { return block_offset_ + static_cast<int64_t>(pos_); }
  [[nodiscard]] DosError Error() const override { return error_; }
  bool ReadOn() override;

  // Bytes of a block whose line ends are listed in one pass.
  static constexpr std::size_t kSegmentSize = std::size_t{16} * 1024;

 protected:
  BlockTextReader();
  // The next block of the file, empty at its end; returns a DOS number on failure, else 0. The
  // block stays valid until the next call.
  virtual DosError NextBlock(std::string_view& block) = 0;

 private:
  // The line from pos_ to the next listed line end.
  std::string_view TakeLine(std::size_t capacity) {
    const std::size_t end = segment_start_ + ends_[next_end_++];
    const char* start = block_.data() + pos_;
    std::size_t length = end - pos_;
    pos_ = end + 1;
    if (length > 0 && start[length - 1] == '\r') --length;
    return {start, length < capacity ? length : capacity};
  }
  // Lists the line ends of the next segment of the block; cuts the block at a Ctrl-Z.
  void ScanSegment();
  // Moves to the next block; false at the end of the text or on a failure (error_ set).
  bool Refill();
  // The rarer cases, kept out of the per-line path: a new segment, a new block, a line across
  // a block end.
  [[gnu::noinline]] std::string_view ReadLineSlowly(std::size_t capacity);
  [[gnu::noinline]] bool NextLineSlowly(std::size_t capacity, std::string_view& line);
  std::string_view ReadLineAcrossBlocks(std::size_t capacity);
  void Keep(const char* bytes, std::size_t count, std::size_t capacity);

  std::string_view block_;  // up to the Ctrl-Z once one has been seen
  std::size_t pos_ = 0;
  std::size_t scanned_ = 0;  // bytes of block_ whose line ends have been listed
  int64_t block_offset_ = 0;
  bool text_ended_ = false;
  bool ended_at_mark_ = false;        // a Ctrl-Z ended the text: nothing after it is read
  DosError failure_ = DosError::kOk;  // a failed read stays failed
  DosError error_ = DosError::kOk;
  std::string carry_;
  // Line ends of the segment starting at segment_start_, as offsets from it; the ones from
  // next_end_ on are still to come. Room for the few entries written past the last one.
  std::size_t segment_start_ = 0;
  std::size_t next_end_ = 0;
  std::size_t end_count_ = 0;
  std::unique_ptr<uint16_t[]> ends_;
};

// What one read of a host file gave: its bytes (0 at the end), or a DOS number.
struct HostRead {
  std::size_t bytes = 0;
  DosError error = DosError::kOk;
};

// The first `count` bytes of an open host file through `read` (a HostRead for a buffer and a
// size), read until the count or the end; the result of a failed read with what came before it.
template <typename Read>
FileHead ReadHeadThrough(std::size_t count, Read read) {
  FileHead head;
  head.bytes.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const HostRead part = read(head.bytes.data() + got, count - got);
    if (part.error != DosError::kOk) {
      head.error = part.error;
      break;
    }
    if (part.bytes == 0) break;
    got += part.bytes;
  }
  head.bytes.resize(got);
  return head;
}

// A disk file of a host, read in blocks of `block_size` bytes, that can be read on while another
// program appends to it (FollowGrowth, ReadOn, AwaitGrowth). The host gives the reads and says
// whether a writer still has the file open.
class GrowingFileReader : public BlockTextReader {
 public:
  void FollowGrowth() override { following_ = true; }
  // A line held back goes out as the file's last only when no writer has the file open: a
  // writer may be half way through it.
  bool ReadOn() override { return ReadOnReleasing(/*only_without_writer=*/true); }
  bool AwaitGrowth(int milliseconds) override;

 protected:
  explicit GrowingFileReader(std::size_t block_size);
  // Reads up to `count` bytes of the file into `into`.
  virtual HostRead ReadHost(char* into, std::size_t count) = 0;
  // True when no other program has the file open for writing; false when the host cannot tell.
  virtual bool NoWriterHasItOpen() = 0;
  // Called before each block is read.
  virtual void BeforeBlock() {}
  DosError NextBlock(std::string_view& block) final;

 private:
  bool ReadOnReleasing(bool only_without_writer);
  DosError NextWholeLines(std::string_view& block);

  std::size_t block_size_;
  std::unique_ptr<char[]> buffer_;
  bool following_ = false;     // a last line without its end is held back
  bool release_held_ = false;  // the file has ended: what is held goes out
  std::size_t held_start_ = 0;
  std::size_t held_size_ = 0;
};

// A host file written through a buffer, in pieces of at most kWriteBufferSize bytes that end on
// a multiple of kWriteChunk in the file: the host's page cache takes aligned writes far faster.
// The deferred output keeps dozens of writers open at once, so each buffer stays small. A failed
// write loses what was buffered and stays failed: every later call reports it.
class BufferedHostWriter : public TextWriter {
 public:
  static constexpr std::size_t kWriteBufferSize = std::size_t{64} * 1024;
  static constexpr std::size_t kWriteChunk = std::size_t{32} * 1024;

  DosError WriteText(std::string_view text) final;
  DosError Flush() final;
  DosError Close() final;

 protected:
  // `offset` is where the file ends as it is opened.
  explicit BufferedHostWriter(int64_t offset) : offset_(offset) {}
  // For the host's destructor, while its file is still open: what is buffered goes out.
  void WriteBuffered() { (void)WriteBuffer(); }
  [[nodiscard]] virtual bool HostOpen() const = 0;
  // Writes all of `bytes` to the host file: 0, or the DOS number of the failure.
  virtual DosError WriteHost(std::string_view bytes) = 0;
  // Closes the host file: 0, or the DOS number of the failure.
  virtual DosError CloseHost() = 0;

 private:
  // How many bytes the buffer takes before it is written out: up to the last multiple of
  // kWriteChunk in the file within kWriteBufferSize of where the buffer starts, so every write
  // but a file's first and last ends on one, and nothing buffered is ever moved.
  [[nodiscard]] std::size_t FullAt() const {
    const int64_t end = offset_ + static_cast<int64_t>(kWriteBufferSize);
    return static_cast<std::size_t>(end - end % static_cast<int64_t>(kWriteChunk) - offset_);
  }
  DosError WriteBuffer();
  DosError WriteOut(std::string_view bytes);

  int64_t offset_;  // where the buffer starts in the file
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  DosError failure_ = DosError::kOk;
};

// The LFs of `bytes` (`count` a multiple of 64) as offsets from `base`, written to `ends`,
// which has room for count + 8 entries; returns how many. `ctrl_z` tells whether a Ctrl-Z is
// among the bytes. Shared by every reader so that all of them split lines alike.
std::size_t FindLineEnds(const char* bytes, std::size_t count, uint16_t base, uint16_t* ends,
                         bool& ctrl_z);
// The same with 16-byte compares only, the way taken on hosts without wider ones.
std::size_t FindLineEndsPortably(const char* bytes, std::size_t count, uint16_t base,
                                 uint16_t* ends, bool& ctrl_z);

// Where appending to a text file starts: at the first Ctrl-Z within the last 128 bytes, the way
// DOS programs append behind the end-of-text mark. `tail` is those bytes; the result is an
// offset into it, tail.size() when there is no mark.
std::size_t AppendPointInTail(std::string_view tail);
constexpr std::size_t kAppendTailSize = 128;

}  // namespace tallix
