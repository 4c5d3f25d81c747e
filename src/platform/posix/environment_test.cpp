/*
 * Checks PosixEnvironment against real process state, which the tests change and then put back,
 * and holds FakeEnvironment to the same filtering of names.
 */
#include "platform/posix/environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fake/fake_environment.h"

namespace tallix {
namespace {

TEST(PosixEnvironmentTest, AnswersOnlyTheVariablesTheProgramReads) {
  const char* saved = std::getenv("COMSPEC");
  // Copied, since the setenv below may invalidate the text that getenv points to.
  const std::optional<std::string> saved_comspec =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("COMSPEC", "/bin/sh", 1);
  setenv("TALLIX_TEST_OTHER", "x", 1);
  PosixEnvironment env;
  EXPECT_EQ(env.Get("COMSPEC"), "/bin/sh");
  // The variable is set, so only the name filter can give nullopt here.
  EXPECT_EQ(env.Get("TALLIX_TEST_OTHER"), std::nullopt);
  EXPECT_EQ(env.Get("comspec"), std::nullopt);
  unsetenv("COMSPEC");
  EXPECT_EQ(env.Get("COMSPEC"), std::nullopt);
  if (const char* path = std::getenv("PATH")) {
    EXPECT_EQ(env.Get("PATH"), path);
  }
  unsetenv("TALLIX_TEST_OTHER");
  if (saved_comspec) setenv("COMSPEC", saved_comspec->c_str(), 1);

  FakeEnvironment fake;
  fake.Set("COMSPEC", "/bin/sh");
  fake.Set("HOME", "/root");
  EXPECT_EQ(fake.Get("COMSPEC"), "/bin/sh");
  // Set above yet refused: the fake filters names too.
  EXPECT_EQ(fake.Get("HOME"), std::nullopt);
  EXPECT_EQ(fake.Get("PATH"), std::nullopt);
}

TEST(PosixEnvironmentTest, WorkingDirectoryIsTheProcessOne) {
  // Kept to the end, as the way back once the scratch directory is gone.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  EXPECT_EQ(PosixEnvironment().WorkingDirectory(), cwd);

  // Removed under the run: nothing, never the root in its place.
  char scratch[] = "/tmp/tallix-cwd-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  ASSERT_EQ(chdir(scratch), 0);
  // Linux lets a process remove its own current directory; getcwd then fails with ENOENT.
  ASSERT_EQ(rmdir(scratch), 0);
  EXPECT_EQ(PosixEnvironment().WorkingDirectory(), std::nullopt);
  ASSERT_EQ(chdir(cwd), 0);
  std::free(cwd);
}

TEST(PosixEnvironmentTest, ProgramDirectoryHoldsTheTestProgram) {
  const std::string directory = PosixEnvironment().ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  // Tied to the test binary's file name: renaming that binary breaks this check.
  EXPECT_EQ(access((directory + "/tallix_platform_tests").c_str(), X_OK), 0) << directory;
}

}  // namespace
}  // namespace tallix
