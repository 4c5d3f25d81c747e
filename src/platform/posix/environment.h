#pragma once
// The variables the program reads and the working directory, from the process.

#include "platform/environment.h"

namespace tallix {

class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Get(std::string_view name) override;
  std::optional<std::string> WorkingDirectory() override;
  std::string ProgramDirectory() override;
};

}  // namespace tallix
