/*
 * Runs InputFile on a fake file system: first plain reading with cut lines and the end of the
 * text, then the stops with exit code 1 and the error box.
 */
#include "common/input_file.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fake/fake_run.h"

namespace tallix {
namespace {

TEST(InputFile, LinesUntilTheEndOfTheText) {
  FakeRun run;
  run.fs.AddFile("QP.CFG", "ZONE 1\r\nLOG QP.LOG\r\n");
  InputFile file = InputFile::Open(run.ctx, "QP.CFG");
  EXPECT_EQ(file.ReadLine(80), "ZONE 1");
  std::string_view line;
  ASSERT_TRUE(file.NextLine(3, line));
  // Capacity 3 keeps "LOG" of "LOG QP.LOG"; the rest of that line is dropped, not returned next,
  // so the text is already at its end.
  EXPECT_EQ(line, "LOG");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_FALSE(file.NextLine(80, line));
  EXPECT_EQ(file.ReadLine(80), "");
}

// Every way of reading stops the run with the box naming the file.
TEST(InputFile, FilesThatCannotBeOpenedOrReadStopWithTheBox) {
  FakeRun missing;
  EXPECT_EQ(missing.ExitCodeOf([&] { InputFile::Open(missing.ctx, "AREAS.BBS"); }), 1);
  EXPECT_TRUE(ShowsErrorCode(missing.console, DosError::kFileNotFound));
  EXPECT_NE(missing.console.Transcript().find("Assoc File : C:\\BOARD\\AREAS.BBS"),
            std::string::npos);

  for (const bool walk : {false, true}) {
    SCOPED_TRACE(walk ? "NextLine" : "ReadLine");
    FakeRun broken;
    broken.fs.AddFile("QP.LOG", std::string(100, 'x') + "\r\n" + std::string(100, 'y') + "\r\n");
    broken.fs.SetReadBlockSize(64);
    // Only the first 64 bytes can be read, so the failure falls inside the first line of 100
    // characters. A reader must not pass it off as the end.
    broken.fs.FailReadsAfter("QP.LOG", 64);
    InputFile file = InputFile::Open(broken.ctx, "QP.LOG");
    EXPECT_EQ(broken.ExitCodeOf([&] {
      std::string_view line;
      for (int i = 0; i < 3; ++i) walk ? (void)file.NextLine(80, line) : (void)file.ReadLine(80);
    }),
              1);
    EXPECT_TRUE(ShowsErrorCode(broken.console, DosError::kReadError));
    EXPECT_NE(broken.console.Transcript().find("Assoc File : C:\\BOARD\\QP.LOG"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tallix
