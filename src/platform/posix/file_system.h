#pragma once
// The DOS view on a POSIX host. Drive letters name host directories (every letter is "/" unless
// the drive map says otherwise), "\" and "/" both separate, and a name that does not exist as
// spelled is looked up case-insensitively one component at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/file_descriptor.h"

namespace tallix {

// Which kind of call failed, for the few errors whose DOS number depends on it: kOpen stands
// for every call on a name (open, erase, rename), kRead and kWrite for moving the data.
enum class IoStep { kOpen, kRead, kWrite };

// DOS number of a host errno. ENOENT gives 2; callers that know a directory is missing use 3.
// Numbers outside the DOS table:
//   150 any other failure      151 ENAMETOOLONG   152 ELOOP
//   153 ENOMEM                 154 EINVAL         155 ENXIO or ENODEV
//   156 EXDEV
// A failed read that fits nowhere else is 100, a failed write 101; EBADF is 103 (file not open).
DosError DosErrorFromErrno(int error, IoStep step);

// A file is read in blocks of this many bytes; the memory of a read stays within one block
// whatever the size of the file.
inline constexpr std::size_t kReadBlockSize = std::size_t{256} * 1024;

class PosixFileSystem : public FileSystem {
 public:
  // `drive_map` is "C=/srv/bbs;D=/mnt/cd" (letters in any case, unmapped letters stay "/");
  // `working_directory` is the host's absolute working directory.
  PosixFileSystem(std::string_view drive_map, std::string_view working_directory);
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  PosixFileSystem(PosixFileSystem&&) = default;

  Opened<TextReader> OpenRead(std::string_view name) override;
  Opened<TextWriter> Create(std::string_view name) override;
  Opened<TextWriter> CreateNew(std::string_view name) override;
  Opened<TextWriter> Append(std::string_view name) override;
  Opened<TextWriter> OpenStandardOutput() override;
  // The descriptor OpenStandardOutput writes to (1 unless SetStandardOutputAside moved it).
  void SetStandardOutput(int fd) { standard_output_ = fd; }
  DosError AppendBytes(std::string_view name, std::string_view bytes) override;
  bool FileExists(std::string_view name) override;
  bool IsRegularFile(std::string_view name) override;
  DosError Erase(std::string_view name) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError LinkOrCopy(std::string_view from, std::string_view to) override;
  DosError ReplaceFile(std::string_view from, std::string_view to) override;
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
  // Told from the DOS number and a fresh look at the file: a directory in the way, a read-only
  // disk or a refused permission each get the host's text.
  std::string HostErrorText(std::string_view name, DosError code) override;

  // Called before each block read of a file opened here, told whether the read would wait (a
  // pipe with no data yet): the console shows its latest picture before the run blocks.
  using ReadWatch = std::function<void(bool would_block)>;
  void WatchReads(ReadWatch watch) { read_watch_ = std::move(watch); }

  // The host directory a drive letter names.
  const std::string& DriveRoot(char drive) const;

 private:
  struct Lookup;
  struct Placement;
  Lookup Find(std::string_view name) const;
  // True when the host path, followed through its links, is the protected file.
  bool Reaches(const std::string& path) const;
  // True when `path` or one of `others` (its other spellings) is the protected file.
  bool ReachesAny(const std::string& path, const std::vector<std::string>& others) const;
  void ProtectHostPath(const std::string& path);
  // The names in a host directory, "." and ".." among them; none when it cannot be read; valid
  // until the next call. The creates of a run look for other spellings in the same directory
  // again and again: the names are read again only when the directory's times show a change
  // since, or after this program changed it.
  const std::vector<std::string>& EntryNames(const std::string& directory) const;
  void ForgetEntryNames();
  DosError RenameHost(const Lookup& source, const Lookup& target, const std::string& destination);
  // The drive holding a normalised absolute host path and the directories below its root.
  std::optional<Placement> Place(const std::string& path) const;

  std::array<std::string, 26> roots_;
  std::string working_directory_;
  char current_drive_ = 'C';
  std::vector<std::string> current_parts_;
  // Device and inode of the protected file.
  struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
  };
  std::optional<FileId> protected_;
  // When a directory last changed, as far as its entry's times tell.
  struct DirectoryStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified_seconds = 0;
    int64_t modified_nanoseconds = 0;
    int64_t changed_seconds = 0;
    int64_t changed_nanoseconds = 0;
    bool operator==(const DirectoryStamp&) const = default;
  };
  struct Listing {
    std::string directory;
    DirectoryStamp stamp;
    std::vector<std::string> names;
  };
  mutable std::optional<Listing> listing_;            // the directory whose names were read last
  mutable std::vector<std::string> unsettled_names_;  // names read but not kept
  ReadWatch read_watch_;
  FileDescriptor lock_;  // the directory whose lock the run holds
  int standard_output_ = 1;
};

// Moves the process's standard output aside for a document that goes there alone: from now on
// descriptor 1 writes to standard error, for this process and the programs it starts. Returns
// the descriptor that keeps the original (close-on-exec), 1 when it cannot be moved.
int SetStandardOutputAside();

}  // namespace tallix
