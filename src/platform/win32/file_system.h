#pragma once
// The DOS view on a Windows host: names are the host's own (drive letters, backslashes, any
// case, found case-blind by the file system itself); texts are code page 437 and become UTF-16
// where they meet the Win32 API.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/handle.h"
#include "platform/win32/windows_api.h"

namespace tallix {

// Which kind of call failed, for the few errors whose DOS number depends on it: kOpen stands
// for every call on a name (open, erase, rename), kRead and kWrite for moving the data.
enum class Win32Step { kOpen, kRead, kWrite };

// DOS number of a Win32 error. Numbers outside the DOS table as on every host:
//   150 any other failure   151 a name too long   152 too many links   153 out of memory
//   154 an invalid name     155 no such device    156 another device
// A failed read that fits nowhere else is 100, a failed write 101.
DosError DosErrorFromWin32(DWORD error, Win32Step step);

// A file is read in blocks of this many bytes, whatever its size.
inline constexpr std::size_t kWin32ReadBlockSize = std::size_t{256} * 1024;

class Win32FileSystem : public FileSystem {
 public:
  // `working_directory` is the host's, such as C:\BBS\BOARD (code page 437); on a network path
  // without a drive letter every name without a drive is missing (3).
  explicit Win32FileSystem(std::string_view working_directory);
  Win32FileSystem(const Win32FileSystem&) = delete;
  Win32FileSystem& operator=(const Win32FileSystem&) = delete;

  Opened<TextReader> OpenRead(std::string_view name) override;
  Opened<TextWriter> Create(std::string_view name) override;
  Opened<TextWriter> CreateNew(std::string_view name) override;
  Opened<TextWriter> Append(std::string_view name) override;
  Opened<TextWriter> OpenStandardOutput() override;
  // The handle OpenStandardOutput writes to (standard output unless SetStandardOutputAside
  // moved it).
  void SetStandardOutput(HANDLE output) { standard_output_ = output; }
  DosError AppendBytes(std::string_view name, std::string_view bytes) override;
  bool FileExists(std::string_view name) override;
  bool IsRegularFile(std::string_view name) override;
  DosError Erase(std::string_view name) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError LinkOrCopy(std::string_view from, std::string_view to) override;
  DosError ReplaceFile(std::string_view from, std::string_view to) override;
  // LockFileEx on the directory; where the file system locks no directory, a machine-wide
  // named mutex for the directory's volume and file index stands in.
  DosError LockDirectoryOf(std::string_view name) override;
  std::vector<std::string> List(std::string_view pattern) override;
  void ProtectFile(std::string_view name) override;
  bool IsProtected(std::string_view name) override;
  std::size_t OpenFileLimit() override;
  char CurrentDrive() override { return current_drive_; }
  std::string CurrentDirectory(char drive) override;
  FileHead ReadHead(std::string_view name, std::size_t count) override;
  std::string HostPath(std::string_view name) override;
  std::optional<std::string> DosPath(std::string_view host_path) override;
  // The system's message for the error (FormatMessage), or kLogGuardText.
  std::string HostErrorText(std::string_view name, DosError code) override;

  // Called before each block read of a file opened here: the console shows a picture that is
  // due before the run waits on the disk.
  using ReadWatch = std::function<void()>;
  void WatchReads(ReadWatch watch) { read_watch_ = std::move(watch); }

 private:
  struct Lookup;
  Lookup Find(std::string_view name) const;
  // True when the host path leads to the protected file.
  bool Reaches(const std::wstring& path) const;
  void ProtectHostPath(const std::wstring& path);

  bool on_drive_;  // the working directory has a drive letter
  char current_drive_ = 'C';
  std::vector<std::string> current_parts_;
  // Volume serial number and file index of the protected file.
  struct FileId {
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator==(const FileId&) const = default;
  };
  static std::optional<FileId> IdOf(const std::wstring& path);
  std::optional<FileId> protected_;
  ReadWatch read_watch_;
  Handle lock_;  // the directory whose lock the run holds, or the mutex standing in
  HANDLE standard_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
};

// Moves the process's standard output aside for a document that goes there alone: from now on
// the standard output handle is standard error's, for this process and the programs it starts.
// Returns the handle that keeps the original.
HANDLE SetStandardOutputAside();

}  // namespace tallix
