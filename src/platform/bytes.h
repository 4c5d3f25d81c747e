#pragma once
// Bytes taken eight or sixteen at a time, for the code that finds line ends, words and digits
// without a branch per byte: the text reader, the log's field readers and the store's name keys;
// and the mix that hashes the words of a name.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tallix {

// The eight bytes from `bytes` on, in their order from the low end of the word, whatever the
// host's byte order.
inline uint64_t LoadWord(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Up to four words of a name mixed into one for a hash table: each word times its own odd
// constant, the products xored. The high bits are the best mixed: a table takes its index there.
inline uint64_t MixWords(uint64_t first, uint64_t second, uint64_t third = 0, uint64_t fourth = 0) {
  return (first * 0x9E3779B97F4A7C15u) ^ (second * 0xC2B2AE3D27D4EB4Fu) ^
         (third * 0x165667B19E3779F9u) ^ (fourth * 0xD6E8FEB86659FD93u);
}

// Sixteen bytes compared at once with the compiler's vector extensions, for finding line ends
// and the words of a line without a branch per byte. Element i is byte i on every host.
using Bytes16 = char __attribute__((vector_size(16)));

inline Bytes16 Load16(const char* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Bit i set when element i of a compare result is true. On x86-64 (which always has SSE2) the
// byte-mask instruction gathers them, elsewhere a multiply collects the top bit of each byte.
template <typename Flags>
inline uint32_t BitsOf(Flags flags) {
  static_assert(sizeof(Flags) == 16, "sixteen flags");
#if defined(__SSE2__)
  return static_cast<uint16_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Bytes16>(flags)));
#else
  uint64_t halves[2];
  std::memcpy(halves, &flags, sizeof halves);
  const auto pack = [](uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return static_cast<uint32_t>((((word & 0x8080808080808080u) >> 7) * 0x0102040810204080u) >> 56);
  };
  return pack(halves[0]) | pack(halves[1]) << 8;
#endif
}

}  // namespace tallix
