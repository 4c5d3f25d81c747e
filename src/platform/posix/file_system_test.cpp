/*
 * Runs the POSIX file system on real host files and checks the DOS view it gives of them: names,
 * error numbers, line reading, buffered writing, renames, the protected file and the directory
 * lock. The fixture makes a scratch directory for a test and maps it as drive C; helpers write and
 * read it directly on the host, so a test can also play another program working beside the run.
 * Calls under test take DOS names, and their effect is checked by looking at the host directory
 * afterwards. The line rules are also run on the in-memory file system, so the two cannot drift
 * apart. Tests that need a second file system are skipped where /dev/shm is not one.
 */
#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/opened.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// A scratch directory mapped as drive C, with the working directory C:\board.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and not
  // a pointer to a literal. The board directory is made here because it is the working directory
  // that relative names start from.
  void SetUp() override {
    char pattern[] = "/tmp/tallix-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directory(root + "/board");
  }
  // remove_all deletes symbolic links themselves and does not follow them, so links a test made to
  // /dev/full or to other files leave their targets alone.
  void TearDown() override { fs::remove_all(root); }

  // Builds a separate object per call, with nothing protected and no lock held. The lock test
  // relies on this to have two runs side by side.
  [[nodiscard]] PosixFileSystem MakeFs() const {
    return PosixFileSystem("C=" + root, root + "/board");
  }

  // Writes past the file system under test, replacing what was there. The temporary stream is
  // closed at the end of its statement, so the bytes are in the file before the next call looks.
  // Missing parents are made on the way: "Mail/Out/file.msg" creates two directories.
  void Put(const std::string& relative, std::string_view content) const {
    const fs::path path = root + "/" + relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file; tests that care
  // about the difference also check the directory's entries.
  [[nodiscard]] std::string Get(const std::string& relative) const {
    std::ifstream in(root + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A new directory on another file system than the scratch one, empty when there is none.
  [[nodiscard]] std::string OtherFileSystemDirectory() const {
    struct stat here {};
    struct stat there {};
    // Two paths are on different file systems when their device numbers differ. Only then does a
    // host rename fail with EXDEV and a hard link become impossible, which is what the callers
    // want to provoke.
    if (stat(root.c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev) {
      return {};
    }
    char pattern[] = "/dev/shm/tallix-fs-XXXXXX";
    // The directory lies outside the scratch root, so TearDown does not reach it and the calling
    // test removes it.
    return mkdtemp(pattern) != nullptr ? pattern : std::string();
  }
  // Directory order is unspecified, so the names are sorted for comparison. The order is by byte
  // value: capitals come before small letters, as in "OTHER.ASC", "TALLIX1.ASC", "reports".
  [[nodiscard]] std::vector<std::string> Entries(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root + "/" + relative)) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root;
};

// Asks AtEnd before each line, so a line end at the very end of the file adds no empty line:
// "one\r\n" gives one line. The reader stays usable, and a test may call ReadOn and then read the
// rest with a second call.
std::vector<std::string> ReadAll(TextReader& reader, std::size_t capacity) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    lines.emplace_back(reader.ReadLine(capacity));
    EXPECT_EQ(reader.Error(), DosError::kOk);
  }
  EXPECT_EQ(reader.ReadLine(capacity), "");  // past the end: an empty line, no error
  EXPECT_EQ(reader.Error(), DosError::kOk);
  return lines;
}

// The current drive is the one whose root holds the working directory, and the longest root wins.
// With "D=/srv/bbs" and "/srv/bbs/x", the unmapped C is "/" and holds the path too, but D's root
// is longer, so the result is D:\x. In the last row a good entry with blanks around it still
// counts among malformed ones.
TEST(PosixDriveMapTest, CurrentDriveAndDirectory) {
  struct Case {
    const char* map;
    const char* cwd;
    char drive;
    const char* current;
  };
  const Case cases[] = {
      {"", "/home/sysop/board", 'C', "C:\\home\\sysop\\board"},
      {"", "/", 'C', "C:\\"},
      {"C=/srv/bbs;D=/srv", "/srv/bbs/board", 'C', "C:\\board"},
      {"D=/srv/bbs", "/srv/bbs/x", 'D', "D:\\x"},
      {"E=/srv;D=/srv", "/srv/a", 'D', "D:\\a"},  // a tie goes to the earlier letter
      {"A=/srv;E=/srv", "/srv/a", 'E', "E:\\a"},  // ... counting from C
      {"c=/srv/bbs/", "/srv/bbs/", 'C', "C:\\"},
      {"C=/srv/bbsx", "/srv/bbs", 'D', "D:\\srv\\bbs"},  // whole components only
      {" C=/srv/bbs ; junk;D=;=x", "/srv/bbs/Board", 'C', "C:\\Board"},
  };
  for (const Case& c : cases) {
    // The object hides the namespace alias of the same name, except in front of "::", where the
    // language looks up only namespaces and types. That is why tests can use fs.Erase and
    // fs::create_directory side by side.
    PosixFileSystem fs(c.map, c.cwd);
    EXPECT_EQ(fs.CurrentDrive(), c.drive) << c.map;
    EXPECT_EQ(fs.CurrentDirectory(c.drive), c.current) << c.map;
  }
  PosixFileSystem fs("C=/srv/bbs;d=/mnt/cd", "/srv/bbs/board");
  EXPECT_EQ(fs.CurrentDirectory('d'), "D:\\");
  // Letters that are not the current drive stand at their root directory, whether they are mapped,
  // as D is here, or not, as Q.
  EXPECT_EQ(fs.CurrentDirectory('Q'), "Q:\\");
  EXPECT_EQ(fs.DriveRoot('D'), "/mnt/cd");
  EXPECT_EQ(fs.DriveRoot('Q'), "/");
}

TEST_F(PosixFileSystemTest, NamesMapOntoTheDrivesHostDirectories) {
  PosixFileSystem fs("C=" + root + ";E=" + root + "/other", root + "/board");
  EXPECT_EQ(fs.HostPath("QP.CFG"), root + "/board/QP.CFG");
  EXPECT_EQ(fs.HostPath("\\QP\\QP.LOG"), root + "/QP/QP.LOG");
  // A drive letter without a separator after it is relative to that drive's current directory, so
  // this lands in board and not in the root.
  EXPECT_EQ(fs.HostPath("C:REPORTS/X.RPT"), root + "/board/REPORTS/X.RPT");
  // ".." is resolved on the text of the name: A, B, back to A, then C gives A/C, although none of
  // these directories exist on the host.
  EXPECT_EQ(fs.HostPath("C:\\A/B\\..\\C"), root + "/A/C");
  // From \board the first ".." reaches the drive's root and the two further ones stay there. A
  // name therefore cannot climb above the host directory its drive is mapped to.
  EXPECT_EQ(fs.HostPath("..\\..\\..\\X"), root + "/X");
  EXPECT_EQ(fs.HostPath("D:X"), "/X");
  EXPECT_EQ(fs.HostPath("E:X"), root + "/other/X");
}

TEST_F(PosixFileSystemTest, HostDirectoriesGetTheirDosNames) {
  PosixFileSystem fs("C=" + root + ";E=" + root + "/other", root + "/board");
  // The directory does not exist; the DOS name is worked out from the path alone.
  EXPECT_EQ(fs.DosPath(root + "/util"), "C:\\util");
  EXPECT_EQ(fs.DosPath(root + "/other/bin/"), "E:\\bin");  // the longest root holds it
  EXPECT_EQ(fs.DosPath(root), "C:\\");
  EXPECT_EQ(fs.DosPath("bin"), "C:\\board\\bin");     // relative to the working directory
  EXPECT_EQ(fs.DosPath("/usr/bin"), "D:\\usr\\bin");  // D is still the host root
  EXPECT_EQ(fs.DosPath(""), std::nullopt);
}

TEST_F(PosixFileSystemTest, ReadHeadGivesTheFirstBytesAsTheyStand) {
  // The length is given because the text holds a NUL, where a plain literal would end. Nine bytes
  // run from "a" to "e"; the "f" is left out.
  Put("board/1.msg", std::string("ab\x1a\r\ncd\0ef", 9));
  PosixFileSystem fs = MakeFs();
  const FileHead eight = fs.ReadHead("1.MSG", 8);
  EXPECT_EQ(eight.error, DosError::kOk);
  // Neither the Ctrl-Z nor the line end nor the NUL stops the read. This is the raw head of the
  // file, not text under the line rules.
  EXPECT_EQ(eight.bytes, std::string("ab\x1a\r\ncd\0", 8));
  // Asking for more than the file holds is no error; the size of the result tells how much there
  // was.
  const FileHead all = fs.ReadHead("1.MSG", 100);
  EXPECT_EQ(all.error, DosError::kOk);
  EXPECT_EQ(all.bytes.size(), 9u);
  const FileHead missing = fs.ReadHead("2.MSG", 8);
  EXPECT_EQ(missing.error, DosError::kFileNotFound);
  EXPECT_EQ(missing.bytes, "");
  EXPECT_EQ(fs.ReadHead("\\NONE\\1.MSG", 8).error, DosError::kPathNotFound);
  // Only a regular file is read: a directory or a pipe is no file to read, and a pipe
  // without a writer is never waited on.
  EXPECT_EQ(fs.ReadHead("\\BOARD", 8).error, DosError::kFileNotFound);
  ASSERT_EQ(mkfifo((root + "/board/3.msg").c_str(), 0600), 0);
  EXPECT_EQ(fs.ReadHead("3.MSG", 8).error, DosError::kFileNotFound);
  Put("board/4.msg", "secret");
  fs::permissions(root + "/board/4.msg", fs::perms::none);
  // Root may read a file whatever its permission bits say, so the refusal can only be checked for
  // an ordinary user.
  if (geteuid() != 0) {
    EXPECT_EQ(fs.ReadHead("4.MSG", 8).error, DosError::kAccessDenied);
  }
}

TEST_F(PosixFileSystemTest, ExistingNamesAreFoundInAnyCase) {
  Put("board/qp.cfg", "ZONE 1\r\n");
  Put("Mail/Out/file.msg", "");
  // The two names differ only in case, so the scratch directory has to be on a case-sensitive file
  // system.
  Put("board/Readme", "");
  Put("board/README", "");
  PosixFileSystem fs = MakeFs();
  EXPECT_EQ(fs.HostPath("QP.CFG"), root + "/board/qp.cfg");
  EXPECT_EQ(fs.HostPath("\\MAIL\\OUT\\FILE.MSG"), root + "/Mail/Out/file.msg");
  EXPECT_EQ(fs.HostPath("\\MAIL\\NEW.MSG"), root + "/Mail/NEW.MSG");  // new names as spelled
  EXPECT_EQ(fs.HostPath("Readme"), root + "/board/Readme");           // the exact one first
  // Neither file is spelled this way and both match without regard to case. README is the one
  // expected, which comes first in byte order, so the choice does not hang on the order the host
  // lists them in.
  EXPECT_EQ(fs.HostPath("readme"), root + "/board/README");
  auto [reader, error] = fs.OpenRead("c:\\BOARD\\Qp.Cfg");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(error, DosError::kOk);
  EXPECT_EQ(reader->ReadLine(80), "ZONE 1");
  EXPECT_TRUE(fs.FileExists("QP.CFG"));
  EXPECT_FALSE(fs.FileExists("\\MAIL"));  // a directory is not a file
  EXPECT_FALSE(fs.FileExists("NOFILE"));
}

TEST_F(PosixFileSystemTest, FailuresGiveDosNumbers) {
  Put("board/QP.CFG", "x");
  fs::create_directory(root + "/board/REPORTS");
  PosixFileSystem fs = MakeFs();
  struct Case {
    const char* name;
    uint16_t read;
    uint16_t create;
    uint16_t append;
    uint16_t erase;
  };
  // The numbers are read, create, append and erase, with 0 for success. A missing file gives 2 and
  // a missing directory 3, also when a file stands where the directory should be. Append to a
  // missing file is an error and does not create it.
  const Case cases[] = {
      {"MISSING.TXT", 2, 0, 2, 2}, {"\\NODIR\\X.TXT", 3, 3, 3, 3},
      {"QP.CFG\\X", 3, 3, 3, 3},  // a file where a directory should be
      {"reports", 5, 5, 5, 5},    // a directory where a file should be
      {"C:\\", 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    // 99 is none of the expected numbers, so a call that left the error unset would show, also
    // where success is expected.
    DosError error = static_cast<DosError>(99);
    EXPECT_EQ(Take(fs.OpenRead(c.name), error) != nullptr, c.read == 0) << c.name;
    EXPECT_EQ(DosNumber(error), c.read) << c.name;
    EXPECT_EQ(Take(fs.Create(c.name), error) != nullptr, c.create == 0) << c.name;
    EXPECT_EQ(DosNumber(error), c.create) << c.name;
    // Without this the file just created for MISSING.TXT would still be there, and the append and
    // erase below would succeed instead of giving 2.
    if (c.create == 0) (void)fs.Erase(c.name);
    EXPECT_EQ(Take(fs.Append(c.name), error) != nullptr, c.append == 0) << c.name;
    EXPECT_EQ(DosNumber(error), c.append) << c.name;
    EXPECT_EQ(DosNumber(fs.Erase(c.name)), c.erase) << c.name;
  }
}

TEST(DosErrorFromErrnoTest, HostErrorsMapOntoDosNumbers) {
  struct Case {
    int error;
    IoStep step;
    uint16_t expected;
  };
  // The step matters for the errors without a number of their own: EIO is 100 when reading and 101
  // when writing, and EAGAIN is 100 for a read but 150 for an open.
  const Case cases[] = {
      {ENOENT, IoStep::kOpen, 2},         {ENOTDIR, IoStep::kOpen, 3},
      {EMFILE, IoStep::kOpen, 4},         {ENFILE, IoStep::kOpen, 4},
      {EACCES, IoStep::kOpen, 5},         {EROFS, IoStep::kOpen, 5},
      {EISDIR, IoStep::kOpen, 5},         {EIO, IoStep::kRead, 100},
      {EIO, IoStep::kWrite, 101},         {ENOSPC, IoStep::kWrite, 101},
      {EDQUOT, IoStep::kWrite, 101},      {EFBIG, IoStep::kWrite, 101},
      {EAGAIN, IoStep::kRead, 100},       {EAGAIN, IoStep::kOpen, 150},
      {ENAMETOOLONG, IoStep::kOpen, 151}, {ELOOP, IoStep::kOpen, 152},
      {EBADF, IoStep::kWrite, 103},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosNumber(DosErrorFromErrno(c.error, c.step)), c.expected) << c.error;
  }
}

TEST_F(PosixFileSystemTest, CreateReplacesTheFileInAnyCase) {
  Put("board/tallix1.asc", "old");
  Put("board/Tallix1.Asc", "older");
  Put("board/OTHER.ASC", "kept");
  fs::create_directory(root + "/board/reports");
  PosixFileSystem fs = MakeFs();
  auto [writer, error] = fs.Create("TALLIX1.ASC");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->WriteLine("new"), DosError::kOk);
  EXPECT_EQ(writer->Close(), DosError::kOk);
  // Both older spellings are gone and one file bears the name as the caller spelled it. To DOS
  // they were one file, so leaving either behind would make later lookups ambiguous.
  EXPECT_EQ(Entries("board"), (std::vector<std::string>{"OTHER.ASC", "TALLIX1.ASC", "reports"}));
  EXPECT_EQ(Get("board/TALLIX1.ASC"), "new\r\n");
  EXPECT_EQ(Take(fs.Create("REPORTS"), error), nullptr);  // a directory of that name stays
  EXPECT_EQ(DosNumber(error), 5);
}

TEST_F(PosixFileSystemTest, EveryCreateSeesTheSpellingsMadeSinceTheLastOne) {
  Put("board/REPORT.TXT", "old");
  Put("board/NOTES.TXT", "notes");
  // A directory left alone for a while has its names kept from one create to the next.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  PosixFileSystem fs = MakeFs();
  DosError error = static_cast<DosError>(99);
  // A failed ASSERT returns from the lambda only, not from the test, which goes on with the next
  // step.
  const auto create = [&](std::string_view name) {
    auto writer = Take(fs.Create(name), error);
    ASSERT_NE(writer, nullptr) << name;
    EXPECT_EQ(writer->Close(), DosError::kOk);
  };
  create("REPORT.TXT");
  Put("board/report.txt", "made by another program");
  // The names of board may still be remembered from the first create. If the change in the
  // directory's times went unnoticed, report.txt would survive and the entries would show two
  // spellings.
  create("REPORT.TXT");
  EXPECT_EQ(Entries("board"), (std::vector<std::string>{"NOTES.TXT", "REPORT.TXT"}));
  // The program's own changes: a new file, an erased one.
  create("NEW.TXT");
  // Must replace the NEW.TXT this same object made a moment ago, so remembered names have to be
  // dropped after its own creates as well as after changes from outside.
  create("new.txt");
  EXPECT_EQ(fs.Erase("NOTES.TXT"), DosError::kOk);
  // Erase followed by a new spelling from outside: the create below has to find notes.txt, not the
  // NOTES.TXT it has just erased.
  Put("board/notes.txt", "again");
  create("NOTES.TXT");
  EXPECT_EQ(Entries("board"), (std::vector<std::string>{"NOTES.TXT", "REPORT.TXT", "new.txt"}));
}

TEST_F(PosixFileSystemTest, WriterEndsLinesWithCrLf) {
  PosixFileSystem fs = MakeFs();
  auto [writer, error] = fs.Create("OUT.TXT");
  ASSERT_NE(writer, nullptr);
  const std::string long_line(100000, 'L');  // longer than the buffer
  std::string expected;
  for (const std::string& line :
       {std::string("\xDA\xC4\xBF"), std::string(), long_line, std::string("last")}) {
    EXPECT_EQ(writer->WriteLine(line), DosError::kOk);
    expected += line + "\r\n";
  }
  for (int i = 0; i < 5000; ++i) {  // several buffers full
    const std::string line = "line " + std::to_string(i);
    EXPECT_EQ(writer->WriteLine(line), DosError::kOk);
    expected += line + "\r\n";
  }
  EXPECT_EQ(writer->Close(), DosError::kOk);
  EXPECT_EQ(Get("board/OUT.TXT"), expected);
  // A closed writer answers with number 103 to a second Close and to a late line, and the file
  // keeps what it had.
  EXPECT_EQ(writer->Close(), DosError::kFileNotOpen);
  EXPECT_EQ(writer->WriteLine("late"), DosError::kFileNotOpen);
}

// A reader stops at the first Ctrl-Z, so text added behind one would never be read. In B.LOG the
// new line starts at offset 302, after 300 x's and the line end, and both marks are gone.
TEST_F(PosixFileSystemTest, AppendWritesInFrontOfAnEndOfTextMark) {
  Put("board/A.LOG", "one\r\n");
  Put("board/B.LOG", std::string(300, 'x') + "\r\n\x1A\x1A");
  PosixFileSystem fs = MakeFs();
  for (const char* name : {"a.log", "B.LOG"}) {
    auto [writer, error] = fs.Append(name);
    ASSERT_NE(writer, nullptr) << name;
    EXPECT_EQ(writer->WriteLine("two"), DosError::kOk);
    EXPECT_EQ(writer->Close(), DosError::kOk);
  }
  EXPECT_EQ(Get("board/A.LOG"), "one\r\ntwo\r\n");
  EXPECT_EQ(Get("board/B.LOG"), std::string(300, 'x') + "\r\ntwo\r\n");
}

TEST_F(PosixFileSystemTest, AppendedPiecesOfEverySizeArriveInOrder) {
  // The writer sends whole aligned pieces and keeps the rest: pieces below, at and above its
  // buffer, behind a file of odd length, must come out exactly as given.
  const std::string start(1000003, 's');
  Put("board/MONTH.LOG", start);
  PosixFileSystem fs = MakeFs();
  auto [writer, error] = fs.Append("MONTH.LOG");
  ASSERT_NE(writer, nullptr);
  std::string expected = start;
  int piece = 0;
  // The sizes sit at and one byte below 64 KiB and 128 KiB, with odd ones between them to shift
  // the alignment. Each piece has its own letter, "a" to "i", so a lost, doubled or swapped piece
  // shows in the comparison.
  for (const std::size_t size : {1, 31867, 65536, 98304, 131071, 131072, 300001, 7, 65535}) {
    const std::string text(size, static_cast<char>('a' + piece++));
    EXPECT_EQ(writer->WriteText(text), DosError::kOk) << size;
    expected += text;
  }
  EXPECT_EQ(writer->Close(), DosError::kOk);
  EXPECT_EQ(Get("board/MONTH.LOG"), expected);
}

TEST_F(PosixFileSystemTest, WriteToAFullDeviceFailsWith101) {
  // /dev/full opens normally and refuses each write with ENOSPC. Create has to write through the
  // link; replacing it with a plain file would make the writes succeed.
  ASSERT_EQ(symlink("/dev/full", (root + "/board/FULL.TXT").c_str()), 0);
  PosixFileSystem fs = MakeFs();
  auto [short_file, error] = fs.Create("FULL.TXT");
  ASSERT_NE(short_file, nullptr);
  EXPECT_EQ(short_file->WriteLine("fits in the buffer"), DosError::kOk);
  // The line was accepted into the buffer, so the failure comes out only when Close sends it. A
  // caller that ignores the result of Close would take the file for complete.
  EXPECT_EQ(short_file->Close(), DosError::kWriteError);

  auto long_file = Take(fs.Create("FULL.TXT"), error);
  ASSERT_NE(long_file, nullptr);
  DosError result = DosError::kOk;
  int lines = 0;
  // The count ends the loop if the error never comes. At 72 bytes a line that is 7.2 million
  // bytes, far more than a buffer holds back.
  while (result == DosError::kOk && lines < 100000) {
    result = long_file->WriteLine(std::string(70, 'w'));
    ++lines;
  }
  EXPECT_EQ(result, DosError::kWriteError);
  // The failure sticks: later lines and Close report it again, so a caller may check once at the
  // end.
  EXPECT_EQ(long_file->WriteLine("again"), DosError::kWriteError);
  EXPECT_EQ(long_file->Close(), DosError::kWriteError);
}

TEST_F(PosixFileSystemTest, RenameNeverOverwrites) {
  Put("board/A.TXT", "a");
  Put("board/b.txt", "b");
  Put("board/c.txt", "c");
  fs::create_directory(root + "/archive");
  PosixFileSystem fs = MakeFs();
  EXPECT_EQ(fs.Rename("A.TXT", "B.TXT"), DosError::kAccessDenied);  // b.txt is B.TXT
  EXPECT_EQ(Get("board/A.TXT"), "a");
  EXPECT_EQ(Get("board/b.txt"), "b");
  EXPECT_EQ(fs.Rename("MISSING", "X"), DosError::kFileNotFound);
  EXPECT_EQ(fs.Rename("A.TXT", "\\NODIR\\A.TXT"), DosError::kPathNotFound);

  // The directory is found as archive in spite of the capitals, while the new file name is taken
  // as given.
  EXPECT_EQ(fs.Rename("a.txt", "\\ARCHIVE\\A.OLD"), DosError::kOk);
  EXPECT_EQ(Entries("archive"), (std::vector<std::string>{"A.OLD"}));
  EXPECT_EQ(Get("archive/A.OLD"), "a");
  EXPECT_FALSE(fs.FileExists("A.TXT"));

  EXPECT_EQ(fs.Rename("c.txt", "C.TXT"), DosError::kOk);  // a change of spelling of the file itself
  EXPECT_EQ(Entries("board"), (std::vector<std::string>{"C.TXT", "b.txt"}));
}

// Every name that reaches the protected log (its own in another case, a symbolic link, a hard
// link, a link in another directory) is refused for every way of writing; the log stays whole
// and can still be read and renamed away, and the guard goes with it.
TEST_F(PosixFileSystemTest, NoOutputReachesTheProtectedFile) {
  Put("board/QP.LOG", "log\r\n");
  Put("board/OTHER.TXT", "other\r\n");
  fs::create_symlink("QP.LOG", root + "/board/SYM.RPT");
  // A hard link carries no hint of the log in its name or type. Only comparing device and inode
  // finds it, which is how the protection knows its file.
  fs::create_hard_link(root + "/board/QP.LOG", root + "/board/HARD.RPT");
  fs::create_directory(root + "/logs");
  fs::create_symlink("../board/QP.LOG", root + "/logs/FAR.RPT");
  fs::create_symlink("OTHER.TXT", root + "/board/ELSEWHERE.RPT");
  PosixFileSystem fs = MakeFs();
  fs.ProtectFile("qp.log");

  for (const char* name :
       {"QP.LOG", "qp.log", "SYM.RPT", "sym.rpt", "HARD.RPT", "\\LOGS\\FAR.RPT"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs.IsProtected(name));
    DosError error = DosError::kOk;
    EXPECT_EQ(Take(fs.Create(name), error), nullptr);
    EXPECT_EQ(error, DosError::kAccessDenied);
    // Reset so that the refusal left over from Create cannot pass for one from Append.
    error = DosError::kOk;
    EXPECT_EQ(Take(fs.Append(name), error), nullptr);
    EXPECT_EQ(error, DosError::kAccessDenied);
    EXPECT_EQ(fs.Erase(name), DosError::kAccessDenied);
    EXPECT_EQ(fs.Rename("OTHER.TXT", name), DosError::kAccessDenied);
  }
  // A new file whose other spelling is the log would replace it.
  fs::create_symlink("QP.LOG", root + "/board/tallix1.asc");
  DosError error = DosError::kOk;
  EXPECT_EQ(Take(fs.Create("TALLIX1.ASC"), error), nullptr);
  EXPECT_EQ(error, DosError::kAccessDenied);
  EXPECT_TRUE(fs.IsProtected("TALLIX1.ASC"));
  EXPECT_EQ(Get("board/QP.LOG"), "log\r\n");

  // A link that leads elsewhere is followed as before.
  EXPECT_FALSE(fs.IsProtected("ELSEWHERE.RPT"));
  auto elsewhere = Take(fs.Create("ELSEWHERE.RPT"), error);
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(elsewhere->WriteLine("new"), DosError::kOk);
  EXPECT_EQ(elsewhere->Close(), DosError::kOk);
  EXPECT_EQ(Get("board/OTHER.TXT"), "new\r\n");

  auto log = Take(fs.OpenRead("SYM.RPT"), error);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->ReadLine(80), "log");
  // The guard is tied to the file and not to its name: QP.BAK and the hard link stay protected,
  // while QP.LOG is free again and can be created as a new file without touching the old text.
  EXPECT_EQ(fs.Rename("QP.LOG", "QP.BAK"), DosError::kOk);
  EXPECT_TRUE(fs.IsProtected("QP.BAK"));
  EXPECT_TRUE(fs.IsProtected("HARD.RPT"));
  EXPECT_FALSE(fs.IsProtected("QP.LOG"));
  auto month = Take(fs.Create("QP.LOG"), error);
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->Close(), DosError::kOk);
  EXPECT_EQ(Get("board/QP.BAK"), "log\r\n");
}

TEST_F(PosixFileSystemTest, RenameMovesAcrossFileSystems) {
  const std::string other = OtherFileSystemDirectory();
  if (other.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  std::string content;
  // The text is 1,188,890 bytes, more than four read blocks of 256 KiB, so a copy that stopped
  // after its first piece would be noticed.
  for (int i = 0; i < 100000; ++i) content += "line " + std::to_string(i) + "\r\n";
  Put("board/QP.LOG", content);
  std::ofstream(other + "/TAKEN.LOG") << "taken";
  PosixFileSystem fs("C=" + root + ";D=" + other, root + "/board");

  fs.ProtectFile("QP.LOG");
  // taken.log matches TAKEN.LOG, so the rule against overwriting also holds across file systems.
  // The refusal leaves the source in place for the next rename.
  EXPECT_EQ(fs.Rename("QP.LOG", "D:\\taken.log"), DosError::kAccessDenied);
  EXPECT_EQ(fs.Rename("QP.LOG", "D:\\QP.BAK"), DosError::kOk);
  // A copy on another file system has a new device and inode, so the protection has to be moved
  // over to it explicitly.
  EXPECT_TRUE(fs.IsProtected("D:\\QP.BAK"));  // the moved copy is the log now
  EXPECT_FALSE(fs.FileExists("C:QP.LOG"));
  std::ifstream moved(other + "/QP.BAK", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), content);
  fs::remove_all(other);
}

TEST_F(PosixFileSystemTest, ListMatchesWildcardsOnEveryKindOfName) {
  for (const char* name : {"a.msg", "B.MSG", "c.txt", "noext", "sub/d.msg"}) {
    Put(std::string("board/") + name, "");
  }
  fs::create_directory(root + "/board/dir.msg");
  PosixFileSystem fs = MakeFs();
  EXPECT_EQ(fs.List("*.MSG"), (std::vector<std::string>{"B.MSG", "a.msg", "dir.msg"}));
  EXPECT_EQ(fs.List("C:\\BOARD\\?.TXT"), (std::vector<std::string>{"c.txt"}));
  // "*.*" also matches names without a dot, as in DOS, and takes in directories. "." and ".." are
  // left out, and d.msg is not listed because the search does not go below the directory named.
  EXPECT_EQ(fs.List("*.*"),
            (std::vector<std::string>{"B.MSG", "a.msg", "c.txt", "dir.msg", "noext", "sub"}));
  EXPECT_EQ(fs.List("SUB\\*.MSG"), (std::vector<std::string>{"d.msg"}));
  EXPECT_TRUE(fs.List("\\NODIR\\*.*").empty());
}

// The line rules, on the host reader and on the in-memory one cut into blocks of any size.
TEST_F(PosixFileSystemTest, LineRulesAreTheSameForTheHostAndTheFake) {
  struct Case {
    std::string content;
    std::size_t capacity;
    std::vector<std::string> lines;
  };
  // Bytes beyond the capacity are dropped up to the line end and not given as a further line: with
  // capacity 3, "abcdef" gives "abc" and the next line is "ghi". Capacity 0 still consumes the
  // line and gives it empty; otherwise reading would not get past it.
  const Case cases[] = {
      {"one\r\ntwo\r\n", 80, {"one", "two"}},
      {"one\ntwo\n", 80, {"one", "two"}},
      {"one\rtwo\n", 80, {"one\rtwo"}},  // a lone CR belongs to the line
      {"one\r\r\n", 80, {"one\r"}},
      {"one\r", 80, {"one\r"}},
      {"one\r\ntwo", 80, {"one", "two"}},  // no line end after the last line
      {"one\ntwo\x1A"
       "three\n",
       80,
       {"one", "two"}},
      {"one\r\n\x1A\r\n", 80, {"one"}},
      {"\x1A"
       "one\n",
       80,
       {}},
      {"", 80, {}},
      {"\n\r\n\n", 80, {"", "", ""}},
      {std::string(100, 'x') + "\r\nnext\r\n", 80, {std::string(80, 'x'), "next"}},
      {std::string(79, 'x') + "\r\n", 80, {std::string(79, 'x')}},
      {std::string(80, 'x') + "\r\n", 80, {std::string(80, 'x')}},
      {std::string(81, 'x') + "\r\n", 80, {std::string(80, 'x')}},
      {"abcdef\r\nghi", 3, {"abc", "ghi"}},
      {"ab\r\n", 0, {""}},
  };
  PosixFileSystem host = MakeFs();
  for (const Case& c : cases) {
    Put("board/CASE.TXT", c.content);
    auto [reader, error] = host.OpenRead("CASE.TXT");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ReadAll(*reader, c.capacity), c.lines) << testing::PrintToString(c.content);
    // Size is the length of the whole file, including whatever follows a Ctrl-Z that ended the
    // text earlier.
    EXPECT_EQ(reader->Size(), static_cast<int64_t>(c.content.size()));

    // Blocks of one byte part each CR from its LF, and the other sizes move the cuts to other
    // places. The lines must not depend on where a block ends.
    for (const std::size_t block : {0, 1, 2, 3, 5}) {
      FakeFileSystem fake;
      fake.AddFile("CASE.TXT", c.content);
      fake.SetReadBlockSize(block);
      auto fake_reader = Take(fake.OpenRead("CASE.TXT"), error);
      ASSERT_NE(fake_reader, nullptr);
      EXPECT_EQ(ReadAll(*fake_reader, c.capacity), c.lines)
          << testing::PrintToString(c.content) << " in blocks of " << block;
    }
  }
}

TEST_F(PosixFileSystemTest, LinesCrossingTheReadBlock) {
  constexpr std::size_t kBlock = kReadBlockSize;
  // With blocks of 262144 bytes: the p's fill offsets 0 to 262139, the LF is at 262140, "ab" at
  // 262141 and 262142, the CR at 262143, and its LF at 262144 opens the second block.
  const std::string first(kBlock - 4, 'p');  // its LF is the block's 4th last byte
  const std::string huge(3 * kBlock, 'z');   // spans several blocks
  // "ab" has its CR in the first block and its LF in the second.
  Put("board/BIG.LOG", first + "\nab\r\n" + huge + "\r\ntail\rx\r\n");
  PosixFileSystem fs = MakeFs();
  auto [reader, error] = fs.OpenRead("BIG.LOG");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ReadLine(80), std::string(80, 'p'));
  // The position counts the bytes consumed and not the 80 returned: 262140 p's and the LF make
  // 262141.
  EXPECT_EQ(reader->Position(), static_cast<int64_t>(first.size() + 1));
  EXPECT_EQ(reader->ReadLine(80), "ab");
  EXPECT_EQ(reader->ReadLine(80), std::string(80, 'z'));
  EXPECT_EQ(reader->ReadLine(80), "tail\rx");
  EXPECT_TRUE(reader->AtEnd());
  EXPECT_EQ(reader->Position(), reader->Size());
}

// What is written to the log after the reading began is read too, as a plain read would.
TEST_F(PosixFileSystemTest, TextWrittenWhileReadingIsReadToo) {
  Put("board/QP.LOG", "one\r\n");
  PosixFileSystem fs = MakeFs();
  auto [reader, error] = fs.OpenRead("QP.LOG");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ReadLine(80), "one");
  // The file had five bytes when it was opened. The size seen then must not be taken as the end of
  // the text.
  std::ofstream(root + "/board/QP.LOG", std::ios::binary | std::ios::app) << "two\r\nthree\r\n";
  EXPECT_EQ(ReadAll(*reader, 80), (std::vector<std::string>{"two", "three"}));
}

// The tosser appends while the split reads: after the end, the reader takes up what came since.
// A Ctrl-Z ends the text for good.
TEST_F(PosixFileSystemTest, ReadingOnAfterTheEndTakesUpAppendedLines) {
  Put("board/QP.LOG", "one\r\n");
  Put("board/MARKED.LOG", "one\r\n\x1a");
  PosixFileSystem fs = MakeFs();
  auto [reader, error] = fs.OpenRead("QP.LOG");
  auto marked = Take(fs.OpenRead("MARKED.LOG"), error);
  ASSERT_TRUE(reader && marked);
  EXPECT_EQ(ReadAll(*reader, 80), (std::vector<std::string>{"one"}));
  EXPECT_EQ(ReadAll(*marked, 80), (std::vector<std::string>{"one"}));
  EXPECT_FALSE(reader->ReadOn());
  std::ofstream(root + "/board/QP.LOG", std::ios::binary | std::ios::app) << "two\r\n";
  std::ofstream(root + "/board/MARKED.LOG", std::ios::binary | std::ios::app) << "two\r\n";
  // A true result means there is more to read and AtEnd is false again, so ReadAll can simply be
  // run once more.
  EXPECT_TRUE(reader->ReadOn());
  EXPECT_EQ(ReadAll(*reader, 80), (std::vector<std::string>{"two"}));
  EXPECT_FALSE(reader->ReadOn());
  // This file has grown by five bytes too, but they stand behind the Ctrl-Z, which still ends the
  // text.
  EXPECT_FALSE(marked->ReadOn());
}

// Followed as it grows, the file gives whole lines: a last line still being written waits for
// its end, and is given as it stands only once the file has stopped growing.
TEST_F(PosixFileSystemTest, AFollowedFileHoldsBackALineStillBeingWritten) {
  Put("board/QP.LOG", "one\r\ntw");
  PosixFileSystem fs = MakeFs();
  auto [reader, error] = fs.OpenRead("QP.LOG");
  ASSERT_NE(reader, nullptr);
  reader->FollowGrowth();
  // "tw" has no line end yet, so the reader reports its end without giving it.
  EXPECT_EQ(ReadAll(*reader, 80), (std::vector<std::string>{"one"}));
  std::ofstream(root + "/board/QP.LOG", std::ios::binary | std::ios::app) << "o\r\nthr";
  // The new bytes complete the held line to "two" and leave "thr" as the next one held back.
  EXPECT_TRUE(reader->ReadOn());
  EXPECT_EQ(ReadAll(*reader, 80), (std::vector<std::string>{"two"}));
  EXPECT_TRUE(reader->ReadOn());  // nothing more came: the unended line is the last
  EXPECT_EQ(ReadAll(*reader, 80), (std::vector<std::string>{"thr"}));
  EXPECT_FALSE(reader->ReadOn());
}

// The split's two steps: the backup is a second name of the log, or a copy that is whole
// before it has the name; the last month takes the log's place in one rename, under the log's
// own spelling, on the same or another file system.
TEST_F(PosixFileSystemTest, BackupAndReplaceNeverLeaveTheLogsNameEmpty) {
  // Both names compared below lie in one directory, so equal inode numbers mean that they are one
  // file and no copy was made.
  const auto inode = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  Put("board/qp.log", "old\r\n");
  Put("board/QP-0393.LOG", "new\r\n");
  PosixFileSystem fs = MakeFs();
  fs.ProtectFile("QP.LOG");
  EXPECT_EQ(fs.LinkOrCopy("QP.LOG", "QP.BAK"), DosError::kOk);
  EXPECT_EQ(inode(root + "/board/QP.BAK"), inode(root + "/board/qp.log"));
  EXPECT_EQ(fs.LinkOrCopy("QP.LOG", "qp.bak"), DosError::kAccessDenied);  // taken
  EXPECT_EQ(fs.ReplaceFile("QP.BAK", "QP-0393.LOG"),
            DosError::kAccessDenied);  // the log is no source
  // The protected log may be the target here, although Create, Append, Erase and Rename refuse it.
  // The new text takes over the spelling qp.log, and the source name is gone afterwards.
  EXPECT_EQ(fs.ReplaceFile("QP-0393.LOG", "QP.LOG"), DosError::kOk);
  EXPECT_EQ(Entries("board"), (std::vector<std::string>{"QP.BAK", "qp.log"}));
  EXPECT_EQ(Get("board/qp.log"), "new\r\n");
  EXPECT_EQ(Get("board/QP.BAK"), "old\r\n");

  const std::string other = OtherFileSystemDirectory();
  if (other.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  std::ofstream(other + "/Qp.Log", std::ios::binary) << "old there\r\n";
  Put("board/QP-0493.LOG", "new there\r\n");
  PosixFileSystem across("C=" + root + ";D=" + other, root + "/board");
  // A taken name is refused by LinkOrCopy, so the old backup has to go first. This object protects
  // nothing, so the erase is allowed.
  EXPECT_EQ(across.Erase("QP.BAK"), DosError::kOk);
  // A hard link cannot cross file systems, so this takes the copying path.
  EXPECT_EQ(across.LinkOrCopy("D:\\QP.LOG", "QP.BAK"), DosError::kOk);
  EXPECT_EQ(Get("board/QP.BAK"), "old there\r\n");
  EXPECT_EQ(across.ReplaceFile("QP-0493.LOG", "D:\\QP.LOG"), DosError::kOk);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(other)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, (std::vector<std::string>{"Qp.Log"}));  // no copy left under another name
  std::ifstream replaced(other + "/Qp.Log", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(replaced), {}), "new there\r\n");
  EXPECT_FALSE(across.FileExists("QP-0493.LOG"));
  EXPECT_EQ(Entries("board"), (std::vector<std::string>{"QP.BAK", "qp.log"}));
  fs::remove_all(other);
}

TEST_F(PosixFileSystemTest, CreateNewNeverTakesANameThatIsThere) {
  Put("board/2.msg", "the tosser's");
  fs::create_directory(root + "/board/3.MSG");
  // The pipe has no reader, and opening it for writing would wait for one. The name has to be
  // refused without such a wait.
  ASSERT_EQ(mkfifo((root + "/board/5.MSG").c_str(), 0600), 0);
  PosixFileSystem fs = MakeFs();
  DosError error = DosError::kOk;
  for (const char* taken : {"2.MSG", "3.MSG", "5.MSG"}) {
    EXPECT_EQ(Take(fs.CreateNew(taken), error), nullptr) << taken;
    // A taken name has an error of its own here, so a caller can tell it from a refused permission
    // and try the next number.
    EXPECT_EQ(error, DosError::kFileExists) << taken;
  }
  auto created = Take(fs.CreateNew("4.MSG"), error);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->WriteText("mine"), DosError::kOk);
  EXPECT_EQ(created->Close(), DosError::kOk);
  EXPECT_EQ(Get("board/4.MSG"), "mine");
  EXPECT_EQ(Get("board/2.msg"), "the tosser's");
  EXPECT_EQ(Take(fs.CreateNew("\\NONE\\6.MSG"), error), nullptr);
  EXPECT_EQ(error, DosError::kPathNotFound);
  EXPECT_TRUE(fs.IsRegularFile("4.msg"));
  EXPECT_FALSE(fs.IsRegularFile("3.MSG"));
  EXPECT_FALSE(fs.IsRegularFile("5.MSG"));
  EXPECT_FALSE(fs.IsRegularFile("7.MSG"));
}

// One run at a time: the lock is the directory's, so it stays whatever the split renames, and it
// goes with the run that held it.
TEST_F(PosixFileSystemTest, OneRunAtATimeHoldsTheBoardsLock) {
  Put("board/QP.LOG", "log\r\n");
  // Held by pointer so that the test can destroy it midway; that closes the descriptor holding the
  // lock, as the end of a run would.
  auto first = std::make_unique<PosixFileSystem>("C=" + root, root + "/board");
  PosixFileSystem second = MakeFs();
  EXPECT_EQ(first->LockDirectoryOf("QP.LOG"), DosError::kOk);
  // Both objects live in one process, so the lock has to belong to the open descriptor. One owned
  // by the process would let the second object in.
  EXPECT_EQ(second.LockDirectoryOf("C:\\BOARD\\qp.log"), DosError::kAccessDenied);
  EXPECT_EQ(first->Rename("QP.LOG", "QP.BAK"), DosError::kOk);
  // QP.LOG no longer exists at this point; the name serves only to find its directory.
  EXPECT_EQ(second.LockDirectoryOf("QP.LOG"), DosError::kAccessDenied);
  first.reset();
  EXPECT_EQ(second.LockDirectoryOf("QP.LOG"), DosError::kOk);
}

// A pipe is read under the same line rules as a file.
TEST_F(PosixFileSystemTest, APipeIsReadLikeAFile) {
  const std::string fifo = root + "/board/PIPE.LOG";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string content = "one\r\n" + std::string(300000, 'p') + "\ntail\rx";
  // Opening a pipe waits until the other end is opened too, so the writer needs its own thread.
  // The 300000 p's exceed one read block, so that line is put together from more than one read.
  std::thread writer([&fifo, &content] { std::ofstream(fifo, std::ios::binary) << content; });
  PosixFileSystem fs = MakeFs();
  auto [reader, error] = fs.OpenRead("PIPE.LOG");
  ASSERT_NE(reader, nullptr);
  // A pipe has no length known in advance, which is reported as -1.
  EXPECT_EQ(reader->Size(), -1);
  EXPECT_EQ(ReadAll(*reader, 80),
            (std::vector<std::string>{"one", std::string(80, 'p'), "tail\rx"}));
  writer.join();
}

TEST_F(PosixFileSystemTest, PositionCountsConsumedBytesUpToTheEndOfText) {
  Put("board/A.LOG", "ab\r\ncd\n\x1Atrailing");
  PosixFileSystem fs = MakeFs();
  auto [reader, error] = fs.OpenRead("A.LOG");
  ASSERT_NE(reader, nullptr);
  // Four bytes for "ab" and its line end, three for "cd", one Ctrl-Z and eight for "trailing" make
  // 16.
  EXPECT_EQ(reader->Size(), 16);
  EXPECT_EQ(reader->Position(), 0);
  EXPECT_FALSE(reader->AtEnd());
  EXPECT_EQ(reader->ReadLine(80), "ab");
  EXPECT_EQ(reader->Position(), 4);
  (void)reader->ReadLine(80);
  EXPECT_EQ(reader->Position(), 7);
  EXPECT_TRUE(reader->AtEnd());
  // Finding the end does not consume the Ctrl-Z: the position stays at 7, the offset of the mark,
  // and does not reach Size. Progress measured as position against size stops short for such a
  // file.
  EXPECT_EQ(reader->Position(), 7);
}

}  // namespace
}  // namespace tallix
