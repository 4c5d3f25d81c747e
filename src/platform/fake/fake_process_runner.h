#pragma once
// A process runner for tests: records every start and answers with the result set for the
// program, 0 by default. An action set for a program stands in for what it would do.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace tallix {

class FakeProcessRunner : public ProcessRunner {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    bool output_to_null = false;
  };
  using Action = std::function<void(const Start&)>;

  void SetResult(const std::string& program, DosError result) { results_[program] = result; }
  void SetAction(const std::string& program, Action action) {
    actions_[program] = std::move(action);
  }
  [[nodiscard]] const std::vector<Start>& Starts() const { return starts_; }

  DosError Run(std::string_view program, const std::vector<std::string>& arguments,
               bool output_to_null) override {
    const Start start{std::string(program), arguments, output_to_null};
    starts_.push_back(start);
    if (const auto it = results_.find(start.program);
        it != results_.end() && it->second != DosError::kOk) {
      return it->second;
    }
    if (const auto it = actions_.find(start.program); it != actions_.end()) it->second(start);
    return DosError::kOk;
  }

 private:
  std::map<std::string, DosError> results_;
  std::map<std::string, Action> actions_;
  std::vector<Start> starts_;
};

}  // namespace tallix
