/*
 * Converts text one character at a time, with Cp437Glyph as the one source for the upper half. The
 * way back searches a table filled from that same function, so the two directions agree.
 */
#include "platform/win32/host_text.h"

#include <array>

#include "platform/cp437.h"
#include "platform/win32/windows_api.h"

namespace tallix {
namespace {

// The code page's upper half back from the characters it shows.
struct UpperHalf {
  std::array<std::pair<wchar_t, char>, 128> entries{};
  UpperHalf() {
    // The counter is an int because an unsigned char would wrap at 0xFF and never end the loop.
    // Byte 0xC4 lands in entry 68.
    for (int byte = 0x80; byte < 0x100; ++byte) {
      entries[byte - 0x80] = {static_cast<wchar_t>(Cp437Glyph(static_cast<unsigned char>(byte))),
                              static_cast<char>(byte)};
    }
  }
  [[nodiscard]] char Find(wchar_t wide) const {
    for (const auto& [shown, byte] : entries) {
      if (shown == wide) return byte;
    }
    return '?';
  }
};

}  // namespace

std::wstring WideFromCp437(std::string_view cp437) {
  std::wstring wide;
  wide.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    wide += byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(Cp437Glyph(byte));
  }
  return wide;
}

std::string Cp437FromWide(std::wstring_view wide) {
  // Built once, on the first call.
  static const UpperHalf kUpperHalf;
  std::string text;
  text.reserve(wide.size());
  for (const wchar_t c : wide) text += c < 0x80 ? static_cast<char>(c) : kUpperHalf.Find(c);
  return text;
}

wchar_t ScreenGlyph(unsigned char byte) { return static_cast<wchar_t>(Cp437Glyph(byte)); }

std::string Utf8FromCp437(std::string_view cp437) {
  std::string utf8;
  AppendCp437AsUtf8(cp437, utf8);
  return utf8;
}

std::vector<std::string> HostArguments() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // A failed split looks like no arguments.
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Cp437FromWide(words[i]));
  // The words share one block, freed once.
  LocalFree(words);
  return arguments;
}

}  // namespace tallix
