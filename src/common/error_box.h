#pragma once
// The error box for the I/O result of a failed file operation, or its one-line form for codes
// without a box.

#include <cstdint>
#include <string_view>

#include "platform/dos_error.h"

namespace tallix {

struct RunContext;

// Prints the box for the I/O result `code` naming `file_name`; returns to the caller.
void ShowErrorBox(const RunContext& ctx, DosError code, std::string_view file_name);

}  // namespace tallix
