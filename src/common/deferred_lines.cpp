#include "common/deferred_lines.h"

#include <cassert>

#include "common/fatal.h"
#include "common/run_context.h"

namespace tallix {

DeferredLines::DeferredLines(RunContext& ctx) : ctx_(ctx), block_(std::make_unique<Block>()) {}

void DeferredLines::DeferLine(std::string_view file_name, std::string_view line) {
  if (file_name == kFlushName && line == kFlushLine) {
    next_slot_ = kSlots;
  } else {
    // A free slot ends the used ones, so a line without its file would hide every later line.
    assert(!file_name.empty() && "a deferred line needs the name of its file");
    if (file_name.empty()) return;
    Slot& slot = (*block_)[next_slot_ - 1];
    slot.FileName = file_name;
    slot.Line = line;
    ++next_slot_;
  }
  if (next_slot_ == kSlots) FlushDeferredLines();
}

void DeferredLines::FlushDeferredLines() {
  Block& slots = *block_;
  std::size_t used = 0;
  for (; used < slots.size() && !slots[used].FileName.empty(); ++used) {
    if (slots[used].Written == 0) AppendLinesOf(used);
  }
  next_slot_ = 1;
  // Emptying the used slots is all the zero fill of the block would achieve: a slot is free when
  // its name is empty, and no slot after the used ones has been written since the last flush.
  // Clearing the lengths, not the bytes, keeps a flush from costing a second pass over the block.
  for (std::size_t i = 0; i < used; ++i) {
    slots[i].FileName.Clear();
    slots[i].Line.Clear();
    slots[i].Written = 0;
  }
}

// Opens the file of slot `first` once and appends every line queued for it, in queue order.
void DeferredLines::AppendLinesOf(std::size_t first) {
  Block& slots = *block_;
  const FixedText<12>& name = slots[first].FileName;
  uint16_t error = kDosOk;
  // The file's own writer, not the checked output file: a failed write here gets the box.
  std::unique_ptr<TextWriter> file = ctx_.fs.Append(name.view(), error);
  if (!file) StopWithErrorBox(ctx_, error, name.view(), /*clear_first=*/true);
  for (std::size_t j = first; j < slots.size() && !slots[j].FileName.empty(); ++j) {
    Slot& slot = slots[j];
    if (slot.Written != 0 || !(slot.FileName == name)) continue;
    error = file->WriteLine(slot.Line.view());
    if (error != kDosOk) {
      file.reset();
      StopWithErrorBox(ctx_, error, name.view(), /*clear_first=*/true);
    }
    slot.Written = 1;
  }
  error = file->Close();
  file.reset();
  if (error != kDosOk) StopWithErrorBox(ctx_, error, name.view(), /*clear_first=*/true);
}

}  // namespace tallix
