#include "platform/win32/file_system.h"

#include <gtest/gtest.h>

namespace tallix {
namespace {

TEST(Win32FileSystem, Placeholder) {
  EXPECT_EQ(DosErrorFromWin32(2, Win32Step::kOpen), DosError::kFileNotFound);
}

}  // namespace
}  // namespace tallix
