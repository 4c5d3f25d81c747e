#include "common/paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tallix {
namespace {

// Only the current drive and directories matter to path completion.
class DrivesOnlyFileSystem : public FileSystem {
 public:
  DrivesOnlyFileSystem(char drive, std::map<char, std::string> directories)
      : drive_(drive), directories_(std::move(directories)) {}

  // The overrides from here to DosPath give fixed answers and keep no state; FullPath calls only
  // CurrentDrive and CurrentDirectory.
  Opened<TextReader> OpenRead(std::string_view) override {
    return {nullptr, DosError::kFileNotFound};
  }
  Opened<TextWriter> Create(std::string_view) override {
    return {nullptr, DosError::kAccessDenied};
  }
  Opened<TextWriter> Append(std::string_view) override {
    return {nullptr, DosError::kFileNotFound};
  }
  Opened<TextWriter> CreateNew(std::string_view) override {
    return {nullptr, DosError::kAccessDenied};
  }
  Opened<TextWriter> OpenStandardOutput() override { return {nullptr, DosError::kFileNotOpen}; }
  DosError AppendBytes(std::string_view, std::string_view) override {
    return DosError::kFileNotFound;
  }
  bool FileExists(std::string_view) override { return false; }
  bool IsRegularFile(std::string_view) override { return false; }
  DosError Erase(std::string_view) override { return DosError::kFileNotFound; }
  DosError Rename(std::string_view, std::string_view) override { return DosError::kFileNotFound; }
  DosError LinkOrCopy(std::string_view, std::string_view) override {
    return DosError::kFileNotFound;
  }
  DosError ReplaceFile(std::string_view, std::string_view) override {
    return DosError::kFileNotFound;
  }
  DosError LockDirectoryOf(std::string_view) override { return DosError::kOk; }
  std::vector<std::string> List(std::string_view) override { return {}; }
  void ProtectFile(std::string_view) override {}
  bool IsProtected(std::string_view) override { return false; }
  std::size_t OpenFileLimit() override { return 0; }
  FileHead ReadHead(std::string_view, std::size_t) override {
    return {{}, DosError::kFileNotFound};
  }
  std::string HostPath(std::string_view name) override { return std::string(name); }
  std::optional<std::string> DosPath(std::string_view) override { return std::nullopt; }
  char CurrentDrive() override { return drive_; }
  std::string CurrentDirectory(char drive) override {
    // Recorded before the lookup, so a drive without an entry is noted too.
    asked.push_back(drive);
    const auto it = directories_.find(drive);
    // A drive without an entry is at its root: 'X' gives "X:\".
    return it != directories_.end() ? it->second : std::string(1, drive) + ":\\";
  }

  // Drives asked about, in call order and with repeats.
  std::vector<char> asked;

 private:
  char drive_;
  std::map<char, std::string> directories_;
};

TEST(FileNamePartTest, TakesTheTextAfterTheLastSeparator) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"C:\\QP\\QP.LOG", "QP.LOG"},
      {"C:QP.LOG", "QP.LOG"},
      {"QP.LOG", "QP.LOG"},
      {"..\\LOGS\\QP.LOG", "QP.LOG"},
      {"C:\\QP\\", ""},
      {"D:", ""},
      {"", ""},
  };
  // FileNamePart returns a std::string, so this compares characters and not pointers.
  for (const auto& [path, name] : cases) EXPECT_EQ(FileNamePart(path), name) << path;
  // The limit counts the name alone: of 70 characters the first 64 stay, and the "C:\" before them
  // does not count.
  EXPECT_EQ(FileNamePart("C:\\" + std::string(70, 'N')), std::string(64, 'N'));
}

TEST(FileStemTest, StopsAtTheFirstDot) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"C:\\QP\\QP.LOG", "QP"},
      {"C:\\MAIL\\12.MSG", "12"},
      {"ARCHIVE.TAR.GZ", "ARCHIVE"},
      {"C:\\OLD.DIR\\QPLOG", "QPLOG"},  // a dot in a directory does not count
      {"NOEXT", "NOEXT"},
      {".HIDDEN", ""},
  };
  // For ".HIDDEN" the first dot is at position 0, which leaves an empty stem.
  for (const auto& [path, stem] : cases) EXPECT_EQ(FileStem(path), stem) << path;
}

TEST(EnsureTrailingBackslashTest, AddsOnlyWhereNeeded) {
  EXPECT_EQ(EnsureTrailingBackslash("C:\\MAIL"), "C:\\MAIL\\");
  EXPECT_EQ(EnsureTrailingBackslash("C:\\MAIL\\"), "C:\\MAIL\\");
  // With a backslash added, "C:" would change from the drive's current directory to its root.
  EXPECT_EQ(EnsureTrailingBackslash("C:"), "C:");
  // An empty directory stays empty, since a lone backslash would mean the root.
  EXPECT_EQ(EnsureTrailingBackslash(""), "");
  EXPECT_EQ(EnsureTrailingBackslash("OUT"), "OUT\\");
}

// Each test gets a fresh object, so the record of asked drives starts empty.
class FullPathTest : public ::testing::Test {
 protected:
  // D sits at its root and so already ends in a backslash; C and E do not.
  DrivesOnlyFileSystem drives{'C',
                              {{'C', "C:\\HOME\\SYSOP\\BOARD"}, {'D', "D:\\"}, {'E', "E:\\WORK"}}};
};

TEST_F(FullPathTest, AbsoluteNamesStayAsTheyAre) {
  EXPECT_EQ(FullPath(drives, "C:\\QP\\qp.log"), "C:\\QP\\qp.log");
  // Drive x has no entry and needs none: a backslash after the colon returns the name as it is,
  // with its small letter and its "..".
  EXPECT_EQ(FullPath(drives, "x:\\..\\A.TXT"), "x:\\..\\A.TXT");
  EXPECT_TRUE(drives.asked.empty());
}

TEST_F(FullPathTest, DriveRelativeNamesUseThatDrivesDirectory) {
  // The small "e" is raised before the lookup, so the result starts with the directory's own "E:".
  EXPECT_EQ(FullPath(drives, "e:QP.LOG"), "E:\\WORK\\QP.LOG");
  EXPECT_EQ(FullPath(drives, "D:LOGS\\QP.LOG"), "D:\\LOGS\\QP.LOG");
  // Nothing follows the colon, which leaves the directory with its added backslash.
  EXPECT_EQ(FullPath(drives, "E:"), "E:\\WORK\\");
  // One lookup for each name above, in order and in upper case.
  EXPECT_EQ(drives.asked, (std::vector<char>{'E', 'D', 'E'}));
}

TEST_F(FullPathTest, PlainNamesUseTheCurrentDrive) {
  EXPECT_EQ(FullPath(drives, "TALLIX1.ASC"), "C:\\HOME\\SYSOP\\BOARD\\TALLIX1.ASC");
  EXPECT_EQ(FullPath(drives, "..\\qp.log"), "C:\\HOME\\SYSOP\\BOARD\\..\\qp.log");
  // Only "C:" is taken from the current directory, because the name starts at the root.
  EXPECT_EQ(FullPath(drives, "\\QP\\QP.CFG"), "C:\\QP\\QP.CFG");
  EXPECT_EQ(FullPath(drives, ""), "C:\\HOME\\SYSOP\\BOARD\\");
}

TEST(FullPathRootTest, NoDoubleBackslashAtTheRoot) {
  DrivesOnlyFileSystem fs('D', {{'D', "D:\\"}});
  EXPECT_EQ(FullPath(fs, "AREAS.BBS"), "D:\\AREAS.BBS");
  // "D:\" is cut to "D:" before the name's own backslash follows.
  EXPECT_EQ(FullPath(fs, "\\AREAS.BBS"), "D:\\AREAS.BBS");
}

TEST(FullPathRootTest, ResultIsCutAt255) {
  DrivesOnlyFileSystem fs('C', {{'C', "C:\\" + std::string(200, 'D')}});
  // The directory has 203 characters, the backslash makes 204 and the name 304, so the last 49 are
  // cut.
  EXPECT_EQ(FullPath(fs, std::string(100, 'F')).size(), 255u);
}

}  // namespace
}  // namespace tallix
