#pragma once
// The checked writer every report and display file goes through: lines go out as CP437 with
// CR LF, and a write that fails ends the run at once with the runtime error.

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tallix {

struct RunContext;

class OutputFile {
 public:
  // Creates `name` (emptied if it exists). A file that cannot be created stops the run with the
  // error box naming it; `clear_first` clears the window before the box.
  static OutputFile Create(RunContext& ctx, std::string_view name, bool clear_first = false);
  // Opens an existing file for appending, with the same stop on failure.
  static OutputFile Append(RunContext& ctx, std::string_view name, bool clear_first = false);

  OutputFile(OutputFile&&) noexcept = default;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();

  void WriteLine(std::string_view line);
  // The bytes as they stand, with no line end: a binary record or a text of its own layout.
  void WriteBytes(std::string_view bytes);
  // Writes out the last lines (a failure is a runtime error like any failed write), then
  // closes; a close that fails stops the run with the error box.
  void Close();

 private:
  OutputFile(RunContext& ctx, std::string_view name, std::unique_ptr<TextWriter> writer,
             bool clear_first);
  RunContext& ctx_;
  std::string name_;
  std::unique_ptr<TextWriter> writer_;
  bool clear_first_;
};

}  // namespace tallix
