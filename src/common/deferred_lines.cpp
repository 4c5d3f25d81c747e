#include "common/deferred_lines.h"

#include <algorithm>
#include <cassert>

#include "common/fatal.h"
#include "common/run_context.h"
#include "platform/text_file.h"

namespace tallix {

DeferredLines::DeferredLines(RunContext& ctx) : ctx_(ctx), block_(std::make_unique<Block>()) {}

void DeferredLines::DeferLine(std::string_view file_name, std::string_view line) {
  if (file_name == kFlushName && line == kFlushLine) {
    FlushDeferredLines();
    return;
  }
  assert(!file_name.empty() && "a deferred line needs the name of its file");
  if (file_name.empty()) return;
  Block& block = *block_;
  const std::size_t slot = next_slot_ - 1u;
  const std::size_t start = slot == 0 ? 0 : block.ends[slot - 1];
  const std::size_t length = std::min(line.size(), kLineLength);
  char* const to = block.text.data() + start;
  CopyShortText(to, line.data(), length);
  to[length] = '\r';
  to[length + 1] = '\n';
  block.ends[slot] = static_cast<uint16_t>(start + length + 2);
  block.files[slot] = FileOf(file_name);
  if (++next_slot_ == kSlots) Flush(/*keep_last_open=*/true);
}

uint16_t DeferredLines::FileOf(std::string_view file_name) {
  Block& block = *block_;
  const std::string_view name = file_name.substr(0, FixedText<12>::kCapacity);
  // Lines for one file mostly come in runs.
  if (file_count_ > 0 && block.names[last_file_] == name) return last_file_;
  const uint16_t file = IndexOfName(name, file_count_);
  if (file == file_count_) block.names[file_count_++] = name;
  last_file_ = file;
  return file;
}

uint16_t DeferredLines::IndexOfName(std::string_view name, uint16_t count) const {
  uint16_t file = 0;
  while (file < count && !(block_->names[file] == name)) ++file;
  return file;
}

void DeferredLines::FlushDeferredLines() { Flush(/*keep_last_open=*/false); }

DeferredLines::~DeferredLines() = default;

void DeferredLines::Flush(bool keep_last_open) {
  const Block& block = *block_;
  const std::size_t used = next_slot_ - 1u;
  const uint16_t files = file_count_;
  // Emptied first: a flush that stops the run leaves no lines to be written twice.
  next_slot_ = 1;
  file_count_ = 0;
  if (held_ != nullptr && IndexOfName(held_name_.view(), files) == files) {
    Close(std::move(held_), held_name_.view());
  }
  for (uint16_t file = 0; file < files; ++file) {
    const std::string_view name = block.names[file].view();
    std::unique_ptr<TextWriter> writer;
    if (held_ != nullptr && held_name_ == name) {
      writer = std::move(held_);
    } else {
      uint16_t error = kDosOk;
      // The file's own writer, not the checked output file: a failed write here gets the box.
      writer = ctx_.fs.Append(name, error);
      if (!writer) StopWithErrorBox(ctx_, error, name, /*clear_first=*/true);
    }
    const std::string_view last_run = AppendLinesOf(file, used, *writer);
    // A reopened file would take its next lines in front of an end-of-text mark among its last
    // bytes: a file whose end is not known to be free of one is closed.
    const bool plain_end = last_run.size() >= kAppendTailSize &&
                           last_run.substr(last_run.size() - kAppendTailSize).find(kCtrlZ) ==
                               std::string_view::npos;
    if (keep_last_open && file + 1 == files && plain_end) {
      held_ = std::move(writer);
      held_name_ = name;
    } else {
      Close(std::move(writer), name);
    }
  }
}

// Appends every line queued for the file, in queue order.
std::string_view DeferredLines::AppendLinesOf(uint16_t file, std::size_t used,
                                              TextWriter& writer) {
  const Block& block = *block_;
  std::string_view run;
  for (std::size_t i = 0; i < used;) {
    if (block.files[i] != file) {
      ++i;
      continue;
    }
    const std::size_t start = i == 0 ? 0 : block.ends[i - 1];
    while (i < used && block.files[i] == file) ++i;
    run = {block.text.data() + start, block.ends[i - 1] - start};
    if (const uint16_t error = writer.WriteText(run); error != kDosOk) {
      StopWithErrorBox(ctx_, error, block.names[file].view(), /*clear_first=*/true);
    }
  }
  return run;
}

void DeferredLines::Close(std::unique_ptr<TextWriter> writer, std::string_view name) {
  const uint16_t error = writer->Close();
  writer.reset();
  if (error != kDosOk) StopWithErrorBox(ctx_, error, name, /*clear_first=*/true);
}

}  // namespace tallix
