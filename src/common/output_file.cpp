/*
 * Writes files through a platform writer and turns its error codes into stops of the run. A
 * factory makes the OutputFile, WriteLine and WriteBytes feed it, and Close flushes, then closes.
 * A failed write or flush gives the runtime error, while a failed create or close gives the error
 * box.
 */
#include "common/output_file.h"

#include "common/fatal.h"
#include "common/run_context.h"

namespace tallix {

void CreateEmptyFile(const RunContext& ctx, std::string_view name, bool clear_first,
                     FileStep create_step, FileStep close_step) {
  auto [file, error] = ctx.fs.Create(name);
  if (!file) StopWithErrorBox(ctx, error, name, clear_first, create_step);
  error = file->Close();
  file.reset();
  if (error != DosError::kOk) StopWithErrorBox(ctx, error, name, clear_first, close_step);
}

OutputFile OutputFile::Create(const RunContext& ctx, std::string_view name, bool clear_first) {
  auto [writer, error] = ctx.fs.Create(name);
  if (!writer) StopWithErrorBox(ctx, error, name, clear_first, FileStep::kCreate);
  return OutputFile(ctx, name, std::move(writer), clear_first);
}

std::optional<OutputFile> OutputFile::CreateNew(const RunContext& ctx, std::string_view name) {
  auto [writer, error] = ctx.fs.CreateNew(name);
  // A taken name is the one failure handed back to the caller, so it is tested before the null
  // writer that would stop the run.
  if (error == DosError::kFileExists) return std::nullopt;
  if (!writer) StopWithErrorBox(ctx, error, name, false, FileStep::kCreate);
  OutputFile file(ctx, name, std::move(writer), false);
  // The name was free before this call, so erasing on failure cannot remove an earlier file.
  file.erase_on_failure_ = true;
  return file;
}

OutputFile OutputFile::StandardOutput(const RunContext& ctx) {
  auto [writer, error] = ctx.fs.OpenStandardOutput();
  if (!writer) StopWithErrorBox(ctx, error, kStandardOutputFileName, false, FileStep::kCreate);
  return OutputFile(ctx, kStandardOutputFileName, std::move(writer), false);
}

OutputFile OutputFile::Append(const RunContext& ctx, std::string_view name, bool clear_first) {
  auto [writer, error] = ctx.fs.Append(name);
  if (!writer) StopWithErrorBox(ctx, error, name, clear_first);
  return OutputFile(ctx, name, std::move(writer), clear_first);
}

OutputFile::OutputFile(const RunContext& ctx, std::string_view name,
                       std::unique_ptr<TextWriter> writer, bool clear_first)
    : ctx_(ctx), name_(name), writer_(std::move(writer)), clear_first_(clear_first) {}

// After Close or a move writer_ is null, and nothing is closed twice.
OutputFile::~OutputFile() {
  // Only reached without Close when the run is already stopping; what is buffered still goes out.
  if (writer_) (void)writer_->Close();
}

void OutputFile::WriteLine(std::string_view line) {
  WriteBytes(line);
  WriteBytes("\r\n");
}

void OutputFile::WriteBytes(std::string_view bytes) {
  const DosError error = writer_->WriteText(bytes);
  if (error != DosError::kOk) {
    // The writer is released before the file is erased, and the destructor then finds nothing left
    // to close.
    writer_.reset();
    DiscardIfNew();
    StopWithRuntimeError(ctx_, error, name_);
  }
}

void OutputFile::DiscardIfNew() {
  if (erase_on_failure_) (void)ctx_.fs.Erase(name_);
}

void OutputFile::Close() {
  // Flushing apart from closing lets lines that cannot be written out end in the runtime error
  // instead of the box.
  const DosError flushed = writer_->Flush();
  if (flushed != DosError::kOk) {
    writer_.reset();
    DiscardIfNew();
    StopWithRuntimeError(ctx_, flushed, name_);
  }
  const DosError closed = writer_->Close();
  writer_.reset();
  if (closed != DosError::kOk) {
    DiscardIfNew();
    StopWithErrorBox(ctx_, closed, name_, clear_first_, FileStep::kClose);
  }
}

}  // namespace tallix
