/*
 * Checks what OutputFile and CreateEmptyFile write and how each failure ends the run: exit code 1
 * with the error box for a create or close, 101 with one runtime error line for a write. Most
 * tests use the fake file system; one writes to a real full device through the POSIX file system.
 */
#include "common/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/fake/fake_run.h"
#include "platform/posix/file_system.h"

namespace tallix {
namespace {

TEST(OutputFile, WritesCp437LinesWithCrLf) {
  FakeRun run;
  OutputFile file = OutputFile::Create(run.ctx, "TALLIX1.ASC");
  // The bytes are already CP437, a box corner, a line and another corner, and must come out
  // unchanged.
  file.WriteLine(" \xDA\xC4\xBF");
  file.WriteLine("");
  file.Close();
  EXPECT_EQ(run.fs.FileContent("TALLIX1.ASC"), " \xDA\xC4\xBF\r\n\r\n");
}

TEST(OutputFile, BytesGoOutAsTheyStand) {
  FakeRun run;
  OutputFile file = OutputFile::Create(run.ctx, "2.MSG");
  // The length 3 is given because the text starts with a zero byte, which would end a plain C
  // string. Three bytes, "x" and CR LF make the 6 expected below.
  file.WriteBytes(std::string("\0\x1a\r", 3));
  file.WriteLine("x");
  file.Close();
  EXPECT_EQ(run.fs.FileContent("2.MSG"), std::string("\0\x1a\rx\r\n", 6));
}

TEST(OutputFile, FileThatCannotBeCreatedStopsWithTheBox) {
  FakeRun run;
  // A directory that already has the name makes the create fail.
  run.fs.AddDirectory("TALLIX1.ASC");
  EXPECT_EQ(run.ExitCodeOf([&] { OutputFile::Create(run.ctx, "TALLIX1.ASC"); }), 1);
  EXPECT_TRUE(ShowsErrorCode(run.console, DosError::kAccessDenied));
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\BOARD\\TALLIX1.ASC"),
            std::string::npos);
}

TEST(OutputFile, FailedWriteIsARuntimeErrorNamingTheFile) {
  FakeRun run;
  run.fs.FailWritesAfter("DTL-HUB.RPT", 10);
  EXPECT_EQ(run.ExitCodeOf([&] {
    OutputFile file = OutputFile::Create(run.ctx, "DTL-HUB.RPT");
    // Each line is 24 characters and CR LF, about 2.6 million bytes in all, so the limit of 10 is
    // met even if the writer buffers much of it.
    for (int i = 0; i < 100000; ++i) file.WriteLine("a line that will not fit");
    file.Close();
  }),
            101);
  // The whole transcript is compared, which also shows that no error box was drawn.
  EXPECT_EQ(run.console.Transcript(), "Runtime error 101 at DTL-HUB.RPT.\n");
}

TEST(OutputFile, CloseThatFailsStopsWithTheBoxAfterClearingTheWindow) {
  FakeRun run;
  run.fs.FailClose("TALLIX2.BBS", DosError::kAccessDenied);
  EXPECT_EQ(run.ExitCodeOf([&] {
    OutputFile file = OutputFile::Create(run.ctx, "TALLIX2.BBS", /*clear_first=*/true);
    file.WriteLine("x");
    file.Close();
  }),
            1);
  // Searching backwards from position 0 can match only at the very start, so the clear must come
  // before the box.
  EXPECT_EQ(run.console.Transcript().rfind("<clear>\n", 0), 0u);
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\BOARD\\TALLIX2.BBS"),
            std::string::npos);
}

#ifndef _WIN32  // /dev/full is a POSIX device
TEST(OutputFile, FullDeviceOnTheHostIsARuntimeError) {
  // The process id keeps test runs at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tallix-full-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The device can be opened but refuses every write for lack of space, so the create succeeds and
  // the error comes later.
  std::filesystem::create_symlink("/dev/full", dir / "TALLIX1.ASC");
  FakeRun run;
  PosixFileSystem host("C=" + dir.string(), dir.string());
  // Files go to the host while the console stays the fake one, whose transcript can be read.
  RunContext ctx(run.console, host, run.clock, run.env, run.processes);
  // Stays -1 if nothing stops the run, which fails the check below.
  int code = -1;
  try {
    OutputFile file = OutputFile::Create(ctx, "TALLIX1.ASC");
    file.WriteLine("Reporting Period");
    file.Close();
  } catch (const RunStop& stop) {
    code = stop.exit_code;
  }
  // Removes the link itself, not the device it points to.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(run.console.Transcript(), "Runtime error 101 at TALLIX1.ASC.\n");
}
#endif

TEST(CreateEmptyFile, EmptiesTheFileAndLeavesItClosed) {
  FakeRun run;
  run.fs.AddFile("RECVD-01.RPT", "last month's lines\r\n");
  CreateEmptyFile(run.ctx, "RECVD-01.RPT", false, FileStep::kCreate, FileStep::kClose);
  EXPECT_EQ(run.fs.FileContent("RECVD-01.RPT"), "");
  // Closed: appending after it is the file's only writer.
  OutputFile file = OutputFile::Append(run.ctx, "RECVD-01.RPT");
  file.WriteLine("x");
  file.Close();
  EXPECT_EQ(run.fs.FileContent("RECVD-01.RPT"), "x\r\n");
}

// The line on standard error names the step the caller gives, and the box follows a cleared
// window only when asked.
TEST(CreateEmptyFile, FailureStopsWithTheBoxNamingTheGivenStep) {
  struct Case {
    const char* what;
    bool fail_close;  // else the create fails
    bool clear_first;
    FileStep create_step;
    FileStep close_step;
    std::string_view doing;
  };
  // The last two cases pass kOpen for both steps, so the message must follow the argument and not
  // the call that failed.
  const Case cases[] = {
      {"create, named as a create", false, true, FileStep::kCreate, FileStep::kClose,
       ": cannot create "},
      {"close, named as a close", true, true, FileStep::kCreate, FileStep::kClose,
       ": cannot close "},
      {"create, named as an open", false, false, FileStep::kOpen, FileStep::kOpen,
       ": cannot open "},
      {"close, named as an open", true, false, FileStep::kOpen, FileStep::kOpen, ": cannot open "},
  };
  for (const Case& c : cases) {
    FakeRun run;
    if (c.fail_close) {
      run.fs.FailClose("QP-0393.LOG", DosError::kAccessDenied);
    } else {
      run.fs.FailOpen("QP-0393.LOG", DosError::kAccessDenied);
    }
    EXPECT_EQ(run.ExitCodeOf([&] {
      CreateEmptyFile(run.ctx, "QP-0393.LOG", c.clear_first, c.create_step, c.close_step);
    }),
              1)
        << c.what;
    EXPECT_TRUE(ShowsErrorCode(run.console, DosError::kAccessDenied)) << c.what;
    EXPECT_EQ(run.console.Transcript().rfind("<clear>\n", 0) == 0, c.clear_first) << c.what;
    // An assertion that ends the test, since the next check reads element 0.
    ASSERT_EQ(run.console.diagnostics().size(), 1u) << c.what;
    EXPECT_NE(run.console.diagnostics()[0].find(c.doing), std::string::npos)
        << c.what << ": " << run.console.diagnostics()[0];
  }
}

}  // namespace
}  // namespace tallix
