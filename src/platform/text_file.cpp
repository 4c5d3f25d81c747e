#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

namespace tallix {
namespace {

const char* FindByte(const char* bytes, char byte, std::size_t count) {
  return static_cast<const char*>(std::memchr(bytes, byte, count));
}

}  // namespace

BlockTextReader::BlockTextReader() { carry_.reserve(256); }

bool BlockTextReader::Refill() {
  if (failure_ != 0) {
    error_ = failure_;
    return false;
  }
  if (text_ended_) return false;
  block_offset_ += static_cast<int64_t>(block_.size());
  block_ = {};
  pos_ = 0;
  std::string_view next;
  if (const uint16_t failure = NextBlock(next); failure != 0) {
    failure_ = failure;
    error_ = failure;
    return false;
  }
  if (const char* mark = FindByte(next.data(), kCtrlZ, next.size()); mark != nullptr) {
    next = next.substr(0, static_cast<std::size_t>(mark - next.data()));
    text_ended_ = true;
  }
  if (next.empty()) {
    text_ended_ = true;
    return false;
  }
  block_ = next;
  return true;
}

bool BlockTextReader::AtEnd() {
  error_ = 0;
  if (pos_ < block_.size()) return false;
  if (Refill()) return false;
  return failure_ == 0;
}

void BlockTextReader::Keep(const char* bytes, std::size_t count, std::size_t capacity) {
  if (carry_.size() < capacity) carry_.append(bytes, std::min(count, capacity - carry_.size()));
}

std::string_view BlockTextReader::ReadLine(std::size_t capacity) {
  error_ = 0;
  if (pos_ < block_.size()) [[likely]] {
    const char* start = block_.data() + pos_;
    const char* end = FindByte(start, '\n', block_.size() - pos_);
    if (end != nullptr) [[likely]] {
      std::size_t length = static_cast<std::size_t>(end - start);
      pos_ += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      return {start, std::min(length, capacity)};
    }
  }
  return ReadLineAcrossBlocks(capacity);
}

std::string_view BlockTextReader::ReadLineAcrossBlocks(std::size_t capacity) {
  if (pos_ == block_.size() && !Refill()) return {};
  const char* start = block_.data() + pos_;
  std::size_t available = block_.size() - pos_;
  const char* end = FindByte(start, '\n', available);
  if (end != nullptr) {  // the line begins a new block
    std::size_t length = static_cast<std::size_t>(end - start);
    pos_ += length + 1;
    if (length > 0 && start[length - 1] == '\r') --length;
    return {start, std::min(length, capacity)};
  }

  // The line runs on past this block: keep its first `capacity` bytes.
  carry_.clear();
  uint64_t length = 0;
  for (;;) {
    Keep(start, available, capacity);
    length += available;
    const bool ends_in_cr = start[available - 1] == '\r';
    pos_ = block_.size();
    if (!Refill()) {
      if (failure_ != 0) return {};
      return carry_;  // the text ends without a line end
    }
    start = block_.data();
    available = block_.size();
    end = FindByte(start, '\n', available);
    if (end != nullptr) {
      const std::size_t count = static_cast<std::size_t>(end - start);
      pos_ = count + 1;
      Keep(start, count, capacity);
      length += count;
      if (count > 0 ? start[count - 1] == '\r' : ends_in_cr) --length;
      if (carry_.size() > length) carry_.resize(static_cast<std::size_t>(length));
      return carry_;
    }
  }
}

std::size_t AppendPointInTail(std::string_view tail) {
  const std::size_t mark = tail.find(kCtrlZ);
  return mark == std::string_view::npos ? tail.size() : mark;
}

}  // namespace tallix
