#pragma once
// The case of the ASCII letters, for the DOS view of names and for pictures; the text layer's
// upper case adds the code page 437 letters on top of it.

namespace tallix {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace tallix
