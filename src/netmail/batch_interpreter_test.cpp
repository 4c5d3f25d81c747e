/*
 * Tests line parsing by itself and then whole batch files run against fakes. The parser is driven
 * by a table of lines with the command each should give. The run tests put a batch file into the
 * fake file system, then look at the recorded program starts and the console transcript. Together
 * these show which lines ran, with which host paths, and what was printed.
 */
#include "netmail/batch_interpreter.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_console.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_process_runner.h"

namespace tallix {
namespace {

using Kind = BatchCommand::Kind;

// Covers lines that do nothing, echoes, programs and refusals. In the line full of ^ signs, each
// one frees the next character and the last one vanishes, leaving the blank before it. The echo
// with "> NUL" likewise keeps the blank that stood before the redirection. Quote marks stay in
// echo text but are dropped from words, so a"b c" becomes the single word ab c.
TEST(ParseBatchLineTest, TheLinesOfABatchFile) {
  struct Case {
    const char* line;
    Kind kind;
    const char* text;
    std::vector<std::string> words;
    bool to_null;
  };
  const std::vector<Case> cases = {
      {"@echo off", Kind::kNothing, "", {}, false},
      {"  ECHO ON ", Kind::kNothing, "", {}, false},
      {"", Kind::kNothing, "", {}, false},
      {"rem a remark > FILE", Kind::kNothing, "", {}, false},
      {":label", Kind::kNothing, "", {}, false},
      {"echo ZIPing TALLIX! Reports for 1:3645/12",
       Kind::kEcho,
       "ZIPing TALLIX! Reports for 1:3645/12",
       {},
       false},
      {"echo a^&b ^|c ^>d ^<e ^^f ^", Kind::kEcho, "a&b |c >d <e ^f ", {}, false},
      {"echo  two", Kind::kEcho, " two", {}, false},
      {"echo.", Kind::kEcho, "", {}, false},
      {"echo", Kind::kEcho, "ECHO is off", {}, false},
      {"echo \"a & b\"", Kind::kEcho, "\"a & b\"", {}, false},
      {"echo hidden > NUL", Kind::kEcho, "hidden ", {}, true},
      {"PKZIP.EXE -m C:\\OUT\\RPTS-01.ZIP RECVD-01.RPT SUMRY-01.RPT > NUL",
       Kind::kProgram,
       "",
       {"PKZIP.EXE", "-m", "C:\\OUT\\RPTS-01.ZIP", "RECVD-01.RPT", "SUMRY-01.RPT"},
       true},
      {"@zip\t-q  x >nul: y", Kind::kProgram, "", {"zip", "-q", "x", "y"}, true},
      {"\"C:\\my tools\\PKZIP.EXE\" -m a\"b c\"",
       Kind::kProgram,
       "",
       {"C:\\my tools\\PKZIP.EXE", "-m", "ab c"},
       false},
      {"echooff", Kind::kProgram, "", {"echooff"}, false},
      {"PKZIP.EXE -m X.ZIP > REPORT.TXT", Kind::kRefused, "", {}, false},
      {"PKZIP.EXE -m X.ZIP >> NUL", Kind::kRefused, "", {}, false},
      {"PKZIP.EXE -m X.ZIP >", Kind::kRefused, "", {}, false},
      {"echo ZIPing 1:2/3 & del *.*", Kind::kRefused, "", {}, false},
      {"type X | more", Kind::kRefused, "", {}, false},
      {"sort < X", Kind::kRefused, "", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const BatchCommand command = ParseBatchLine(c.line);
    EXPECT_EQ(command.kind, c.kind);
    // Text and words are compared only for the kind that uses them.
    if (c.kind == Kind::kEcho) {
      EXPECT_EQ(command.text, c.text);
    }
    if (c.kind == Kind::kProgram) {
      EXPECT_EQ(command.words, c.words);
    }
    // A refused line is left out because parsing stops at the offending character, and the flag
    // then depends on whether a "> NUL" came earlier.
    if (c.kind != Kind::kRefused) {
      EXPECT_EQ(command.output_to_null, c.to_null);
    }
  }
}

// The fake file system's host view: every drive at "/", C:\BOARD\X is /BOARD/X.
class RunBatchFileTest : public ::testing::Test {
 protected:
  // Program files, PATH and start results have to be set before this call, since the batch runs to
  // its end inside it.
  DosError Run(std::string_view batch) {
    fs.AddFile("IN-PACK.BAT", batch);
    return RunBatchFile("IN-PACK.BAT", fs, env, console, runner);
  }
  FakeFileSystem fs;
  FakeEnvironment env;
  FakeConsole console;
  FakeProcessRunner runner;
};

// OUTBOUND\RPTS-01.ZIP has a backslash, so it is resolved from the current directory, C:\BOARD.
// D:Y has a drive and becomes /Y, as the fake puts every drive at the root. RECVD-01.RPT and -Z
// have neither and are passed as written.
TEST_F(RunBatchFileTest, EchoesAndRunsProgramsWithHostPaths) {
  fs.AddFile("pkzip.exe", "");
  EXPECT_EQ(
      Run("@echo off\r\n"
          "echo ZIPing TALLIX! Reports for 1:3645/12 ^& more\r\n"
          "PKZIP.EXE -m OUTBOUND\\RPTS-01.ZIP RECVD-01.RPT C:\\BOARD\\X.RPT D:Y -Z > NUL\r\n"),
      DosError::kOk);
  ASSERT_EQ(runner.Starts().size(), 1u);
  const FakeProcessRunner::Start& start = runner.Starts()[0];
  EXPECT_EQ(start.program, "/BOARD/pkzip.exe");  // the host's spelling
  EXPECT_EQ(start.arguments,
            (std::vector<std::string>{"-m", "/BOARD/OUTBOUND/RPTS-01.ZIP", "RECVD-01.RPT",
                                      "/BOARD/X.RPT", "/Y", "-Z"}));
  EXPECT_TRUE(start.output_to_null);
  EXPECT_EQ(console.Transcript(), "ZIPing TALLIX! Reports for 1:3645/12 & more\n");
  EXPECT_EQ(console.FlushCount(), 1);  // the echo went out before the program ran
}

// The arguments a to f just tell the lines apart. Line b finds PKZIP.EXE along PATH, and d is
// resolved from the current directory. Line e names a directory where the file is missing, so it
// fails although /UTIL on PATH has a PKZIP.EXE. Lines e and f give the two messages, and the echo
// after them still runs.
TEST_F(RunBatchFileTest, ProgramsAreFoundWhereTheLineNamesThemOrAlongPath) {
  fs.AddFile("C:\\UTIL\\PKZIP.EXE", "");
  fs.AddFile("C:\\BIN\\ZIP", "");
  fs.AddFile("C:\\BOARD\\LOCAL\\TOOL.EXE", "");
  env.Set("PATH", "/BIN:/UTIL");
  EXPECT_EQ(Run("C:\\UTIL\\PKZIP.EXE a\r\n"
                "pkzip.exe b\r\n"
                "zip c\r\n"
                "LOCAL\\TOOL.EXE d\r\n"
                "\\BOARD\\PKZIP.EXE e\r\n"
                "NOSUCH.EXE f\r\n"
                "echo last\r\n"),
            DosError::kOk);
  std::vector<std::string> programs;
  for (const auto& start : runner.Starts()) programs.push_back(start.program);
  EXPECT_EQ(programs, (std::vector<std::string>{"/UTIL/PKZIP.EXE", "/UTIL/PKZIP.EXE", "/BIN/ZIP",
                                                "/BOARD/LOCAL/TOOL.EXE"}));
  EXPECT_EQ(console.Transcript(), "Bad command or file name\nBad command or file name\nlast\n");
}

// The fake records the start even though it reports an error, hence one start. In the second line
// ^> is plain text, but the bare | refuses the whole line, so its echo text is not printed and a
// second message appears.
TEST_F(RunBatchFileTest, AProgramThatCannotStartIsABadCommandAndTheNextLineRuns) {
  fs.AddFile("PKZIP.EXE", "");
  runner.SetResult("/BOARD/PKZIP.EXE", DosError::kAccessDenied);
  EXPECT_EQ(Run("PKZIP.EXE -m A.ZIP A.RPT\r\n"
                "echo a ^> NUL | more\r\n"
                "echo next\r\n"),
            DosError::kOk);
  EXPECT_EQ(runner.Starts().size(), 1u);
  EXPECT_EQ(console.Transcript(), "Bad command or file name\nBad command or file name\nnext\n");
}

TEST_F(RunBatchFileTest, ABatchFileThatCannotBeReadGivesItsDosError) {
  EXPECT_EQ(RunBatchFile("IN-PACK.BAT", fs, env, console, runner), DosError::kFileNotFound);
  fs.AddFile("IN-PACK.BAT", "echo one\r\necho two\r\n");
  // Ten bytes are exactly the first line with its CR and LF, so "one" is printed and the read of
  // the second line fails before anything of it runs.
  fs.FailReadsAfter("IN-PACK.BAT", 10);
  EXPECT_EQ(RunBatchFile("IN-PACK.BAT", fs, env, console, runner), DosError::kReadError);
  EXPECT_EQ(console.Transcript(), "one\n");
}

}  // namespace
}  // namespace tallix
