#pragma once
// The two environment variables the program reads: COMSPEC and PATH.

#include <optional>
#include <string>
#include <string_view>

namespace tallix {

class Environment {
 public:
  virtual ~Environment() = default;
  // Only "COMSPEC" and "PATH" are answered; any other name gives nothing.
  virtual std::optional<std::string> Get(std::string_view name) = 0;
};

}  // namespace tallix
