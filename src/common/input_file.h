#pragma once
// The checked reader every input goes through (QP.CFG, the area and exclusion lists, the log):
// a file that cannot be opened or read stops the run with the error box naming it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text_file.h"

namespace tallix {

struct RunContext;

class InputFile {
 public:
  // Opens `name` for reading; a file that cannot be opened stops the run with its box.
  static InputFile Open(const RunContext& ctx, std::string_view name);

  InputFile(InputFile&&) noexcept = default;
  InputFile& operator=(InputFile&&) = delete;

  // True when no text is left.
  bool AtEnd() { return reader_->AtEnd(); }
  // The next line, at most `capacity` of its bytes; an empty line at the end of the text.
  std::string_view ReadLine(std::size_t capacity);
  // The next line into `line`, false when none is left.
  bool NextLine(std::size_t capacity, std::string_view& line);
  // The reader under the file when it reads in blocks, else null: a walk over a whole log
  // takes its lines from it directly and comes back to NextLine when it gives none.
  [[nodiscard]] BlockTextReader* BlockReader() const { return blocks_; }
  // Bytes consumed so far, and the size of the file (-1 when it cannot be measured).
  int64_t Position() { return reader_->Position(); }
  int64_t Size() { return reader_->Size(); }
  // At the end of the text: true when the file has grown since, and the next lines are the
  // new ones.
  bool ReadOn() { return reader_->ReadOn(); }
  // The file is read on after its end: see TextReader::FollowGrowth.
  void FollowGrowth() { reader_->FollowGrowth(); }
  // As ReadOn, waiting up to `milliseconds` for the file to grow.
  bool AwaitGrowth(int milliseconds) { return reader_->AwaitGrowth(milliseconds); }
  // Closes the file; nothing is read after this.
  void Close() { reader_.reset(); }

 private:
  InputFile(const RunContext& ctx, std::string_view name, std::unique_ptr<TextReader> reader);
  // A read that failed ends the run with the box; the end of the text returns.
  void StopOnReadError();

  const RunContext& ctx_;
  std::string name_;
  std::unique_ptr<TextReader> reader_;
  BlockTextReader* blocks_;  // reader_ when it reads in blocks, else null
};

}  // namespace tallix
