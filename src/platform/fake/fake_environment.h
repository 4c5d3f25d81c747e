#pragma once
// An environment for tests: the values it was given, answered under the same rule as the host's.

#include <map>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace tallix {

class FakeEnvironment : public Environment {
 public:
  void Set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
  void Unset(const std::string& name) { values_.erase(name); }
  // Nothing: the working directory cannot be told.
  void SetWorkingDirectory(std::optional<std::string> directory) {
    working_directory_ = std::move(directory);
  }
  void SetProgramDirectory(std::string directory) { program_directory_ = std::move(directory); }

  std::optional<std::string> Get(std::string_view name) override {
    if (!IsReadVariable(name)) return std::nullopt;
    const auto it = values_.find(std::string(name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> WorkingDirectory() override { return working_directory_; }
  std::string ProgramDirectory() override { return program_directory_; }

 private:
  std::map<std::string, std::string> values_;
  std::optional<std::string> working_directory_ = "/";
  std::string program_directory_;
};

}  // namespace tallix
