#pragma once
// COMSPEC and PATH from the process environment.

#include "platform/environment.h"

namespace tallix {

class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Get(std::string_view name) override;
};

}  // namespace tallix
