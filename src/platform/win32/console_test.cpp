/*
 * Runs Win32Console with disk files as its output and error, then compares their exact bytes. Such
 * a handle is not a console, so text bypasses the screen model and goes straight to the file. The
 * fixture owns the handles; the console under test only borrows them.
 */
#include "platform/win32/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/window.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

// Standard output and error redirected to files, as from a scheduled task or `> RUN.LOG`.
class RedirectedConsole : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / "tallix-console";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    out_ = Open(L"out.txt");
    err_ = Open(L"err.txt");
  }
  void TearDown() override {
    // Closed before the directory is removed, since Windows refuses to delete a file opened
    // without delete sharing.
    CloseHandle(out_);
    CloseHandle(err_);
    fs::remove_all(dir_);
  }
  HANDLE Open(const wchar_t* name) {
    return CreateFileW((dir_ / name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       CREATE_ALWAYS, 0, nullptr);
  }
  std::string Read(const char* name) {
    // Binary mode keeps each CR LF as two bytes for the comparison.
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  HANDLE out_ = INVALID_HANDLE_VALUE;
  HANDLE err_ = INVALID_HANDLE_VALUE;
};

TEST_F(RedirectedConsole, WritesUtf8LinesEndingInCrLfAndDrawsNothing) {
  {
    Win32Console console(out_, GetStdHandle(STD_INPUT_HANDLE), err_);
    EXPECT_FALSE(console.ShowsScreen());
    console.Write("Reading in QP.CFG file...");
    console.WriteLine("  Done!");
    console.WriteLine("\xDA\xC4 \x01");  // CP437 glyphs, a control byte among them
    console.SaveOperatorScreen();
    // SaveOperatorScreen returned early without a console, so no window opens and 0 comes back.
    EXPECT_EQ(console.OpenWindow(WindowSpec{}), 0);
    // Changes the screen model alone, so this text must be absent from out.txt.
    console.FullScreen().WriteAt(1, 1, "on the screen only", kNormalAttribute);
    console.WriteLine("after the window");
    console.WriteDiagnostic("QP.CFG: cannot open");
    console.Wait(10);
    console.RestoreTerminal();
  }
  EXPECT_EQ(Read("out.txt"),
            "Reading in QP.CFG file...  Done!\r\n"
            "\xE2\x94\x8C\xE2\x94\x80 \xE2\x98\xBA\r\n"
            "after the window\r\n");
  EXPECT_EQ(Read("err.txt"), "tallix: QP.CFG: cannot open\r\n");
}

TEST_F(RedirectedConsole, TheEndOfTheInputCountsAsEnter) {
  const fs::path input = dir_ / "in.txt";
  // The temporary stream closes at the end of this statement, leaving an empty file for
  // OPEN_EXISTING to find.
  std::ofstream(input) << "";
  HANDLE in =
      CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  {
    Win32Console console(out_, in, err_);
    // ReadFile succeeds with zero bytes, which ends the wait; a line end is then written because
    // no console echoed Enter.
    console.WaitForEnter();
  }
  CloseHandle(in);
  EXPECT_EQ(Read("out.txt"), "\r\n");
}

}  // namespace
}  // namespace tallix
