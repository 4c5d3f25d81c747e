#include "platform/text_file.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>

namespace tallix {
namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TALLIX_WIDE_LINE_ENDS 1
// Processors that have them get 32-byte compares and single-instruction bit counts, chosen
// once at run time.
using Bytes32 = char __attribute__((vector_size(32)));

[[gnu::target("avx2,bmi,popcnt")]] std::size_t FindLineEndsWide(const char* bytes,
                                                                std::size_t count, uint16_t base,
                                                                uint16_t* ends, bool& ctrl_z) {
  std::size_t found = 0;
  Bytes32 marks{};
  for (std::size_t i = 0; i < count; i += 64) {
    Bytes32 low;
    Bytes32 high;
    std::memcpy(&low, bytes + i, sizeof low);
    std::memcpy(&high, bytes + i + 32, sizeof high);
    marks |= reinterpret_cast<Bytes32>(low == kCtrlZ) | reinterpret_cast<Bytes32>(high == kCtrlZ);
    uint64_t m =
        static_cast<uint32_t>(__builtin_ia32_pmovmskb256(reinterpret_cast<Bytes32>(low == '\n'))) |
        uint64_t{static_cast<uint32_t>(
            __builtin_ia32_pmovmskb256(reinterpret_cast<Bytes32>(high == '\n')))}
            << 32;
    // Four entries are written whatever the count (a line is mostly longer than 16 bytes),
    // so the common case takes no branch on it.
    const int n = std::popcount(m);
    uint16_t* out = ends + found;
    for (int k = 0; k < 4; ++k) {
      // With no bits left, countr_zero gives 64 and m stays 0, so surplus entries hold meaningless
      // offsets. They do no harm: found grows by n alone, and the next step writes over them or
      // they lie past the returned count.
      out[k] = static_cast<uint16_t>(base + i + static_cast<std::size_t>(std::countr_zero(m)));
      m &= m - 1;
    }
    for (int k = 4; k < n; ++k) {
      out[k] = static_cast<uint16_t>(base + i + static_cast<std::size_t>(std::countr_zero(m)));
      m &= m - 1;
    }
    found += static_cast<std::size_t>(n);
  }
  ctrl_z = __builtin_ia32_pmovmskb256(marks) != 0;
  return found;
}
#endif

using LineEndFinder = std::size_t (*)(const char*, std::size_t, uint16_t, uint16_t*, bool&);

LineEndFinder ChooseLineEndFinder() {
#if defined(TALLIX_WIDE_LINE_ENDS)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt")) {
    return FindLineEndsWide;
  }
#endif
  return FindLineEndsPortably;
}

}  // namespace

// Needs a multiple of 16 bytes and writes no surplus entries. Clearing the lowest set bit of m
// moves on to the next line end, so offsets come out in ascending order.
std::size_t FindLineEndsPortably(const char* bytes, std::size_t count, uint16_t base,
                                 uint16_t* ends, bool& ctrl_z) {
  std::size_t found = 0;
  Bytes16 marks{};
  for (std::size_t i = 0; i < count; i += 16) {
    const Bytes16 v = Load16(bytes + i);
    marks |= reinterpret_cast<Bytes16>(v == kCtrlZ);
    for (uint64_t m = BitsOf(v == '\n'); m != 0; m &= m - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(m));
      ends[found++] = static_cast<uint16_t>(base + i + at);
    }
  }
  uint64_t any[2];
  std::memcpy(any, &marks, sizeof any);
  ctrl_z = (any[0] | any[1]) != 0;
  return found;
}

std::size_t FindLineEnds(const char* bytes, std::size_t count, uint16_t base, uint16_t* ends,
                         bool& ctrl_z) {
  static const LineEndFinder finder = ChooseLineEndFinder();
  return finder(bytes, count, base, ends, ctrl_z);
}

// The spare entries leave room for the wide finder's four writes when a segment is nearly all line
// ends.
BlockTextReader::BlockTextReader()
    : ends_(std::make_unique_for_overwrite<uint16_t[]>(kSegmentSize + 8)) {
  carry_.reserve(256);
}

bool BlockTextReader::Refill() {
  if (failure_ != DosError::kOk) {
    error_ = failure_;
    return false;
  }
  if (text_ended_) return false;
  block_offset_ += static_cast<int64_t>(block_.size());
  block_ = {};
  pos_ = 0;
  scanned_ = 0;
  next_end_ = 0;
  end_count_ = 0;
  std::string_view next;
  if (const DosError failure = NextBlock(next); failure != DosError::kOk) {
    failure_ = failure;
    error_ = failure;
    return false;
  }
  if (next.empty()) {
    text_ended_ = true;
    return false;
  }
  block_ = next;
  return true;
}

void BlockTextReader::ScanSegment() {
  const std::size_t start = scanned_;
  const std::size_t size = std::min(kSegmentSize, block_.size() - start);
  const std::size_t whole = size & ~std::size_t{63};
  bool ctrl_z = false;
  std::size_t count = FindLineEnds(block_.data() + start, whole, 0, ends_.get(), ctrl_z);
  if (whole < size) {
    // The last bytes of a block, padded with bytes that are neither LF nor Ctrl-Z.
    char tail[64] = {};
    std::memcpy(tail, block_.data() + start + whole, size - whole);
    bool tail_ctrl_z = false;
    count += FindLineEnds(tail, sizeof tail, static_cast<uint16_t>(whole), ends_.get() + count,
                          tail_ctrl_z);
    ctrl_z = ctrl_z || tail_ctrl_z;
  }
  segment_start_ = start;
  next_end_ = 0;
  end_count_ = count;
  scanned_ = start + size;
  if (ctrl_z) {
    // The text ends at the mark: the block is cut there and no further block is read.
    const char* mark = static_cast<const char*>(std::memchr(block_.data() + start, kCtrlZ, size));
    const std::size_t cut = static_cast<std::size_t>(mark - block_.data());
    block_ = block_.substr(0, cut);
    scanned_ = cut;
    end_count_ = static_cast<std::size_t>(
        std::lower_bound(ends_.get(), ends_.get() + count, static_cast<uint16_t>(cut - start)) -
        ends_.get());
    text_ended_ = true;
    ended_at_mark_ = true;
  }
}

bool BlockTextReader::ReadOn() {
  if (failure_ != DosError::kOk || ended_at_mark_) return false;
  text_ended_ = false;
  return !AtEnd();
}

bool BlockTextReader::AtEnd() {
  error_ = DosError::kOk;
  for (;;) {
    // Bytes already scanned hold no Ctrl-Z, so one of them left means text is left.
    if (pos_ < scanned_) return false;
    if (scanned_ < block_.size()) {
      ScanSegment();
    } else if (!Refill()) {
      return failure_ == DosError::kOk;
    }
  }
}

void BlockTextReader::Keep(const char* bytes, std::size_t count, std::size_t capacity) {
  if (carry_.size() < capacity) carry_.append(bytes, std::min(count, capacity - carry_.size()));
}

std::string_view BlockTextReader::ReadLineSlowly(std::size_t capacity) {
  for (;;) {
    // Line ends already found come first; crossing into another block is right only once this one
    // is scanned to its end.
    if (next_end_ < end_count_) return TakeLine(capacity);
    if (scanned_ < block_.size()) {
      ScanSegment();
    } else if (pos_ < block_.size()) {
      return ReadLineAcrossBlocks(capacity);
    } else if (!Refill()) {
      return {};
    }
  }
}

bool BlockTextReader::NextLineSlowly(std::size_t capacity, std::string_view& line) {
  if (BlockTextReader::AtEnd()) return false;
  line = ReadLineSlowly(capacity);
  return error_ == DosError::kOk;
}

// The block is scanned to its end and holds no line end after pos_: the line runs on into the
// next block, or the text ends without a line end.
std::string_view BlockTextReader::ReadLineAcrossBlocks(std::size_t capacity) {
  carry_.clear();
  uint64_t length = 0;
  bool ends_in_cr = false;
  for (;;) {
    const std::size_t available = block_.size() - pos_;
    if (available > 0) {
      Keep(block_.data() + pos_, available, capacity);
      length += available;
      ends_in_cr = block_.back() == '\r';
      pos_ = block_.size();
    }
    if (!Refill()) {
      if (failure_ != DosError::kOk) return {};
      return carry_;  // the text ends without a line end
    }
    while (next_end_ == end_count_ && scanned_ < block_.size()) ScanSegment();
    if (next_end_ < end_count_) {
      const std::size_t count = segment_start_ + ends_[next_end_++];
      pos_ = count + 1;
      Keep(block_.data(), count, capacity);
      length += count;
      if (count > 0 ? block_[count - 1] == '\r' : ends_in_cr) --length;
      if (carry_.size() > length) carry_.resize(static_cast<std::size_t>(length));
      return carry_;
    }
  }
}

// Gives the offset of the first Ctrl-Z, or the full size when there is none.
std::size_t AppendPointInTail(std::string_view tail) {
  const std::size_t mark = tail.find(kCtrlZ);
  return mark == std::string_view::npos ? tail.size() : mark;
}

GrowingFileReader::GrowingFileReader(std::size_t block_size)
    : block_size_(block_size), buffer_(std::make_unique_for_overwrite<char[]>(block_size)) {}

bool GrowingFileReader::AwaitGrowth(int milliseconds) {
  constexpr int kStepMilliseconds = 10;
  for (int waited = 0; waited < milliseconds; waited += kStepMilliseconds) {
    if (BlockTextReader::ReadOn()) return true;
    if (NoWriterHasItOpen()) return ReadOnReleasing(false);  // nothing more can come
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMilliseconds));
  }
  return ReadOnReleasing(false);  // quiet for long enough: what is held is the end
}

DosError GrowingFileReader::NextBlock(std::string_view& block) {
  BeforeBlock();
  if (following_) return NextWholeLines(block);
  const HostRead got = ReadHost(buffer_.get(), block_size_);
  if (got.error != DosError::kOk) return got.error;
  block = {buffer_.get(), got.bytes};
  return DosError::kOk;
}

bool GrowingFileReader::ReadOnReleasing(bool only_without_writer) {
  if (BlockTextReader::ReadOn()) return true;
  if (held_size_ == 0 || (only_without_writer && !NoWriterHasItOpen())) return false;
  // The file has not grown: the line held back is its last, line end or not.
  release_held_ = true;
  const bool more = BlockTextReader::ReadOn();
  release_held_ = false;
  return more;
}

// A block of whole lines: the bytes after the last LF may be a line another program is still
// writing, so they wait at the front of the buffer for the rest, or for ReadOn to find that no
// more is coming. A full block without any LF goes as it is.
DosError GrowingFileReader::NextWholeLines(std::string_view& block) {
  char* const buffer = buffer_.get();
  if (held_size_ > 0) std::memmove(buffer, buffer + held_start_, held_size_);
  const std::size_t held = held_size_;
  held_start_ = 0;
  held_size_ = held;
  block = {};
  const HostRead got = ReadHost(buffer + held, block_size_ - held);
  if (got.error != DosError::kOk) return got.error;
  const std::size_t filled = held + got.bytes;
  if (got.bytes == 0 && !release_held_) return DosError::kOk;
  std::size_t whole = filled;
  if (got.bytes > 0 && filled < block_size_) {
    const std::size_t last_end = std::string_view(buffer, filled).rfind('\n');
    whole = last_end == std::string_view::npos ? 0 : last_end + 1;
  }
  held_start_ = whole;
  held_size_ = filled - whole;
  if (whole == 0 && got.bytes > 0) {
    held_start_ = 0;  // only an unended line so far: wait for more, as at the end of the file
    return DosError::kOk;
  }
  block = {buffer, whole};
  return DosError::kOk;
}

DosError BufferedHostWriter::WriteText(std::string_view text) {
  if (!HostOpen()) return DosError::kFileNotOpen;
  if (failure_ != DosError::kOk) return failure_;
  if (text.size() > kWriteBufferSize) {
    // A piece larger than the buffer goes out as it is, behind what is buffered.
    if (WriteBuffer() != DosError::kOk) return failure_;
    return WriteOut(text);
  }
  while (!text.empty()) {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBufferSize);
    const std::size_t full = FullAt();
    const std::size_t count = std::min(full - used_, text.size());
    std::memcpy(buffer_.get() + used_, text.data(), count);
    used_ += count;
    text.remove_prefix(count);
    if (used_ == full && WriteBuffer() != DosError::kOk) return failure_;
  }
  return DosError::kOk;
}

DosError BufferedHostWriter::Flush() {
  if (!HostOpen()) return DosError::kFileNotOpen;
  if (failure_ != DosError::kOk) return failure_;
  WriteBuffer();
  buffer_.reset();  // a file kept open without lines holds no memory
  return failure_;
}

DosError BufferedHostWriter::Close() {
  if (!HostOpen()) return DosError::kFileNotOpen;
  if (failure_ == DosError::kOk) WriteBuffer();
  if (const DosError closed = CloseHost(); closed != DosError::kOk && failure_ == DosError::kOk) {
    failure_ = closed;
  }
  return failure_;
}

// A failed write loses what was buffered.
DosError BufferedHostWriter::WriteBuffer() {
  if (used_ > 0) WriteOut({buffer_.get(), used_});
  used_ = 0;
  return failure_;
}

DosError BufferedHostWriter::WriteOut(std::string_view bytes) {
  if (const DosError error = WriteHost(bytes); error != DosError::kOk) failure_ = error;
  offset_ += static_cast<int64_t>(bytes.size());
  return failure_;
}

}  // namespace tallix
