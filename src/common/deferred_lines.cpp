#include "common/deferred_lines.h"

#include <cassert>

#include "common/fatal.h"
#include "common/run_context.h"

namespace tallix {

DeferredLines::DeferredLines(RunContext& ctx) : ctx_(ctx), block_(std::make_unique<Block>()) {}

void DeferredLines::DeferLine(std::string_view file_name, std::string_view line) {
  if (file_name == kFlushName && line == kFlushLine) {
    FlushDeferredLines();
    return;
  }
  // A free slot ends the used ones, so a line without its file would hide every later line.
  assert(!file_name.empty() && "a deferred line needs the name of its file");
  if (file_name.empty()) return;
  Slot& slot = (*block_)[next_slot_ - 1];
  slot.FileName = file_name;
  slot.Line = line;
  if (++next_slot_ == kSlots) FlushDeferredLines();
}

void DeferredLines::FlushDeferredLines() {
  Block& slots = *block_;
  // The used slots are 1 .. next - 1; a slot the walk has passed is never looked at again in this
  // flush, so it is emptied on the way and the block is left all free without a second pass.
  const std::size_t used = next_slot_ - 1u;
  for (std::size_t i = 0; i < used; ++i) {
    if (slots[i].Written == 0) AppendLinesOf(i, used);
    slots[i].FileName.Clear();
    slots[i].Line.Clear();
    slots[i].Written = 0;
  }
  next_slot_ = 1;
}

// Opens the file of slot `first` once and appends every line queued for it, in queue order.
void DeferredLines::AppendLinesOf(std::size_t first, std::size_t used) {
  Block& slots = *block_;
  const FixedText<12>& name = slots[first].FileName;
  uint16_t error = kDosOk;
  // The file's own writer, not the checked output file: a failed write here gets the box.
  std::unique_ptr<TextWriter> file = ctx_.fs.Append(name.view(), error);
  if (!file) StopWithErrorBox(ctx_, error, name.view(), /*clear_first=*/true);
  for (std::size_t j = first; j < used; ++j) {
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
