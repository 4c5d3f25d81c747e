#pragma once
// Shows the screen model on an ANSI terminal: CGA attributes as colours (or, in monochrome, as
// bold, faint, underline and reverse only), CP437 as UTF-8 with control bytes as their glyphs,
// and only the cells that changed since the last picture.

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace tallix {

class TerminalPainter {
 public:
  explicit TerminalPainter(bool monochrome) : monochrome_(monochrome) {}

  // The terminal's picture is unknown (just entered, resized, written on by another program):
  // the next Paint clears it and sends every cell.
  void Invalidate() { valid_ = false; }
  // Appends to `out` what turns the terminal's picture into `screen`, for a terminal of `rows`
  // by `columns` (the part of the screen that fits); appends nothing when nothing changed.
  void Paint(const Screen& screen, int rows, int columns, std::string& out);

  // The SGR sequence for a CGA attribute.
  [[nodiscard]] std::string AttributeSequence(uint8_t attribute) const;

 private:
  bool monochrome_;
  bool valid_ = false;
  ScreenImage shown_;
  int attribute_in_force_ = -1;  // -1: not known
};

}  // namespace tallix
