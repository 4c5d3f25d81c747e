#pragma once
// Outside programs started with CreateProcessW; the run waits for each to end. The command
// line is written so that the C runtime of the program reads back the same arguments.

#include <string>
#include <string_view>
#include <vector>

#include "platform/process_runner.h"

namespace tallix {

class Win32ProcessRunner : public ProcessRunner {
 public:
  DosError Run(std::string_view program, const std::vector<std::string>& arguments,
               bool output_to_null) override;
};

// One argument as a Windows command line carries it: quoted when it holds a blank or a quote
// or is empty, with backslashes before a quote doubled.
std::wstring QuotedArgument(std::wstring_view argument);

}  // namespace tallix
