#pragma once
// The checked writer every report and display file goes through: lines go out as CP437 with
// CR LF, and a write that fails ends the run at once with the runtime error.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tallix {

struct RunContext;
enum class FileStep;

// How a failure of the standard output names it.
inline constexpr std::string_view kStandardOutputFileName = "(standard output)";

// Creates `name` empty (emptied if it exists) and closes it again, for lines that are appended
// later. A failure stops the run with the error box (`clear_first` clears the window before it);
// the line on standard error names `create_step` or `close_step` as what failed.
void CreateEmptyFile(const RunContext& ctx, std::string_view name, bool clear_first,
                     FileStep create_step, FileStep close_step);

class OutputFile {
 public:
  // Creates `name` (emptied if it exists). A file that cannot be created stops the run with the
  // error box naming it; `clear_first` clears the window before the box.
  static OutputFile Create(const RunContext& ctx, std::string_view name, bool clear_first = false);
  // Creates `name` only when nothing has that name: nothing when it is taken, the same stop as
  // Create on any other failure. A file made so is whole or gone: when a write or the close
  // fails it is erased before the run stops.
  static std::optional<OutputFile> CreateNew(const RunContext& ctx, std::string_view name);
  // The standard output the program was started with, for a document written there alone,
  // with the same stops under the name kStandardOutputFileName.
  static OutputFile StandardOutput(const RunContext& ctx);
  // Opens an existing file for appending, with the same stop on failure.
  static OutputFile Append(const RunContext& ctx, std::string_view name, bool clear_first = false);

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
  OutputFile(const RunContext& ctx, std::string_view name, std::unique_ptr<TextWriter> writer,
             bool clear_first);
  // Erases a file made by CreateNew once its writer is gone.
  void DiscardIfNew();
  const RunContext& ctx_;
  std::string name_;
  std::unique_ptr<TextWriter> writer_;
  bool clear_first_;
  bool erase_on_failure_ = false;
};

}  // namespace tallix
