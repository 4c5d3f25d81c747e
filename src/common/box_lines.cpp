/*
 * Builds CP437 frames as plain strings: BoxLine sets a bar or a text between two edge characters,
 * and MakeTitleBox makes three such lines for WriteTo to pass on.
 */
#include "common/box_lines.h"

#include "common/dates.h"
#include "common/output_file.h"
#include "common/program_name.h"
#include "common/text.h"
#include "platform/cp437.h"

namespace tallix {

std::string Bar(int count) { return RepeatChar(cp437::kHorizontal, count); }

std::string DoubleBar(int count) { return RepeatChar(cp437::kDoubleHorizontal, count); }

std::string BoxLine(std::string_view indent, char left, std::string_view inside, char right) {
  std::string line(indent);
  line += left;
  line += inside;
  line += right;
  return line;
}

TitleBox MakeTitleBox(Clock& clock, std::string_view indent, int width,
                      std::string_view title_field) {
  const std::string rule = Bar(width);
  // The title line meets the corners only when its parts add up to `width`: a 13-character name, a
  // 3-character field, "Date: ", the 8-character date and two blanks fill 32.
  std::string inside = " ";
  inside += kProgramName;
  inside += title_field;
  inside += "Date: ";
  inside += FormatToday(clock, "mm/dd/yy");
  inside += ' ';
  return {BoxLine(indent, cp437::kTopLeft, rule, cp437::kTopRight),
          BoxLine(indent, cp437::kVertical, inside, cp437::kVertical),
          BoxLine(indent, cp437::kBottomLeft, rule, cp437::kBottomRight)};
}

void TitleBox::WriteTo(OutputFile& file) const {
  file.WriteLine(top);
  file.WriteLine(title);
  file.WriteLine(bottom);
}

}  // namespace tallix
