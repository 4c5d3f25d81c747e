#pragma once
// Outside programs started by the program: the command interpreter, or a program line of a
// batch file that the built-in interpreter runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace tallix {

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts the host program `program` (a host path, or a bare name looked up along the host's
  // PATH) with `arguments` in the working directory, its standard output sent to the null device
  // when `output_to_null`, and waits for it to end. Gives kOk once it has run, whatever its exit
  // status; otherwise the DOS error of the start: 2 not found, 5 access denied, 8 not enough
  // memory, 11 not a program, or a number outside the DOS table.
  [[nodiscard]] virtual DosError Run(std::string_view program,
                                     const std::vector<std::string>& arguments,
                                     bool output_to_null) = 0;
};

}  // namespace tallix
