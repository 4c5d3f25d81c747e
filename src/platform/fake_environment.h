#pragma once
// An environment for tests: the values it was given, answered under the same rule as the host's
// (COMSPEC and PATH only).

#include <map>
#include <string>

#include "platform/environment.h"

namespace tallix {

class FakeEnvironment : public Environment {
 public:
  void Set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
  void Unset(const std::string& name) { values_.erase(name); }
  std::optional<std::string> Get(std::string_view name) override {
    if (name != "COMSPEC" && name != "PATH") return std::nullopt;
    const auto it = values_.find(std::string(name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace tallix
