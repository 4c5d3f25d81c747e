/*
 * Checks the error box byte by byte as it lands on an in-memory console. The BoxLines helper runs
 * ShowErrorBox in a fresh FakeRun and splits the transcript into lines, which the tests then
 * compare whole or by fixed offsets. The last test goes through StopWithErrorBox instead, to see
 * that the box is shown and the run then ends.
 */
#include "common/error_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/fake/fake_run.h"

namespace tallix {
namespace {

// Takes the raw number rather than a DosError, so a test can also pass a code that has no box. The
// directory is set before the call because the path in the box is resolved against it.
std::vector<std::string> BoxLines(uint16_t code, const std::string& name,
                                  const char* directory = "C:\\BOARD") {
  FakeRun run;
  run.fs.SetCurrentDirectory(directory);
  ShowErrorBox(run.ctx, static_cast<DosError>(code), name);
  std::vector<std::string> lines;
  std::istringstream in(run.console.Transcript());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Pins the full layout: a blank line, the top frame, the title, an empty row, the file row,
// another empty row, the text and the bottom frame. The frame characters are single CP437 bytes,
// so string sizes equal screen columns.
TEST(ShowErrorBox, BoxForAMissingFile) {
  const std::string ind(9, ' ');
  const std::string bar(56, '\xC4');
  const std::vector<std::string> expected = {
      "",
      ind + "\xD6" + bar + "\xB7",
      ind + "\xBA  ERROR CODE : 002 - File Not Found                     \xBA",
      ind + "\xBA" + std::string(56, ' ') + "\xBA",
      ind + "\xBA  Assoc File : C:\\BOARD\\QP.LOG                          \xBA",
      ind + "\xBA" + std::string(56, ' ') + "\xBA",
      ind + "\xBA  The specified file name does not exist.  Please make  \xBA",
      ind + "\xBA  sure that the file exists in the current directory    \xBA",
      ind + "\xBA  and restart the program.                              \xBA",
      ind + "\xD3" + bar + "\xBD",
  };
  EXPECT_EQ(BoxLines(2, "QP.LOG"), expected);
}

TEST(ShowErrorBox, EveryKnownCodeHasItsTitleAndWidth) {
  struct Case {
    uint16_t code;
    const char* title;
    // Number of non-empty message lines expected for the code.
    std::size_t text_lines;
  };
  const Case cases[] = {
      {2, "002 - File Not Found", 3},
      {3, "003 - Path Not Found", 3},
      {4, "004 - Too Many Open Files", 4},
      {5, "005 - File Access Denied", 5},
      {100, "100 - Disk Read Error", 4},
      {101, "101 - Disk Write Error", 3},
      {254, "254 - Exceeded Maximum Nodes Supported", 3},
      {255, "255 - Insufficient Memory", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<std::string> lines = BoxLines(c.code, "AREAS.BBS");
    // Seven lines surround the text: the leading blank, two frame lines, the title, the file row
    // and two empty rows. Code 5 with five text lines therefore gives 12.
    ASSERT_EQ(lines.size(), 7 + c.text_lines);
    // Offset 10 skips the indent and the left frame; 15 is the length of the "ERROR CODE" label
    // with its spaces.
    EXPECT_EQ(lines[2].substr(10, 15 + std::string(c.title).size()),
              std::string("  ERROR CODE : ") + c.title);
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 67u) << i;
  }
}

TEST(ShowErrorBox, AssocFileIsTheFullPath) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"QP.LOG", "C:\\BOARD\\QP.LOG"},
      {"\\LOGS\\QP.LOG", "C:\\LOGS\\QP.LOG"},
      {"D:QP.LOG", "D:\\QP.LOG"},
      {"D:\\X\\QP.LOG", "D:\\X\\QP.LOG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxLines(2, c.name)[4].substr(25, std::string(c.shown).size()), c.shown);
  }
  // 41 characters of path keep the line at 67; a longer path moves the frame out.
  const std::string dir41 = "C:\\" + std::string(31, 'D');  // + "\\QP.LOG" = 41
  EXPECT_EQ(BoxLines(2, "QP.LOG", dir41.c_str())[4].size(), 67u);
  const std::string dir50 = "C:\\" + std::string(40, 'D');
  const std::string line = BoxLines(2, "QP.LOG", dir50.c_str())[4];
  // The path is 3 + 40 + 7 = 50 characters, so the row is 25 + 50 + 1 = 76 bytes, nine more than
  // the usual 67.
  EXPECT_EQ(line.size(), 76u);
  EXPECT_EQ(line.back(), '\xBA');
}

TEST(ShowErrorBox, OtherCodesGetOneLineWithTheNameAsPassed) {
  const std::vector<std::string> expected = {
      "", "An unexpected error 103 occurred accessing DTL-HUB.RPT aborting process!"};
  EXPECT_EQ(BoxLines(103, "DTL-HUB.RPT"), expected);
}

TEST(StopWithErrorBox, ShowsTheCodeAndEndsWithExitCodeOne) {
  FakeRun run;
  // ExitCodeOf would give -1 if the call returned, so 1 also proves that RunStop was thrown.
  EXPECT_EQ(
      run.ExitCodeOf([&] { StopWithErrorBox(run.ctx, DosError::kAccessDenied, "TALLIX1.ASC"); }),
      1);
  EXPECT_NE(run.console.Transcript().find("005 - File Access Denied"), std::string::npos);
}

}  // namespace
}  // namespace tallix
