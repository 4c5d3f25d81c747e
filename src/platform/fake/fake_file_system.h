#pragma once
// An in-memory FileSystem for tests: files are kept by their full DOS path, compared without
// regard to case. Reading follows the same line rules as the host reader.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tallix {

class FakeFileSystem : public FileSystem {
 public:
  FakeFileSystem();

  // Setup. Names may be relative to the current directory; the directories above a file exist.
  void AddFile(std::string_view name, std::string_view content);
  void AddDirectory(std::string_view name);
  // The current drive and directory, such as "C:\BOARD" (the default).
  void SetCurrentDirectory(std::string_view directory);
  // Opening `name` in any way fails with `error`.
  void FailOpen(std::string_view name, DosError error);
  // Writes to `name` fail with 101 once the file would grow beyond `bytes`.
  void FailWritesAfter(std::string_view name, std::size_t bytes);
  // Closing `name` after writing it fails with `error`.
  void FailClose(std::string_view name, DosError error);
  // Reading `name` fails with `error` once `bytes` have been read.
  void FailReadsAfter(std::string_view name, std::size_t bytes,
                      DosError error = DosError::kReadError);
  // The process may have `handles` files open at once: OpenFileLimit() says so, and an open
  // while that many readers and writers are open fails with 4. Unlimited by default.
  void LimitOpenFiles(std::size_t handles) { handle_limit_ = handles; }
  // Readers hand the file to the line splitter in blocks of this size (0: the whole file at
  // once), to try lines that cross block ends.
  void SetReadBlockSize(std::size_t bytes) { read_block_size_ = bytes; }
  // Called with the full name before each CreateNew, so a test can save a file under that name
  // at that moment, as another program would.
  void BeforeCreateNew(std::function<void(const std::string& name)> hook) {
    before_create_new_ = std::move(hook);
  }
  // Another run holds the board's lock: LockDirectoryOf fails with 5.
  void HoldLockElsewhere() { lock_held_elsewhere_ = true; }

  // Inspection.
  [[nodiscard]] std::optional<std::string> FileContent(std::string_view name) const;
  // What was written through OpenStandardOutput.
  [[nodiscard]] std::string StandardOutput() const;
  // The name as it was last created or renamed, with its full path ("C:\BOARD\TALLIX1.ASC").
  [[nodiscard]] std::optional<std::string> StoredName(std::string_view name) const;
  // Full paths of every file, in key order.
  [[nodiscard]] std::vector<std::string> AllFiles() const;
  // Readers and writers open now, and the most that were open at one time.
  [[nodiscard]] std::size_t OpenHandles() const { return open_handles_; }
  [[nodiscard]] std::size_t MostOpenHandles() const { return most_open_handles_; }

  Opened<TextReader> OpenRead(std::string_view name) override;
  Opened<TextWriter> Create(std::string_view name) override;
  Opened<TextWriter> CreateNew(std::string_view name) override;
  Opened<TextWriter> Append(std::string_view name) override;
  // Into a buffer that StandardOutput() shows.
  Opened<TextWriter> OpenStandardOutput() override;
  DosError AppendBytes(std::string_view name, std::string_view bytes) override;
  bool FileExists(std::string_view name) override;
  // The fake holds only regular files and directories.
  bool IsRegularFile(std::string_view name) override { return FileExists(name); }
  DosError Erase(std::string_view name) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  // The fake has no links: the second name is a copy.
  DosError LinkOrCopy(std::string_view from, std::string_view to) override;
  DosError ReplaceFile(std::string_view from, std::string_view to) override;
  DosError LockDirectoryOf(std::string_view name) override;
  std::vector<std::string> List(std::string_view pattern) override;
  // The fake has no links: only the protected file's own name, in any case, reaches it.
  void ProtectFile(std::string_view name) override;
  bool IsProtected(std::string_view name) override;
  std::size_t OpenFileLimit() override { return handle_limit_; }
  char CurrentDrive() override { return current_drive_; }
  std::string CurrentDirectory(char drive) override;
  FileHead ReadHead(std::string_view name, std::size_t count) override;
  // The host view of the fake is the host's default drive map: every drive is the root "/", so
  // C:\BOARD\X stands for /BOARD/X and a host path /UTIL is C:\UTIL.
  std::string HostPath(std::string_view name) override;
  std::optional<std::string> DosPath(std::string_view host_path) override;
  // The texts a Linux host gives for the DOS numbers of the fake's own faults.
  std::string HostErrorText(std::string_view name, DosError code) override;

 private:
  struct File {
    std::string name;  // full path as spelled
    std::string content;
  };
  struct ReadFailure {
    std::size_t after = 0;
    DosError error = DosError::kOk;
  };
  class Writer;
  class Reader;

  // Upper-case full path of a name, and of the directory holding it.
  struct Key {
    std::string full;    // as spelled, "C:\BOARD\X.TXT"
    std::string key;     // upper case
    std::string parent;  // upper-case key of the directory, empty for a root
    std::string leaf;    // the last component as spelled
  };
  [[nodiscard]] Key KeyOf(std::string_view name) const;
  [[nodiscard]] bool DirectoryExists(const std::string& key) const;
  // 0 when the file can be opened, else 2, 3, 5 or the injected error; only `reading` may open
  // the protected file.
  [[nodiscard]] DosError OpenCheck(const Key& key, bool must_exist, bool reading = false) const;
  [[nodiscard]] bool IsProtectedKey(const Key& key) const;
  File* FindFile(const std::string& key);
  // Counts a reader or writer opened, or 4 when no handle is free.
  DosError TakeHandle();
  // OpenCheck, then a handle: what opening a file for a reader or writer takes.
  DosError OpenHandle(const Key& key, bool must_exist, bool reading = false);
  void ReturnHandle() { --open_handles_; }
  void AddDirectories(char drive, const std::vector<std::string>& parts);

  char current_drive_ = 'C';
  std::vector<std::string> current_parts_{"BOARD"};
  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::map<std::string, DosError> open_failures_;
  std::map<std::string, std::size_t> write_limits_;
  std::map<std::string, ReadFailure> read_failures_;
  std::map<std::string, DosError> close_failures_;
  std::size_t read_block_size_ = 0;
  std::string protected_key_;  // empty when no file is protected
  std::function<void(const std::string&)> before_create_new_;
  bool lock_held_elsewhere_ = false;
  std::size_t handle_limit_ = SIZE_MAX;
  std::size_t open_handles_ = 0;
  std::size_t most_open_handles_ = 0;
};

}  // namespace tallix
