#pragma once
// The DOS text-file rules shared by the host reader and the in-memory one: lines end at CR LF or
// a lone LF (a lone CR belongs to the line), and a Ctrl-Z ends the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tallix {

constexpr char kCtrlZ = 26;

// Splits the blocks a subclass supplies into lines. A line that lies inside one block is handed
// out as a view into it; only a line that crosses a block end is copied, and only the part that
// is kept, so memory stays the same whatever the length of a line or of the file.
class BlockTextReader : public TextReader {
 public:
  // A failed read makes AtEnd false and sets Error(), so that the next ReadLine reports it too.
  bool AtEnd() override;
  std::string_view ReadLine(std::size_t capacity) override;
  int64_t Position() override { return block_offset_ + static_cast<int64_t>(pos_); }
  uint16_t Error() const override { return error_; }

 protected:
  BlockTextReader();
  // The next block of the file, empty at its end; returns a DOS number on failure, else 0. The
  // block stays valid until the next call.
  virtual uint16_t NextBlock(std::string_view& block) = 0;

 private:
  // Moves to the next block; false at the end of the text or on a failure (error_ set).
  bool Refill();
  // The rarer cases, kept out of the per-line path: a new block, a line across a block end.
  [[gnu::noinline]] std::string_view ReadLineAcrossBlocks(std::size_t capacity);
  void Keep(const char* bytes, std::size_t count, std::size_t capacity);

  std::string_view block_;
  std::size_t pos_ = 0;
  int64_t block_offset_ = 0;
  bool text_ended_ = false;
  uint16_t failure_ = 0;  // a failed read stays failed
  uint16_t error_ = 0;
  std::string carry_;
};

// Where appending to a text file starts: at the first Ctrl-Z within the last 128 bytes, the way
// DOS programs append behind the end-of-text mark. `tail` is those bytes; the result is an
// offset into it, tail.size() when there is no mark.
std::size_t AppendPointInTail(std::string_view tail);
constexpr std::size_t kAppendTailSize = 128;

}  // namespace tallix
