// The host's words for a DOS I/O result. The DOS number is all a caller keeps of a failure, so
// the few numbers that stand for several host errors look at the file again.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/posix/file_system.h"

namespace tallix {

namespace {

// Why access to the file at `path` (or, for a file still to be made, to its directory) is
// refused: a directory in the way, a read-only disk, a permission.
int AccessDeniedErrno(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (access(path.c_str(), R_OK) != 0) return errno;
    if (access(path.c_str(), W_OK) != 0) return errno;
    return EACCES;
  }
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
  if (access(directory.c_str(), W_OK) != 0) return errno;
  return EACCES;
}

}  // namespace

std::string PosixFileSystem::HostErrorText(std::string_view name, DosError code) {
  int error = 0;
  switch (code) {
    case DosError::kFileNotFound:
    case DosError::kPathNotFound:
      error = ENOENT;
      break;
    case DosError::kTooManyOpenFiles:
      error = EMFILE;
      break;
    case DosError::kAccessDenied:
      // The run's own guard of the log, not a refusal of the host's.
      if (IsProtected(name)) return std::string(kLogGuardText);
      error = AccessDeniedErrno(HostPath(name));
      break;
    case DosError::kReadError:
      error = EIO;
      break;
    case DosError::kWriteError:
      error = ENOSPC;
      break;
    case DosError::kFileNotOpen:
      error = EBADF;
      break;
    case DosError::kNameTooLong:
      error = ENAMETOOLONG;
      break;
    case DosError::kTooManyLinks:
      error = ELOOP;
      break;
    case DosError::kOutOfMemory:
      error = ENOMEM;
      break;
    case DosError::kInvalidArgument:
      error = EINVAL;
      break;
    case DosError::kNoSuchDevice:
      error = ENXIO;
      break;
    case DosError::kCrossDevice:
      error = EXDEV;
      break;
    default:
      return {};
  }
  return std::strerror(error);
}

}  // namespace tallix
