#include "netmail/find_on_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// An installed tree keeps the packer in ../libexec/tallix beside the program's directory: looked
// at after the program's own directory and before PATH, and only at that one place.
TEST_F(FindOnPathTest, TheInstalledHelperDirectoryComesAfterTheProgramsOwn) {
  struct Case {
    const char* program_directory;
    std::vector<const char*> packers;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {"/usr/bin",
       {"C:\\USR\\LIBEXEC\\TALLIX\\PKZIP.EXE", "C:\\UTIL\\PKZIP.EXE"},
       "C:\\usr\\libexec\\tallix\\PKZIP.EXE"},
      {"/usr/bin/", {"C:\\USR\\LIBEXEC\\TALLIX\\PKZIP.EXE"}, "C:\\usr\\libexec\\tallix\\PKZIP.EXE"},
      {"/usr/bin",
       {"C:\\USR\\BIN\\PKZIP.EXE", "C:\\USR\\LIBEXEC\\TALLIX\\PKZIP.EXE"},
       "C:\\usr\\bin\\PKZIP.EXE"},
      {"/opt/tallix/bin",
       {"C:\\OPT\\TALLIX\\LIBEXEC\\TALLIX\\PKZIP.EXE"},
       "C:\\opt\\tallix\\libexec\\tallix\\PKZIP.EXE"},
      {"/bin", {"C:\\LIBEXEC\\TALLIX\\PKZIP.EXE"}, "C:\\libexec\\tallix\\PKZIP.EXE"},
      // Not a libexec inside the program's own directory, nor one a level higher, nor libexec
      // without the tallix folder: the one place beside the program's directory only.
      {"/usr/bin",
       {"C:\\USR\\BIN\\LIBEXEC\\TALLIX\\PKZIP.EXE", "C:\\LIBEXEC\\TALLIX\\PKZIP.EXE",
        "C:\\USR\\LIBEXEC\\PKZIP.EXE", "C:\\UTIL\\PKZIP.EXE"},
       "C:\\UTIL\\PKZIP.EXE"},
      {"", {"C:\\LIBEXEC\\TALLIX\\PKZIP.EXE", "C:\\UTIL\\PKZIP.EXE"}, "C:\\UTIL\\PKZIP.EXE"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    FakeEnvironment host;
    for (const char* packer : c.packers) files.AddFile(packer, "");
    host.Set("PATH", "/UTIL");
    host.SetProgramDirectory(c.program_directory);
    EXPECT_EQ(FindOnPath(files, host, "PKZIP.EXE"), c.found) << c.program_directory;
  }
}

TEST_F(FindOnPathTest, NothingWhenItIsNowhere) {
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), std::nullopt);  // no PATH at all
  env.Set("PATH", "");
  EXPECT_EQ(FindOnPath(fs, env, "PKZIP.EXE"), std::nullopt);
}

}  // namespace
}  // namespace tallix
