#pragma once
// A run over in-memory platform services, for unit tests of every layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fake/fake_services.h"

namespace tallix {

template <class FileSystemType>
struct BasicFakeRun : FakeServices<FileSystemType> {
  using FakeServices<FileSystemType>::fs;

  // The lines of a file written in the run; a missing file, or a last line without its CR LF,
  // fails the test.
  [[nodiscard]] std::vector<std::string> FileLines(std::string_view name) const {
    const std::optional<std::string> content = fs.FileContent(name);
    if (!content) {
      ADD_FAILURE() << name << " was not written";
      return {};
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content->size()) {
      const std::size_t end = content->find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "the last line of " << name << " has no CR LF";
        lines.push_back(content->substr(start));
        break;
      }
      lines.push_back(content->substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};

using FakeRun = BasicFakeRun<FakeFileSystem>;

// Whether the console shows the error box, or its one-line form, for `code`.
inline bool ShowsErrorCode(const FakeConsole& console, DosError code) {
  const std::string& out = console.Transcript();
  std::string number = std::to_string(DosNumber(code));
  const std::string box =
      "  ERROR CODE : " + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number +
      " - ";
  return out.find(box) != std::string::npos ||
         out.find("An unexpected error " + number + " occurred") != std::string::npos;
}

}  // namespace tallix
