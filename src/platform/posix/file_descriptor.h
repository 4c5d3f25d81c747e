#pragma once
// An open host file descriptor that closes itself, so that every way out of the code that
// opened it closes it once; one handed on is released first.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tallix {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes `fd` (-1 for none).
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { (void)Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      (void)Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Hands the descriptor on: closing it is the taker's.
  [[nodiscard]] int Release() { return std::exchange(fd_, -1); }
  // Closes it now: 0, or the errno of a close that failed (an interrupted close has closed).
  [[nodiscard]] int Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace tallix
