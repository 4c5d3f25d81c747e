#pragma once
// The frames drawn in CP437 lines: the rules, a framed line, and the title box that heads every
// report and display file.

#include <string>
#include <string_view>

namespace tallix {

class Clock;
class OutputFile;

// A rule of `count` single or double horizontal lines (0..255).
std::string Bar(int count);
std::string DoubleBar(int count);

// `indent`, then `left`, `inside` and `right`: one line of a frame.
std::string BoxLine(std::string_view indent, char left, std::string_view inside, char right);

// The three lines of a title box `width` lines wide, after `indent`: the middle line holds the
// program's name, `title_field` and today's date, so `title_field` fills what the width leaves.
struct TitleBox {
  std::string top;
  std::string title;
  std::string bottom;

  // The three lines, one after the other.
  void WriteTo(OutputFile& file) const;
};
TitleBox MakeTitleBox(Clock& clock, std::string_view indent, int width,
                      std::string_view title_field);

}  // namespace tallix
