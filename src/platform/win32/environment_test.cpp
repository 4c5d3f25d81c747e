/*
 * Changes the test process's own variables through the Win32 API and checks what Win32Environment
 * then reports.
 */
#include "platform/win32/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/windows_api.h"

namespace tallix {
namespace {

TEST(Win32Environment, ReadsOnlyItsVariablesAndSplitsPathAtSemicolons) {
  // Four pieces, three directories: the empty one between the semicolons must vanish, while the
  // space and the root's closing backslash stay.
  SetEnvironmentVariableW(L"PATH", L"C:\\TALLIX;;C:\\Program Files\\zip;D:\\");
  // Really set, so the nullopt below shows a refusal by name, not an absent variable.
  SetEnvironmentVariableW(L"TALLIX_TEST_OTHER", L"x");
  SetEnvironmentVariableW(L"COMSPEC", nullptr);
  Win32Environment env;
  EXPECT_EQ(env.PathDirectories(),
            (std::vector<std::string>{"C:\\TALLIX", "C:\\Program Files\\zip", "D:\\"}));
  EXPECT_EQ(env.Get("TALLIX_TEST_OTHER"), std::nullopt);
  EXPECT_EQ(env.Get("COMSPEC"), std::nullopt);
  // The same object must see the new value, so an answer kept from the first Get would fail.
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\WINDOWS\\system32\\cmd.exe");
  EXPECT_EQ(env.Get("COMSPEC"), "C:\\WINDOWS\\system32\\cmd.exe");
  const std::string program = env.ProgramDirectory();
  // Fatal, since the indexing below needs these characters.
  ASSERT_GE(program.size(), 3u);
  EXPECT_EQ(program[1], ':');
  EXPECT_NE(program.back(), '\\');
  ASSERT_TRUE(env.WorkingDirectory().has_value());
  EXPECT_EQ(env.WorkingDirectory()->at(1), ':');
}

}  // namespace
}  // namespace tallix
