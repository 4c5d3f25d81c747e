/*
 * Hands out the lines of an underlying text reader and ends the run with the error box when
 * opening or reading fails. ReadLine and NextLine share StopOnReadError, which asks the reader for
 * its error state.
 */
#include "common/input_file.h"

#include "common/fatal.h"
#include "common/run_context.h"

namespace tallix {

InputFile InputFile::Open(const RunContext& ctx, std::string_view name) {
  auto [reader, error] = ctx.fs.OpenRead(name);
  if (!reader) StopWithErrorBox(ctx, error, name);
  return InputFile(ctx, name, std::move(reader));
}

// blocks_ looks into reader_, so reader_ must stay declared before it.
InputFile::InputFile(const RunContext& ctx, std::string_view name,
                     std::unique_ptr<TextReader> reader)
    : ctx_(ctx),
      name_(name),
      reader_(std::move(reader)),
      blocks_(dynamic_cast<BlockTextReader*>(reader_.get())) {}

std::string_view InputFile::ReadLine(std::size_t capacity) {
  const std::string_view line = reader_->ReadLine(capacity);
  StopOnReadError();
  return line;
}

bool InputFile::NextLine(std::size_t capacity, std::string_view& line) {
  const bool more = reader_->NextLine(capacity, line);
  // False means either the end or a failed read; the error tells which.
  if (!more) StopOnReadError();
  return more;
}

void InputFile::StopOnReadError() {
  if (const DosError error = reader_->Error(); error != DosError::kOk) {
    StopWithErrorBox(ctx_, error, name_);
  }
}

}  // namespace tallix
