#include "common/deferred_lines.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "common/fatal.h"
#include "common/run_context.h"
#include "platform/bytes.h"
#include "platform/text_file.h"

namespace tallix {
namespace {

// After this many flushes without a line, a held file writes out what it buffers and gives the
// memory back (a month of the log that has ended, a node gone quiet); it stays open.
constexpr uint64_t kIdleFlushes = 8;

// A hash of a file name of at most 12 characters, from two words of its bytes.
std::size_t NameHash(std::string_view name) {
  uint64_t head = 0;
  uint64_t tail = 0;
  if (name.size() >= 8) {
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    for (const char c : name) head = head << 8 | static_cast<unsigned char>(c);
  }
  const uint64_t mixed = MixWords(head, tail) ^ name.size();
  return static_cast<std::size_t>(mixed >> 40);
}

}  // namespace

DeferredLines::DeferredLines(const RunContext& ctx)
    : ctx_(ctx),
      block_(std::make_unique<Block>()),
      budget_(std::min(kMaxHeldFiles, ctx.fs.OpenFileLimit() / 4)) {
  held_.reserve(budget_ + 1);
}

void DeferredLines::DeferLine(std::string_view file_name, std::string_view line) {
  assert(!file_name.empty() && "a deferred line needs the name of its file");
  if (file_name.empty()) return;
  Queue(FileOf(file_name), line);
}

DeferredLines::FileNumber DeferredLines::NumberFile(std::string_view file_name) {
  assert(!file_name.empty() && "a numbered file needs a name");
  const std::string_view name = file_name.substr(0, FixedText<12>::kCapacity);
  std::size_t number = 0;
  while (number < numbered_.size() && !(numbered_[number].name == name)) ++number;
  if (number == numbered_.size()) numbered_.push_back(NumberedFile{name});
  return static_cast<FileNumber>(number);
}

void DeferredLines::NumberInBlock(NumberedFile& numbered) {
  numbered.block_file = FileOf(numbered.name.view());
  numbered.flush = flush_count_;
}

uint16_t DeferredLines::FileOf(std::string_view file_name) {
  Block& block = *block_;
  const std::string_view name = file_name.substr(0, FixedText<12>::kCapacity);
  // Lines for one file mostly come in runs.
  if (file_count_ > 0 && block.names[last_file_] == name) return last_file_;
  // Else the file last seen under the name's hash is tried before the whole list.
  uint16_t& seen = block.by_hash[NameHash(name) % block.by_hash.size()];
  // No name of this block has that hash when nothing was seen under it.
  uint16_t file = seen == 0 ? file_count_ : 0;
  if (seen > 0 && block.names[seen - 1u] == name) file = static_cast<uint16_t>(seen - 1u);
  while (file < file_count_ && !(block.names[file] == name)) ++file;
  if (file == file_count_) {
    block.names[file] = name;
    block.first[file] = kNoSlot;
    ++file_count_;
  }
  seen = static_cast<uint16_t>(file + 1);
  last_file_ = file;
  return file;
}

void DeferredLines::FlushDeferredLines() { Flush(/*close_all=*/true); }

DeferredLines::~DeferredLines() {
  for (HeldFile& held : held_) (void)held.writer->Close();
}

void DeferredLines::Flush(bool close_all) {
  const uint16_t files = file_count_;
  ++flush_count_;
  // Emptied first: a flush that stops the run leaves no lines to be written twice.
  next_slot_ = 1;
  file_count_ = 0;
  block_->by_hash.fill(0);
  for (uint16_t file = 0; file < files; ++file) {
    const std::size_t index = HeldIndexOf(block_->names[file].view());
    AppendLinesOf(file, held_[index]);
    // A reopened file takes its next lines in front of an end-of-text mark among its last
    // bytes: a file whose end is not known to be free of one is closed, and reopened next time.
    if (close_all || budget_ == 0 || held_[index].clean_tail < kAppendTailSize) Close(index);
  }
  if (close_all) {
    CloseAll();
    return;
  }
  for (HeldFile& held : held_) {
    if (flush_count_ - held.last_flush != kIdleFlushes) continue;
    if (const DosError error = held.writer->Flush(); error != DosError::kOk) {
      StopWithErrorBox(ctx_, error, held.name.view(), /*clear_first=*/true);
    }
  }
}

std::size_t DeferredLines::HeldIndexOf(std::string_view name) {
  // Where the file was held last time, if it still is there; else the whole list.
  uint16_t& hint = held_hints_[NameHash(name) % held_hints_.size()];
  if (hint > 0 && hint <= held_.size() && held_[hint - 1u].name == name) return hint - 1u;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].name == name) {
      hint = static_cast<uint16_t>(i + 1);
      return i;
    }
  }
  if (!held_.empty() && held_.size() >= budget_) {
    Close(static_cast<std::size_t>(std::min_element(held_.begin(), held_.end(),
                                                    [](const HeldFile& a, const HeldFile& b) {
                                                      return a.written < b.written;
                                                    }) -
                                   held_.begin()));
  }
  std::unique_ptr<TextWriter> writer = OpenForAppend(name);
  held_.push_back(HeldFile{name, std::move(writer)});
  hint = static_cast<uint16_t>(held_.size());
  return held_.size() - 1;
}

std::unique_ptr<TextWriter> DeferredLines::OpenForAppend(std::string_view name) {
  // The file's own writer, not the checked output file: a failed write here gets the box.
  Opened<TextWriter> opened = ctx_.fs.Append(name);
  if (!opened.file && opened.error == DosError::kTooManyOpenFiles && !held_.empty()) {
    // Handles are short elsewhere in the run: the held files give theirs back first.
    CloseAll();
    opened = ctx_.fs.Append(name);
  }
  if (!opened.file) StopWithErrorBox(ctx_, opened.error, name, /*clear_first=*/true);
  return std::move(opened.file);
}

// Appends every line queued for the file, in queue order, a run of consecutive slots at a time.
void DeferredLines::AppendLinesOf(uint16_t file, HeldFile& held) {
  const Block& block = *block_;
  for (uint16_t slot = block.first[file]; slot != kNoSlot;) {
    const std::size_t start = slot == 0 ? 0 : block.ends[slot - 1];
    while (block.next[slot] == slot + 1) ++slot;
    const std::string_view run{block.text.data() + start, block.ends[slot] - start};
    slot = block.next[slot];
    if (const DosError error = held.writer->WriteText(run); error != DosError::kOk) {
      StopWithErrorBox(ctx_, error, held.name.view(), /*clear_first=*/true);
    }
    // Only the last kAppendTailSize bytes decide where a reopened file is appended to.
    const std::string_view tail = run.substr(run.size() - std::min(run.size(), kAppendTailSize));
    if (std::memchr(tail.data(), kCtrlZ, tail.size()) == nullptr) [[likely]] {
      held.clean_tail = std::min(held.clean_tail + run.size(), kAppendTailSize);
    } else {
      held.clean_tail = tail.size() - tail.rfind(kCtrlZ) - 1;
    }
  }
  held.written = ++write_count_;
  held.last_flush = flush_count_;
}

void DeferredLines::Close(std::size_t held_index) {
  HeldFile held = std::move(held_[held_index]);
  if (held_index + 1 < held_.size()) held_[held_index] = std::move(held_.back());
  held_.pop_back();
  if (const DosError error = held.writer->Close(); error != DosError::kOk) {
    StopWithErrorBox(ctx_, error, held.name.view(), /*clear_first=*/true, FileStep::kClose);
  }
}

void DeferredLines::CloseAll() {
  // The least recently written first, the order in which the budget would have closed them.
  std::sort(held_.begin(), held_.end(),
            [](const HeldFile& a, const HeldFile& b) { return a.written > b.written; });
  while (!held_.empty()) Close(held_.size() - 1);
}

}  // namespace tallix
