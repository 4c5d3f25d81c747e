#pragma once
// Outside programs started as host processes, without any swapping: the program waits for the
// child and takes the terminal back afterwards.

#include "platform/process_runner.h"

namespace tallix {

class PosixProcessRunner : public ProcessRunner {
 public:
  DosError Run(std::string_view program, const std::vector<std::string>& arguments,
               bool output_to_null) override;
};

}  // namespace tallix
