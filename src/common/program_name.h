#pragma once
// The program's name and version, as the banner and every report's title line show them.

#include <string_view>

namespace tallix {

constexpr std::string_view kProgramName = "TALLIX! v1.02";

}  // namespace tallix
