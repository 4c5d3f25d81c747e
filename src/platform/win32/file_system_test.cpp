/*
 * Runs Win32FileSystem against real files on the host's disk. The fixture gives each test a
 * directory named after it and an object working there. The tests put files down and look at the
 * outcome with the standard library, so a result is checked by something other than the class
 * under test. The table of error numbers is checked by itself, without files.
 */
#include "platform/win32/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/host_text.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// A fresh directory for each test, removed afterwards, and a file system whose working
// directory it is.
class Win32FileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("tallix-") + info->name());
    // A run that broke off may have left the directory behind; removing one that does not exist is
    // no error. The name holds only the test's name, so two runs at the same time would share it.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The path must survive code page 437: a character it lacks would become '?', and the object
    // would work in a directory other than dir_.
    host_ = std::make_unique<Win32FileSystem>(Cp437FromWide(dir_.wstring()));
  }
  void TearDown() override {
    // The object goes first because it may still hold the directory's lock, an open handle that
    // could keep the directory from being removed.
    host_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  void Put(const std::string& name, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next call. Binary mode keeps line ends and Ctrl-Z exactly as given.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Content(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // The iterator promises no order. The sort goes by character code, so upper case comes before
    // lower case.
    std::sort(names.begin(), names.end());
    return names;
  }
  void Write(const std::string& name, const std::string& line) {
    // A failed ASSERT leaves only this helper; the calling test runs on and must check the content
    // itself.
    Opened<TextWriter> out = host_->Create(name);
    ASSERT_EQ(out.error, DosError::kOk);
    ASSERT_EQ(out.file->WriteLine(line), DosError::kOk);
    ASSERT_EQ(out.file->Close(), DosError::kOk);
  }

  fs::path dir_;
  std::unique_ptr<Win32FileSystem> host_;
};

TEST(DosErrorFromWin32, MapsTheSystemsErrorsOntoDosNumbers) {
  // ERROR_CRC stands here twice because the step alone decides its number, while
  // ERROR_WRITE_PROTECT stays an access error even in a write step.
  const std::vector<std::tuple<DWORD, Win32Step, DosError>> cases = {
      {ERROR_FILE_NOT_FOUND, Win32Step::kOpen, DosError::kFileNotFound},
      {ERROR_PATH_NOT_FOUND, Win32Step::kOpen, DosError::kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, Win32Step::kOpen, DosError::kTooManyOpenFiles},
      {ERROR_SHARING_VIOLATION, Win32Step::kOpen, DosError::kAccessDenied},
      {ERROR_WRITE_PROTECT, Win32Step::kWrite, DosError::kAccessDenied},
      {ERROR_DISK_FULL, Win32Step::kWrite, DosError::kWriteError},
      {ERROR_HANDLE_DISK_FULL, Win32Step::kWrite, DosError::kWriteError},
      {ERROR_CRC, Win32Step::kRead, DosError::kReadError},
      {ERROR_CRC, Win32Step::kWrite, DosError::kWriteError},
      {ERROR_INVALID_HANDLE, Win32Step::kRead, DosError::kFileNotOpen},
      {ERROR_FILENAME_EXCED_RANGE, Win32Step::kOpen, DosError::kNameTooLong},
      {ERROR_INVALID_NAME, Win32Step::kOpen, DosError::kInvalidArgument},
      {ERROR_NOT_SAME_DEVICE, Win32Step::kOpen, DosError::kCrossDevice},
      {ERROR_NOT_READY, Win32Step::kOpen, DosError::kNoSuchDevice},
      {ERROR_GEN_FAILURE, Win32Step::kOpen, DosError::kOtherFailure},
  };
  for (const auto& [error, step, dos] : cases) {
    EXPECT_EQ(DosErrorFromWin32(error, step), dos) << "Win32 error " << error;
  }
}

TEST_F(Win32FileSystemTest, FindsNamesInAnyCaseBelowTheWorkingDirectory) {
  // The literal is split after the mark because a hex escape takes every hex digit that follows:
  // the "af" of "after" would become part of it.
  Put("qp.cfg",
      "ADDRESS 1:3645/1\r\nZONE 1\x1A"
      "after the mark\r\n");
  fs::create_directories(dir_ / "Sub");
  Put("Sub/areas.bbs", "x\n");
  const std::string drive(1, host_->CurrentDrive());
  EXPECT_EQ(host_->CurrentDirectory(host_->CurrentDrive()), Cp437FromWide(dir_.wstring()));

  Opened<TextReader> in = host_->OpenRead("QP.CFG");
  ASSERT_EQ(in.error, DosError::kOk);
  EXPECT_EQ(in.file->ReadLine(80), "ADDRESS 1:3645/1");
  EXPECT_EQ(in.file->ReadLine(80), "ZONE 1");
  EXPECT_TRUE(in.file->AtEnd());  // the Ctrl-Z ends the text
  EXPECT_TRUE(host_->FileExists("SUB\\AREAS.BBS"));
  // A drive without a backslash means the current directory on that drive. That is dir_, and
  // areas.bbs lies one level below it in Sub.
  EXPECT_TRUE(host_->FileExists(drive + ":AREAS.BBS") == false);
  EXPECT_FALSE(host_->FileExists("SUB"));  // a directory is no file
  // A missing file in an existing directory and a missing directory give different numbers, and a
  // directory opened as a file gives a third.
  EXPECT_EQ(host_->OpenRead("MISSING.LOG").error, DosError::kFileNotFound);
  EXPECT_EQ(host_->OpenRead("NOWHERE\\QP.LOG").error, DosError::kPathNotFound);
  EXPECT_EQ(host_->OpenRead("SUB").error, DosError::kAccessDenied);
  // The host's spelling of what exists; the program's of what does not.
  EXPECT_EQ(host_->HostPath("sub\\AREAS.BBS"),
            Cp437FromWide((dir_ / "Sub" / "areas.bbs").wstring()));
  EXPECT_EQ(host_->DosPath(Cp437FromWide((dir_ / "Sub").wstring())),
            Cp437FromWide((dir_ / "Sub").wstring()));
  EXPECT_EQ(host_->DosPath("\\\\server\\share\\x"), std::nullopt);
}

TEST_F(Win32FileSystemTest, AWorkingDirectoryOnNoDriveLeadsNoNameElsewhere) {
  Put("QP.CFG", "ZONE 1\r\n");
  Win32FileSystem on_share("\\\\server\\share\\board");
  EXPECT_EQ(on_share.OpenRead("QP.CFG").error, DosError::kPathNotFound);
  // A leading backslash names no drive either, so the name is missing and does not land in the
  // root of some drive.
  EXPECT_EQ(on_share.Create("\\TALLIX1.ASC").error, DosError::kPathNotFound);
  const std::string by_drive = Cp437FromWide((dir_ / "QP.CFG").wstring());
  EXPECT_EQ(on_share.OpenRead(by_drive).error, DosError::kOk);
}

TEST_F(Win32FileSystemTest, CreatesReplacesAndAppendsDosText) {
  Put("tallix1.asc", "last month\r\n");
  Write("TALLIX1.ASC", "this month");
  // Create found the file by its lower-case name and kept that spelling, though it was asked for
  // in upper case.
  EXPECT_EQ(Names(), std::vector<std::string>{"tallix1.asc"});  // one file of the name stays
  EXPECT_EQ(Content("tallix1.asc"), "this month\r\n");

  // CreateNew matches case-blind as well: the file is there as tallix1.asc, so the call refuses
  // it.
  EXPECT_EQ(host_->CreateNew("Tallix1.Asc").error, DosError::kFileExists);
  EXPECT_EQ(host_->CreateNew("NOWHERE\\2.MSG").error, DosError::kPathNotFound);
  EXPECT_EQ(host_->Create("NOWHERE\\X.RPT").error, DosError::kPathNotFound);
  fs::create_directories(dir_ / "TALLIX3.ASC");
  EXPECT_EQ(host_->Create("TALLIX3.ASC").error, DosError::kAccessDenied);

  // Lines go in front of an end-of-text mark near the end.
  Put("RECVD-01.RPT", "first\r\n\x1A");
  Opened<TextWriter> more = host_->Append("recvd-01.rpt");
  ASSERT_EQ(more.error, DosError::kOk);
  ASSERT_EQ(more.file->WriteLine("second"), DosError::kOk);
  ASSERT_EQ(more.file->Close(), DosError::kOk);
  // "first" and its line end take 7 bytes, so the new line starts at offset 7, where the mark
  // stood. The mark is overwritten and not put back.
  EXPECT_EQ(Content("RECVD-01.RPT"), "first\r\nsecond\r\n");
  EXPECT_EQ(host_->AppendBytes("RECVD-01.RPT", "third\r\n"), DosError::kOk);
  EXPECT_EQ(Content("RECVD-01.RPT"), "first\r\nsecond\r\nthird\r\n");
  // Append does not create a missing file, unlike Create.
  EXPECT_EQ(host_->Append("NEW.RPT").error, DosError::kFileNotFound);
}

TEST_F(Win32FileSystemTest, KeepsEveryOutputOffTheProtectedLogUnderAnyName) {
  Put("QP.LOG", "the log\r\n");
  // Both names now lead to one file with one volume number and file index, which is what the guard
  // compares. The test stops here if the temporary directory's file system has no hard links.
  ASSERT_NE(CreateHardLinkW((dir_ / "TALLIX1.ASC").c_str(), (dir_ / "QP.LOG").c_str(), nullptr), 0);
  host_->ProtectFile("QP.LOG");
  EXPECT_TRUE(host_->IsProtected("qp.log"));
  EXPECT_TRUE(host_->IsProtected("TALLIX1.ASC"));
  EXPECT_FALSE(host_->IsProtected("TALLIX2.ASC"));
  EXPECT_EQ(host_->Create("TALLIX1.ASC").error, DosError::kAccessDenied);
  EXPECT_EQ(host_->Append("TALLIX1.ASC").error, DosError::kAccessDenied);
  EXPECT_EQ(host_->AppendBytes("QP.LOG", "x"), DosError::kAccessDenied);
  // Erasing is refused even though the log would live on under its other name.
  EXPECT_EQ(host_->Erase("TALLIX1.ASC"), DosError::kAccessDenied);
  EXPECT_EQ(host_->HostErrorText("TALLIX1.ASC", DosError::kAccessDenied), kLogGuardText);
  // Create empties an existing file, so the unchanged content shows that the refusal came before
  // the file was touched.
  EXPECT_EQ(Content("QP.LOG"), "the log\r\n");
  // The guard follows the file when it is renamed.
  EXPECT_EQ(host_->Rename("QP.LOG", "OLD.LOG"), DosError::kOk);
  // A rename on the volume keeps the file's index, so the stored identity still matches. Renaming
  // the protected file is allowed, unlike erasing it.
  EXPECT_TRUE(host_->IsProtected("OLD.LOG"));
  EXPECT_FALSE(host_->HostErrorText("MISSING", DosError::kFileNotFound).empty());
}

TEST_F(Win32FileSystemTest, RenamesNeverLandOnAnotherFile) {
  Put("A.TMP", "a");
  Put("B.TMP", "b");
  EXPECT_EQ(host_->Rename("A.TMP", "B.TMP"), DosError::kAccessDenied);
  // The target exists here too, but it is the source itself, so changing only the case is no
  // collision.
  EXPECT_EQ(host_->Rename("A.TMP", "a.tmp"), DosError::kOk);  // its own spelling
  EXPECT_EQ(host_->Rename("MISSING", "C.TMP"), DosError::kFileNotFound);
  // The file is now spelled a.tmp and still blocks the target a.TMP, so LinkOrCopy overwrites
  // nothing either.
  EXPECT_EQ(host_->LinkOrCopy("B.TMP", "a.TMP"), DosError::kAccessDenied);
  EXPECT_EQ(host_->LinkOrCopy("B.TMP", "QP.BAK"), DosError::kOk);
  EXPECT_EQ(Content("QP.BAK"), "b");
  EXPECT_EQ(Content("B.TMP"), "b");
  EXPECT_EQ(host_->Erase("A.TMP"), DosError::kOk);
  EXPECT_EQ(host_->Erase("A.TMP"), DosError::kFileNotFound);
}

// The monthly split puts the last month in the log's place while it still reads the old log.
TEST_F(Win32FileSystemTest, ReplacesTheLogItStillReadsKeepingItsSpelling) {
  Put("qp.log", "old 1\r\nold 2\r\n");
  Put("QP-0326.LOG", "new\r\n");
  Opened<TextReader> old_log = host_->OpenRead("QP.LOG");
  ASSERT_EQ(old_log.error, DosError::kOk);
  EXPECT_EQ(old_log.file->ReadLine(80), "old 1");
  // The reader is still open on the old log. Windows lets an open file be renamed or deleted only
  // if its handles share deletion, so OpenRead and ReplaceFile depend on each other here.
  EXPECT_EQ(host_->ReplaceFile("QP-0326.LOG", "QP.LOG"), DosError::kOk);
  EXPECT_EQ(Content("qp.log"), "new\r\n");
  EXPECT_EQ(old_log.file->ReadLine(80), "old 2");  // the old file is still read to its end
  // A file deleted while open can keep a directory entry until its last handle closes, so the
  // reader must go before the names are counted.
  old_log.file.reset();
  EXPECT_EQ(Names(), std::vector<std::string>{"qp.log"});  // nothing left beside it
  EXPECT_EQ(host_->ReplaceFile("MISSING.LOG", "QP.LOG"), DosError::kFileNotFound);
}

TEST_F(Win32FileSystemTest, ListsWildcardsInAnyCaseInOrder) {
  for (const char* name : {"3.MSG", "1.msg", "README.MSG", "x.txt", "10.MSG"}) Put(name, "");
  fs::create_directories(dir_ / "7.MSG");
  // The order goes by character and not by number: "1.msg" precedes "10.MSG" because '.' sorts
  // before '0', and "10.MSG" precedes "3.MSG". The directory 7.MSG is listed like a file.
  EXPECT_EQ(host_->List("*.MSG"),
            (std::vector<std::string>{"1.msg", "10.MSG", "3.MSG", "7.MSG", "README.MSG"}));
  // Five files and one directory make six; the entries "." and ".." are not among them.
  EXPECT_EQ(host_->List("*.*").size(), 6u);
  EXPECT_TRUE(host_->List("NOWHERE\\*.MSG").empty());
}

TEST_F(Win32FileSystemTest, OneRunAtATimeHoldsTheDirectory) {
  Put("QP.LOG", "");
  fs::create_directories(dir_ / "OTHER");
  EXPECT_EQ(host_->LockDirectoryOf("QP.LOG"), DosError::kOk);
  // A second object in the same process plays the other run. The lock goes by directory, so the
  // case of the name makes no difference and OTHER is still free.
  Win32FileSystem second_run(Cp437FromWide(dir_.wstring()));
  EXPECT_EQ(second_run.LockDirectoryOf("qp.log"), DosError::kAccessDenied);
  EXPECT_EQ(second_run.LockDirectoryOf("OTHER\\QP.LOG"), DosError::kOk);
  // Destroying the object closes the handle that holds the lock. TearDown's own reset then finds
  // nothing to do.
  host_.reset();  // the first run ends
  Win32FileSystem third_run(Cp437FromWide(dir_.wstring()));
  EXPECT_EQ(third_run.LockDirectoryOf("QP.LOG"), DosError::kOk);
}

TEST_F(Win32FileSystemTest, ReadsTheHeadOfRegularFilesOnly) {
  Put("1.MSG", std::string(300, 'x'));
  // The file has 300 bytes, so the head is cut at exactly the 190 asked for.
  const FileHead head = host_->ReadHead("1.msg", 190);
  EXPECT_EQ(head.error, DosError::kOk);
  EXPECT_EQ(head.bytes.size(), 190u);
  EXPECT_EQ(host_->ReadHead("2.MSG", 190).error, DosError::kFileNotFound);
  EXPECT_TRUE(host_->IsRegularFile("1.MSG"));
  // NUL is a device in every directory: it can be opened but is no regular file.
  EXPECT_FALSE(host_->IsRegularFile("NUL"));
}

}  // namespace
}  // namespace tallix
