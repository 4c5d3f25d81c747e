#pragma once
// The host the program was built for, as a short text of at most 7 characters: shown after
// "TALLIX! v1.02/" in the sender's name and the tear line of a netmail message.

#include <string_view>

namespace tallix {

#ifdef _WIN32
inline constexpr std::string_view kHostTag = "Win32";
#else
inline constexpr std::string_view kHostTag = "POSIX";
#endif

}  // namespace tallix
