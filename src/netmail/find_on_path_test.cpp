/*
 * Checks the order in which a program is looked for and the spelling of the name that comes back,
 * using a fake file system and environment.
 */
#include "netmail/find_on_path.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"

namespace tallix {
namespace {

// The fake's host view puts every drive at "/": the host directory /UTIL is C:\UTIL.
class FindOnPathTest : public ::testing::Test {
 protected:
  FakeFileSystem fs;
  FakeEnvironment env;
};

TEST_F(FindOnPathTest, TheCurrentDirectoryComesFirstAndKeepsTheName) {
  fs.AddFile("C:\\BOARD\\pkzip.exe", "");
  fs.AddFile("C:\\UTIL\\PKZIP.EXE", "");
  env.Set("PATH", "/UTIL");
  // The name comes back as asked for, not as pkzip.exe on disk and without a directory.
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), "PKZIP.EXE");
}

TEST_F(FindOnPathTest, ThenTheProgramsOwnDirectoryThenPathInOrder) {
  fs.AddFile("C:\\USR\\LOCAL\\BIN\\PKZIP.EXE", "");
  fs.AddFile("C:\\OPT\\ZIP\\PKZIP.EXE", "");
  fs.AddFile("C:\\HOME\\SYSOP\\BIN\\PKZIP.EXE", "");
  fs.AddDirectory("C:\\EMPTY\\PKZIP.EXE");  // a directory does not count
  // Two empty entries, one holding only a directory of that name and one that does not exist are
  // passed over; /opt/zip/ comes before /home/sysop/bin and wins. The result keeps the spelling of
  // PATH.
  env.Set("PATH", "::/EMPTY:/nowhere:/opt/zip/:/home/sysop/bin");
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), "C:\\opt\\zip\\PKZIP.EXE");
  EXPECT_EQ(FindAlongPath(fs, env, "PKZIP.EXE"), "C:\\opt\\zip\\PKZIP.EXE");
  // The program's directory now beats PATH in the full search, while the search along PATH alone
  // takes no notice of it.
  env.SetProgramDirectory("/usr/local/bin");
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), "C:\\usr\\local\\bin\\PKZIP.EXE");
  EXPECT_EQ(FindAlongPath(fs, env, "PKZIP.EXE"), "C:\\opt\\zip\\PKZIP.EXE");
  env.Set("PATH", "/");
  EXPECT_EQ(FindAlongPath(fs, env, "PKZIP.EXE"), std::nullopt);
  fs.AddFile("C:\\PKZIP.EXE", "");
  EXPECT_EQ(FindAlongPath(fs, env, "PKZIP.EXE"), "C:\\PKZIP.EXE");  // no second backslash
}

TEST_F(FindOnPathTest, NothingWhenItIsNowhere) {
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), std::nullopt);  // no PATH at all
  env.Set("PATH", "");
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), std::nullopt);
}

}  // namespace
}  // namespace tallix
