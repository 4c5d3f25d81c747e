#pragma once
// The one way a run ends early: the stop is thrown as RunStop and only main catches it, turning
// it into the exit code.

#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/dos_error.h"

namespace tallix {

struct RunContext;

// The run's end, carrying its exit code; what it says has been printed already.
struct RunStop : std::exception {
  explicit RunStop(int code) : exit_code(code) {}
  [[nodiscard]] const char* what() const noexcept override { return "the run stopped"; }
  int exit_code;
};

// Ends the run with `exit_code` after the caller printed what it had to say.
[[noreturn]] void EndRun(const RunContext& ctx, int exit_code);

// What the run was doing with the file when it failed, for the line on standard error. A read
// or write error number names the read or the write whatever the step.
enum class FileStep { kOpen, kCreate, kClose, kLock };

// Shows the error box for `file_name`, sets the normal cursor and ends with
// exit code 1. `clear_first` clears the console window before the box.
[[noreturn]] void StopWithErrorBox(const RunContext& ctx, DosError code, std::string_view file_name,
                                   bool clear_first = false, FileStep step = FileStep::kOpen);

// A failed line write to an open output file: "Runtime error N at FILE." and exit code N.
[[noreturn]] void StopWithRuntimeError(const RunContext& ctx, DosError code,
                                       std::string_view file_name);

}  // namespace tallix
