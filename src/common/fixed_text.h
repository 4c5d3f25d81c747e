#pragma once
// A text field of fixed capacity: a longer value is cut to N bytes on assignment, so a record's
// width lives in its type.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace tallix {

// Fields and log lines are short and copied for every log line: copying in fixed-size pieces,
// the last one overlapping, keeps the compiler from a string instruction whose start-up costs
// more than the copy.
inline void CopyShortText(char* to, const char* from, std::size_t count) {
  if (count >= 16) {
    std::size_t done = 0;
    for (; done + 16 <= count; done += 16) std::memcpy(to + done, from + done, 16);
    if (done < count) std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// Whether the `count` bytes at `a` and `b` are the same; short texts are compared in a few
// overlapping pieces, without a library call.
inline bool SameShortText(const char* a, const char* b, std::size_t count) {
  const auto differ = [a, b](std::size_t at, auto piece) {
    decltype(piece) x;
    decltype(piece) y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x != y;
  };
  if (count > 16) return std::memcmp(a, b, count) == 0;
  if (count >= 8) return !(differ(0, uint64_t{}) || differ(count - 8, uint64_t{}));
  if (count >= 4) return !(differ(0, uint32_t{}) || differ(count - 4, uint32_t{}));
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

template <std::size_t N>
class FixedText {
  static_assert(N > 0 && N <= 255, "a text holds at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  FixedText() = default;
  FixedText(std::string_view text) { Assign(text); }  // NOLINT: cut-on-assignment is the point
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(std::min(text.size(), N));
    CopyShortText(bytes_, text.data(), length_);
  }
  void Clear() { length_ = 0; }

  [[nodiscard]] std::string_view view() const { return {bytes_, length_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  [[nodiscard]] std::string str() const { return std::string(view()); }
  [[nodiscard]] std::size_t size() const { return length_; }
  [[nodiscard]] bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return bytes_[i]; }

  friend bool operator==(const FixedText& a, std::string_view b) {
    return a.size() == b.size() && SameShortText(a.bytes_, b.data(), b.size());
  }
  friend bool operator==(const FixedText& a, const FixedText& b) { return a == b.view(); }

 private:
  uint8_t length_ = 0;
  char bytes_[N] = {};
};

}  // namespace tallix
