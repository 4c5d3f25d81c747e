/*
 * Runs real programs against a scratch directory made anew for each test. The runner reports only
 * whether the start succeeded, so a child that runs leaves its findings in a file there for Read
 * to fetch.
 */
#include "platform/posix/process_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_system.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

class PosixProcessRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallix-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that is not there reads as empty, so a child that never wrote fails the comparison.
  [[nodiscard]] std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The temporary stream closes at the end of its statement, so the text is on file before the
  // mode changes or anything runs it.
  void Script(const std::string& name, const std::string& text, mode_t mode) const {
    std::ofstream(dir + "/" + name) << text;
    chmod((dir + "/" + name).c_str(), mode);
  }
  std::string dir;
};

TEST_F(PosixProcessRunnerTest, RunsTheProgramWithItsArgumentsAndWaits) {
  PosixProcessRunner runner;
  const std::string out = dir + "/out";
  // A failing exit status still counts as a program that ran.
  EXPECT_EQ(
      runner.Run("/bin/sh",
                 {"-c", "printf '%s|' \"$@\" > " + out + "; exit 3", "sh", "a b", "C:\\X"}, false),
      DosError::kOk);
  // The word sh after the script becomes $0, so printf repeats its format for just the two
  // arguments, the space and the backslash intact.
  EXPECT_EQ(Read("out"), "a b|C:\\X|");
  // A bare name is looked up along PATH.
  EXPECT_EQ(
      runner.Run("sh", {"-c", "[ /proc/self/fd/1 -ef /dev/null ] && echo null > " + out}, true),
      DosError::kOk);
  EXPECT_EQ(Read("out"), "null\n");
}

TEST_F(PosixProcessRunnerTest, AProgramThatCannotStartGivesItsDosError) {
  PosixProcessRunner runner;
  // Without an execute bit the start fails with EACCES.
  Script("plain", "no program\n", 0644);
  // Executable, but with only the start of an ELF header, which gives ENOEXEC. The literal is
  // split because \x7F would otherwise take the E as another hex digit.
  Script("junk",
         "\x7F"
         "ELF junk",
         0755);
  EXPECT_EQ(runner.Run(dir + "/missing", {}, false), DosError::kFileNotFound);
  EXPECT_EQ(runner.Run("tallix-no-such-program", {}, false), DosError::kFileNotFound);
  EXPECT_EQ(runner.Run(dir + "/plain", {}, false), DosError::kAccessDenied);
  EXPECT_EQ(runner.Run(dir + "/junk", {}, false), DosError::kNotAProgram);
  EXPECT_EQ(runner.Run("", {}, false), DosError::kFileNotFound);
}

}  // namespace
}  // namespace tallix
