#pragma once
// The DOS I/O result numbers every failure of the program is told by, and the program's own two:
// the error box shows the number, and a failed write ends the run with it as the exit code.

#include <cstdint>

namespace tallix {

enum class DosError : uint16_t {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,  // a directory of the name is missing
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,  // also read-only media and a directory where a file was expected
  kNotEnoughMemory = 8,
  kNotAProgram = 11,
  kFileExists = 80,
  kReadError = 100,
  kWriteError = 101,  // also a full disk, a quota or a file size limit
  kFileNotOpen = 103,
  // Host failures outside the DOS table, so that the box prints its one-line form.
  kOtherFailure = 150,
  kNameTooLong = 151,
  kTooManyLinks = 152,
  kOutOfMemory = 153,
  kInvalidArgument = 154,
  kNoSuchDevice = 155,
  kCrossDevice = 156,
  // The program's own limits.
  kTooManyNodes = 254,        // a 76th node
  kInsufficientMemory = 255,  // no room for another conference
};

// The number as the box and the exit code show it.
[[nodiscard]] constexpr uint16_t DosNumber(DosError error) { return static_cast<uint16_t>(error); }

}  // namespace tallix
