#pragma once
// Names and texts between the program's code page 437 and the UTF-16 of the Win32 API. A name
// keeps its ASCII bytes as they are (control bytes too); the upper half maps to the characters
// the code page shows. A character the code page lacks comes back as '?'.

#include <string>
#include <string_view>
#include <vector>

namespace tallix {

std::wstring WideFromCp437(std::string_view cp437);
std::string Cp437FromWide(std::wstring_view wide);
// Every byte as the glyph the screen shows, control bytes as their pictures: a console cell.
wchar_t ScreenGlyph(unsigned char byte);
// The bytes of `text` (code page 437) as UTF-8, for a file or pipe standard output goes to.
std::string Utf8FromCp437(std::string_view cp437);

// The program's arguments as the host gave them (the command line in UTF-16), in code page 437,
// without the program's own name.
std::vector<std::string> HostArguments();

}  // namespace tallix
