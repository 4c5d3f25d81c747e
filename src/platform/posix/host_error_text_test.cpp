/*
 * Makes real faults in a scratch directory that stands for drive C, then checks both the DOS code
 * and the words for it. The code a failed Create or OpenRead gives goes to HostErrorText with the
 * same name, while the files are still as the failure found them, because a refused access is
 * looked into again. The words are strerror's, so they hold for the C locale or an English one.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fake/opened.h"
#include "platform/posix/file_system.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// The failure each real fault gives, and the host's words the diagnostics then print for it.
TEST(HostErrorTextTest, EachFaultGetsTheHostsWordsForIt) {
  char pattern[] = "/tmp/tallix-errors-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  // A directory under the name a case wants to create: stat finds it, so kAccessDenied reads as
  // EISDIR.
  fs::create_directories(root + "/board/TALLIX1.ASC");
  std::ofstream(root + "/board/QP.LOG") << "Start Time:\r\n";
  PosixFileSystem files("C=" + root, root + "/board");
  // Guarded in capitals but tried as qp.log below, so the guard must match without regard to case.
  files.ProtectFile("QP.LOG");

  struct Case {
    const char* name;
    bool create;  // else read
    DosError code;
    std::string text;
  };
  const Case cases[] = {
      {"MISSING.CFG", false, DosError::kFileNotFound, "No such file or directory"},
      {"C:\\NODIR\\AREAS.BBS", false, DosError::kPathNotFound, "No such file or directory"},
      {"TALLIX1.ASC", true, DosError::kAccessDenied, "Is a directory"},
      {"qp.log", true, DosError::kAccessDenied, std::string(kLogGuardText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosError error = DosError::kOk;
    if (c.create) {
      EXPECT_EQ(Take(files.Create(c.name), error), nullptr);
    } else {
      EXPECT_EQ(Take(files.OpenRead(c.name), error), nullptr);
    }
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(files.HostErrorText(c.name, error), c.text);
  }
  // These need no fault, as their words follow from the code alone.
  EXPECT_EQ(files.HostErrorText("X", DosError::kWriteError), "No space left on device");
  EXPECT_EQ(files.HostErrorText("X", DosError::kNameTooLong), "File name too long");
  // The program's own codes have no words of the host's.
  EXPECT_EQ(files.HostErrorText("AREAS.BBS", DosError::kTooManyNodes), "");
  fs::remove_all(root);
}

}  // namespace
}  // namespace tallix
