/*
 * Checks the in-memory file system from outside, through its public calls alone. Each test builds
 * its own FakeFileSystem, so no state passes between them: it sets up files, directories and
 * injected failures, opens or changes files under names spelled in another case, then compares the
 * content, stored spelling or DOS number that results. Opens give a file and an error together,
 * taken apart either by a structured binding or by Take, which leaves the number in a variable for
 * the next check.
 */
#include "platform/fake/fake_file_system.h"

#include <gtest/gtest.h>

#include "platform/fake/opened.h"

namespace tallix {
namespace {

// Joins the lines of a file with a bar after each, so a test sees where lines end: "ZONE 1\r\n"
// gives "ZONE 1|" with no empty line after it. A failed open comes back as text with its DOS
// number. Give it only files with no read failure set, as AtEnd stays false after one.
std::string ReadAllText(FakeFileSystem& fs, std::string_view name) {
  auto [reader, error] = fs.OpenRead(name);
  if (reader == nullptr) return "open failed " + std::to_string(DosNumber(error));
  std::string text;
  while (!reader->AtEnd()) {
    text += reader->ReadLine(255);
    text += '|';
  }
  return text;
}

TEST(FakeFileSystemTest, NamesAreFullDosPathsInAnyCase) {
  FakeFileSystem fs;
  EXPECT_EQ(fs.CurrentDrive(), 'C');
  EXPECT_EQ(fs.CurrentDirectory('C'), "C:\\BOARD");
  EXPECT_EQ(fs.CurrentDirectory('D'), "D:\\");
  fs.AddFile("QP.CFG", "ZONE 1\r\n");
  // A leading backslash starts at the root of the current drive, so this lands in C:\QP, outside
  // the current directory.
  fs.AddFile("\\QP\\qp.log", "x\n");
  EXPECT_EQ(ReadAllText(fs, "c:\\board\\qp.cfg"), "ZONE 1|");
  EXPECT_EQ(ReadAllText(fs, "C:\\QP\\QP.LOG"), "x|");
  EXPECT_EQ(fs.StoredName("qp.log"), std::nullopt);  // relative: C:\BOARD\qp.log
  EXPECT_EQ(fs.StoredName("..\\QP\\QP.LOG"), "C:\\QP\\qp.log");
  EXPECT_TRUE(fs.FileExists("Qp.Cfg"));
  EXPECT_FALSE(fs.FileExists("\\QP"));  // a directory is not a file

  fs.SetCurrentDirectory("D:\\WORK");
  EXPECT_EQ(fs.CurrentDrive(), 'D');
  EXPECT_EQ(fs.CurrentDirectory('D'), "D:\\WORK");
  // Only the current drive has a directory other than its root: once D: is current, C: no longer
  // reports BOARD.
  EXPECT_EQ(fs.CurrentDirectory('C'), "C:\\");
  fs.AddFile("NEW.TXT", "");
  EXPECT_EQ(fs.AllFiles(),
            (std::vector<std::string>{"C:\\BOARD\\QP.CFG", "C:\\QP\\qp.log", "D:\\WORK\\NEW.TXT"}));
}

TEST(FakeFileSystemTest, CreateReplacesTheFileInAnyCaseAndKeepsTheNewSpelling) {
  FakeFileSystem fs;
  fs.AddFile("tallix1.asc", "old\r\n");
  auto [writer, error] = fs.Create("TALLIX1.ASC");
  ASSERT_NE(writer, nullptr);
  // The old content is gone as soon as Create returns, before anything is written.
  EXPECT_EQ(fs.FileContent("TALLIX1.ASC"), "");
  EXPECT_EQ(writer->WriteLine("new"), DosError::kOk);
  EXPECT_EQ(writer->Close(), DosError::kOk);
  EXPECT_EQ(fs.AllFiles(), (std::vector<std::string>{"C:\\BOARD\\TALLIX1.ASC"}));
  EXPECT_EQ(fs.FileContent("tallix1.asc"), "new\r\n");
}

TEST(FakeFileSystemTest, FailuresGiveDosNumbers) {
  FakeFileSystem fs;
  fs.AddFile("QP.CFG", "x");
  fs.AddDirectory("\\MAIL");
  fs.FailOpen("LOCKED.LOG", DosError::kAccessDenied);
  fs.AddFile("LOCKED.LOG", "x");
  // The expected DOS number for each way of opening; 0 means that the open succeeds.
  struct Case {
    const char* name;
    uint16_t read;
    uint16_t create;
    uint16_t append;
  };
  const Case cases[] = {
      {"MISSING.TXT", 2, 0, 2},
      {"\\NODIR\\X.TXT", 3, 3, 3},
      {"\\MAIL", 5, 5, 5},
      {"LOCKED.LOG", 5, 5, 5},
  };
  for (const Case& c : cases) {
    // 99 is in no row of the table, so the check of the number fails unless Take stores a result.
    DosError error = static_cast<DosError>(99);
    EXPECT_EQ(Take(fs.OpenRead(c.name), error) != nullptr, c.read == 0) << c.name;
    EXPECT_EQ(DosNumber(error), c.read) << c.name;
    EXPECT_EQ(Take(fs.Append(c.name), error) != nullptr, c.append == 0) << c.name;
    EXPECT_EQ(DosNumber(error), c.append) << c.name;
    // Create comes last because it makes MISSING.TXT; before the other two, it would turn their
    // expected 2 into a success.
    EXPECT_EQ(Take(fs.Create(c.name), error) != nullptr, c.create == 0) << c.name;
    EXPECT_EQ(DosNumber(error), c.create) << c.name;
  }
  EXPECT_EQ(fs.Erase("NOFILE"), DosError::kFileNotFound);
  EXPECT_EQ(fs.Erase("\\NODIR\\X"), DosError::kPathNotFound);
  EXPECT_EQ(fs.Erase("\\MAIL"), DosError::kAccessDenied);
  EXPECT_EQ(fs.Erase("qp.cfg"), DosError::kOk);
  EXPECT_FALSE(fs.FileExists("QP.CFG"));
}

TEST(FakeFileSystemTest, WritesFailWith101PastTheLimit) {
  FakeFileSystem fs;
  fs.FailWritesAfter("TALLIX1.ASC", 10);
  auto [writer, error] = fs.Create("tallix1.asc");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->WriteLine("12345"), DosError::kOk);  // 7 bytes with CR LF
  // Seven bytes are in the file and the limit is 10, so just "678" fits. The failure then sticks:
  // the later write and Close report it too.
  EXPECT_EQ(writer->WriteLine("67890"), DosError::kWriteError);
  EXPECT_EQ(writer->WriteLine("x"), DosError::kWriteError);
  EXPECT_EQ(writer->Close(), DosError::kWriteError);
  EXPECT_EQ(fs.FileContent("TALLIX1.ASC"), "12345\r\n678");
}

TEST(FakeFileSystemTest, ReadsFailAfterTheGivenBytes) {
  FakeFileSystem fs;
  fs.AddFile("QP.LOG", "abc\r\ndef\r\n");
  // Six bytes cover "abc\r\n" and the "d" of the second line, so the first line reads well and the
  // second fails without giving its part.
  fs.FailReadsAfter("QP.LOG", 6);
  auto [reader, error] = fs.OpenRead("QP.LOG");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ReadLine(80), "abc");
  EXPECT_EQ(reader->Error(), DosError::kOk);
  EXPECT_EQ(reader->ReadLine(80), "");
  EXPECT_EQ(reader->Error(), DosError::kReadError);
  EXPECT_FALSE(reader->AtEnd());  // so that a reading loop meets the failure
  EXPECT_EQ(reader->Error(), DosError::kReadError);
}

TEST(FakeFileSystemTest, AppendWritesInFrontOfAnEndOfTextMark) {
  FakeFileSystem fs;
  fs.AddFile("A.LOG", "one\r\n\x1A");
  auto [writer, error] = fs.Append("a.log");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->WriteLine("two"), DosError::kOk);
  EXPECT_EQ(writer->Close(), DosError::kOk);
  // The Ctrl-Z is gone; left in place, it would end the text before "two" for a reader.
  EXPECT_EQ(fs.FileContent("A.LOG"), "one\r\ntwo\r\n");
}

TEST(FakeFileSystemTest, RenameNeverOverwrites) {
  FakeFileSystem fs;
  fs.AddFile("A.TXT", "a");
  fs.AddFile("b.txt", "b");
  fs.AddDirectory("\\ARCHIVE");
  EXPECT_EQ(fs.Rename("A.TXT", "B.TXT"), DosError::kAccessDenied);
  EXPECT_EQ(fs.Rename("MISSING", "X"), DosError::kFileNotFound);
  EXPECT_EQ(fs.Rename("A.TXT", "\\NODIR\\A.TXT"), DosError::kPathNotFound);
  EXPECT_EQ(fs.Rename("a.txt", "\\archive\\A.OLD"), DosError::kOk);
  EXPECT_EQ(fs.FileContent("C:\\ARCHIVE\\A.OLD"), "a");
  EXPECT_FALSE(fs.FileExists("A.TXT"));
  // Both names differ only in case and mean the same file, so this changes the spelling and
  // doesn't count as a taken name.
  EXPECT_EQ(fs.Rename("b.txt", "B.TXT"), DosError::kOk);
  EXPECT_EQ(fs.StoredName("B.TXT"), "C:\\BOARD\\B.TXT");
}

TEST(FakeFileSystemTest, ListMatchesOneDirectory) {
  FakeFileSystem fs;
  for (const char* name : {"C:\\MAIL\\1.MSG", "C:\\MAIL\\2.msg", "C:\\MAIL\\SUB\\3.MSG",
                           "C:\\MAIL\\X.TXT", "C:\\OTHER\\4.MSG"}) {
    fs.AddFile(name, "");
  }
  EXPECT_EQ(fs.List("C:\\MAIL\\*.MSG"), (std::vector<std::string>{"1.MSG", "2.msg"}));
  // The four are 1.MSG, 2.msg, X.TXT and SUB, which exists because a file was added below it; *.*
  // also matches a name without a dot.
  EXPECT_EQ(fs.List("\\mail\\*.*").size(), 4u);  // SUB too: every name counts
  EXPECT_TRUE(fs.List("\\NODIR\\*.*").empty());
}

}  // namespace
}  // namespace tallix
