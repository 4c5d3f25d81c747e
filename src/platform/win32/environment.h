#pragma once
// The variables the program reads and the working directory, from the Win32 process. Texts come
// in code page 437; PATH is split at ';' as Windows writes it.

#include "platform/environment.h"

namespace tallix {

class Win32Environment : public Environment {
 public:
  std::optional<std::string> Get(std::string_view name) override;
  std::optional<std::string> WorkingDirectory() override;
  std::string ProgramDirectory() override;
  std::vector<std::string> PathDirectories() override;
};

}  // namespace tallix
