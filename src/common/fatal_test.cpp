/*
 * Checks what a stopped run leaves for standard error and which exit code it carries. A table
 * pairs a prepared file system with the operation that should fail on it, and one loop runs the
 * cases, each in its own FakeRun so that no files or diagnostics carry over. A separate test
 * covers an ordinary end, which must leave no diagnostic.
 */
#include "common/fatal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/deferred_lines.h"
#include "common/fake/fake_run.h"
#include "common/input_file.h"
#include "common/output_file.h"

namespace tallix {
namespace {

// Every way a file stops the run leaves one line for standard error, naming the file as the run
// knows it, what failed on its host path, the host's reason and the number the screen shows.
TEST(StopDiagnostics, EachFailureNamesTheHostPathAndTheReason) {
  struct Case {
    const char* what;
    // Prepares the files and planned failures before the step runs; it stays empty where a missing
    // file or a direct stop is enough.
    std::function<void(FakeRun&)> setup;
    std::function<void(FakeRun&)> step;
    // Stops through the error box end with 1, whatever the DOS number. A failed line write to an
    // open report ends with the error number itself, hence 101 for the full disk.
    int exit_code;
    // The whole expected line. The node limit has its own wording without a reason or number, and
    // code 150 shows no reason because the host text for it is empty.
    const char* line;
  };
  const Case cases[] = {
      {"a missing input", [](FakeRun&) {}, [](FakeRun& run) { InputFile::Open(run.ctx, "QP.CFG"); },
       1, "QP.CFG: cannot open /BOARD/QP.CFG: No such file or directory (DOS error 002)"},
      {"an input that cannot be read",
       [](FakeRun& run) {
         run.fs.AddFile("QP.LOG", std::string(200, 'x') + "\r\n");
         // The failure comes after 64 bytes, inside the 200-character line, so the file opens
         // normally and the message says "cannot read" rather than "cannot open".
         run.fs.FailReadsAfter("QP.LOG", 64);
       },
       [](FakeRun& run) {
         InputFile log = InputFile::Open(run.ctx, "QP.LOG");
         std::string_view line;
         // The lines are discarded; the loop is expected to be left by the RunStop from the failed
         // read.
         while (log.NextLine(80, line)) {
         }
       },
       1, "QP.LOG: cannot read /BOARD/QP.LOG: Input/output error (DOS error 100)"},
      {"an output with a directory in its place",
       [](FakeRun& run) { run.fs.AddDirectory("TALLIX1.ASC"); },
       [](FakeRun& run) { OutputFile::Create(run.ctx, "TALLIX1.ASC"); }, 1,
       "TALLIX1.ASC: cannot create /BOARD/TALLIX1.ASC: Permission denied (DOS error 005)"},
      {"an output that reaches the log",
       [](FakeRun& run) {
         run.fs.AddFile("QP.LOG", "");
         // The step asks for the same file in lower case. The diagnostic keeps that spelling for
         // the name but shows the host path as QP.LOG.
         run.fs.ProtectFile("QP.LOG");
       },
       [](FakeRun& run) { OutputFile::Create(run.ctx, "qp.log"); }, 1,
       "qp.log: cannot create /BOARD/QP.LOG: it leads to the log being read (DOS error 005)"},
      {"a close that fails",
       [](FakeRun& run) { run.fs.FailClose("TALLIX2.BBS", DosError::kAccessDenied); },
       [](FakeRun& run) {
         OutputFile file = OutputFile::Create(run.ctx, "TALLIX2.BBS");
         file.Close();
       },
       1, "TALLIX2.BBS: cannot close /BOARD/TALLIX2.BBS: Permission denied (DOS error 005)"},
      {"a full disk under a report",
       [](FakeRun& run) { run.fs.FailWritesAfter("DTL-HUB.RPT", 10); },
       [](FakeRun& run) {
         OutputFile file = OutputFile::Create(run.ctx, "DTL-HUB.RPT");
         // Writes far more than the 10 bytes allowed, so the failure must surface by the time the
         // file is closed.
         for (int i = 0; i < 100000; ++i) file.WriteLine("a line that will not fit");
         file.Close();
       },
       101,
       "DTL-HUB.RPT: cannot write /BOARD/DTL-HUB.RPT: No space left on device (runtime error "
       "101)"},
      {"a RECVD report whose appended lines do not fit",
       [](FakeRun& run) { run.fs.FailWritesAfter("RECVD-01.RPT", 4); },
       [](FakeRun& run) {
         DeferredLines deferred(run.ctx);
         // Creating and closing the empty report succeeds. The write fails only when the deferred
         // line is flushed, and that path stops through the error box with exit code 1, not 101.
         OutputFile::Create(run.ctx, "RECVD-01.RPT").Close();
         deferred.DeferLine("RECVD-01.RPT", "more than four bytes");
         deferred.FlushDeferredLines();
       },
       1,
       "RECVD-01.RPT: cannot write /BOARD/RECVD-01.RPT: No space left on device (DOS error "
       "101)"},
      {"too many nodes in the area list", [](FakeRun&) {},
       [](FakeRun& run) { StopWithErrorBox(run.ctx, DosError::kTooManyNodes, "AREAS.BBS"); }, 1,
       "AREAS.BBS: more than 75 node addresses in /BOARD/AREAS.BBS"},
      {"a code of no table", [](FakeRun&) {},
       [](FakeRun& run) { StopWithErrorBox(run.ctx, DosError::kOtherFailure, "C:\\X\\Y.LOG"); }, 1,
       "C:\\X\\Y.LOG: cannot open /X/Y.LOG (DOS error 150)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRun run;
    c.setup(run);
    EXPECT_EQ(run.ExitCodeOf([&] { c.step(run); }), c.exit_code);
    // Comparing the whole list also fails the test if a stop leaves a second line or none.
    EXPECT_EQ(run.console.diagnostics(), std::vector<std::string>{c.line});
  }
}

TEST(StopDiagnostics, AnEndWithoutAFailureSaysNothing) {
  FakeRun run;
  // Even a normal end throws RunStop, so 0 here differs from the -1 of a step that returns.
  EXPECT_EQ(run.ExitCodeOf([&] { EndRun(run.ctx, 0); }), 0);
  EXPECT_TRUE(run.console.diagnostics().empty());
}

}  // namespace
}  // namespace tallix
