#include "platform/win32/process_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/host_text.h"
#include "platform/win32/windows_api.h"

namespace tallix {
namespace {

namespace fs = std::filesystem;

TEST(QuotedArgument, WritesWhatTheCRuntimeReadsBack) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"-m", L"-m"},
      {L"C:\\BOARD\\OUTBOUND\\RPTS-01.ZIP", L"C:\\BOARD\\OUTBOUND\\RPTS-01.ZIP"},
      {L"", L"\"\""},
      {L"C:\\Program Files\\x", L"\"C:\\Program Files\\x\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"dir with end\\", L"\"dir with end\\\\\""},
  };
  for (const auto& [argument, quoted] : cases) {
    EXPECT_EQ(QuotedArgument(argument), quoted);
    // The system's own reading of a command line gives the argument back.
    int count = 0;
    wchar_t** words = CommandLineToArgvW((L"x.exe " + quoted).c_str(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::wstring(words[1]), argument);
    LocalFree(words);
  }
}

TEST(Win32ProcessRunner, RunsAProgramAndTellsAStartThatFails) {
  const fs::path dir = fs::temp_directory_path() / "tallix-runner";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string out = Cp437FromWide((dir / "OUT.TXT").wstring());
  Win32ProcessRunner runner;
  // The command interpreter by its bare name, along the system's search path, as COMSPEC may
  // name it; it reads its command line its own way, so nothing here needs quotes.
  EXPECT_EQ(runner.Run("cmd.exe", {"/c", "echo", "packed>" + out}, false), DosError::kOk);
  std::ifstream in(dir / "OUT.TXT");
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written.substr(0, 6), "packed");
  EXPECT_EQ(runner.Run(Cp437FromWide((dir / "PKZIP.EXE").wstring()), {"-m"}, true),
            DosError::kFileNotFound);
  std::ofstream(dir / "NOTAPROG.EXE") << "just text";
  EXPECT_EQ(runner.Run(Cp437FromWide((dir / "NOTAPROG.EXE").wstring()), {}, true),
            DosError::kNotAProgram);
  EXPECT_EQ(runner.Run("", {}, false), DosError::kFileNotFound);
  in.close();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tallix
