#include "platform/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos_name.h"
#include "platform/posix/file_descriptor.h"
#include "platform/text_file.h"

namespace tallix {
namespace {

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// An absolute host path with "//", "." and ".." taken out, "/" for the root.
std::string NormalHostPath(std::string_view path, std::string_view base) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    joined.assign(base);
    joined += '/';
  }
  joined += path;
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string result;
  for (const std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result.empty() ? "/" : result;
}

// The directories of `path` below `root`, or nothing when `root` does not contain it.
std::optional<std::vector<std::string>> PartsBelow(const std::string& root,
                                                   const std::string& path) {
  std::string_view rest = path;
  if (root != "/") {
    if (rest.substr(0, root.size()) != root) return std::nullopt;
    rest.remove_prefix(root.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
  }
  std::vector<std::string> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return parts;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry among `names` that differs from `name` only in case; the smallest such name when
// there are several, so the choice does not depend on the directory order.
std::optional<std::string> FindIgnoringCase(const std::string& directory,
                                            const std::vector<std::string>& names,
                                            std::string_view name, bool directories_only) {
  std::optional<std::string> best;
  for (const std::string& entry_name : names) {
    if (!SameNameIgnoringCase(entry_name, name)) continue;
    if (directories_only && !IsDirectory(Join(directory, entry_name))) continue;
    if (!best || entry_name < *best) best = entry_name;
  }
  return best;
}

// Writes all of `bytes`, through partial writes and interruptions; 0 or the errno.
int WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// One read of `fd` as the readers take it.
HostRead ReadHostFile(int fd, char* into, std::size_t count) {
  const ssize_t got = ReadSome(fd, into, count);
  if (got < 0) return {0, DosErrorFromErrno(errno, IoStep::kRead)};
  return {static_cast<std::size_t>(got), DosError::kOk};
}

class PosixTextReader final : public GrowingFileReader {
 public:
  // `watch` (may be empty) outlives the reader; `regular` tells a disk file from a pipe.
  PosixTextReader(FileDescriptor fd, const PosixFileSystem::ReadWatch& watch, bool regular)
      : GrowingFileReader(kReadBlockSize), fd_(std::move(fd)), watch_(watch), regular_(regular) {}
  PosixTextReader(const PosixTextReader&) = delete;
  PosixTextReader& operator=(const PosixTextReader&) = delete;

  int64_t Size() override {
    struct stat st {};
    if (fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
  }

 protected:
  HostRead ReadHost(char* into, std::size_t count) override {
    return ReadHostFile(fd_.get(), into, count);
  }

  // The kernel gives a read lease only while no process has the file open for writing; where
  // it gives none at all (another owner, a network file system) a writer may be there.
  bool NoWriterHasItOpen() override {
    if (fcntl(fd_.get(), F_SETLEASE, F_RDLCK) != 0) return false;
    fcntl(fd_.get(), F_SETLEASE, F_UNLCK);
    return true;
  }

  // A pipe with nothing to give yet is waited on a little at a time, so that the screen stays
  // up to date (a resize, a return from Ctrl-Z) while the run waits for its writer.
  void BeforeBlock() override {
    if (!watch_) return;
    if (regular_) {
      watch_(false);
      return;
    }
    constexpr int kWatchMilliseconds = 50;
    pollfd waiting{fd_.get(), POLLIN, 0};
    int ready = poll(&waiting, 1, 0);
    if (ready > 0) {
      watch_(false);
      return;
    }
    while (ready == 0 || (ready < 0 && errno == EINTR)) {
      watch_(true);
      ready = poll(&waiting, 1, kWatchMilliseconds);
    }
  }

 private:
  FileDescriptor fd_;
  const PosixFileSystem::ReadWatch& watch_;
  bool regular_;
};

class PosixTextWriter final : public BufferedHostWriter {
 public:
  PosixTextWriter(FileDescriptor fd, int64_t offset)
      : BufferedHostWriter(offset), fd_(std::move(fd)) {}
  ~PosixTextWriter() override {
    if (fd_.valid()) WriteBuffered();
  }
  PosixTextWriter(const PosixTextWriter&) = delete;
  PosixTextWriter& operator=(const PosixTextWriter&) = delete;

 protected:
  [[nodiscard]] bool HostOpen() const override { return fd_.valid(); }
  DosError WriteHost(std::string_view bytes) override {
    const int error = WriteAll(fd_.get(), bytes.data(), bytes.size());
    return error == 0 ? DosError::kOk : DosErrorFromErrno(error, IoStep::kWrite);
  }
  DosError CloseHost() override {
    const int closed = fd_.Close();
    return closed == 0 ? DosError::kOk : DosErrorFromErrno(closed, IoStep::kWrite);
  }

 private:
  FileDescriptor fd_;
};

// The files among the `names` of `directory` that differ from `leaf` only in case: a file
// created as `leaf` replaces them.
std::vector<std::string> OtherSpellings(const std::string& directory,
                                        const std::vector<std::string>& names,
                                        const std::string& leaf) {
  std::vector<std::string> others;
  for (const std::string& entry_name : names) {
    if (entry_name != leaf && SameNameIgnoringCase(entry_name, leaf)) {
      others.push_back(Join(directory, entry_name));
    }
  }
  return others;
}

// Removes the other spellings of the file just created as `fd`, except any that is that file.
void RemoveOtherSpellings(int fd, const std::vector<std::string>& others) {
  struct stat created {};
  fstat(fd, &created);
  for (const std::string& other_path : others) {
    struct stat st {};
    if (lstat(other_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (st.st_dev == created.st_dev && st.st_ino == created.st_ino) continue;  // same file
    unlink(other_path.c_str());
  }
}

// Puts a directory's entries on the disk, so that a rename or a link made in it survives a
// power cut.
void SyncDirectory(const std::string& directory) {
  const FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync(fd.get());
}

// A rename that never replaces an existing entry; 0 or the errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // No atomic form here: the check and the rename are two steps.
  if (EntryExists(to)) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Copies every byte of `in` to `out`, then gives `out` the mode and times of `source`; `sync`
// puts the copy on the disk. 0 or the DOS number of the failure.
DosError CopyContents(int in, int out, const struct stat& source, bool sync) {
  auto buffer = std::make_unique_for_overwrite<char[]>(kReadBlockSize);
  for (;;) {
    const ssize_t got = ReadSome(in, buffer.get(), kReadBlockSize);
    if (got < 0) return DosErrorFromErrno(errno, IoStep::kRead);
    if (got == 0) break;
    if (const int error = WriteAll(out, buffer.get(), static_cast<std::size_t>(got)); error != 0) {
      return DosErrorFromErrno(error, IoStep::kWrite);
    }
  }
  fchmod(out, source.st_mode & 07777);
  const timespec times[2] = {source.st_atim, source.st_mtim};
  futimens(out, times);
  if (sync && fsync(out) != 0) return DosErrorFromErrno(errno, IoStep::kWrite);
  return DosError::kOk;
}

// Copies the regular file `from` to `to`, which is created new (`exclusive`) or under a
// temporary name in the directory `to` when `to` ends in "/"; `sync` puts it on the disk. The
// copy's host path goes into `copy`; a copy that fails is removed again.
DosError CopyFile(const std::string& from, const std::string& to, bool sync, std::string& copy) {
  const FileDescriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return DosErrorFromErrno(errno, IoStep::kOpen);
  struct stat st {};
  if (fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return DosError::kAccessDenied;
  FileDescriptor out;
  if (!to.empty() && to.back() == '/') {
    copy = to + ".tallix-XXXXXX";  // hidden from a listing of *.LOG or *.BAK
    out = FileDescriptor(mkostemp(copy.data(), O_CLOEXEC));
  } else {
    copy = to;
    out = FileDescriptor(
        open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
  }
  if (!out.valid()) return DosErrorFromErrno(errno, IoStep::kOpen);
  DosError result = CopyContents(in.get(), out.get(), st, sync);
  if (const int closed = out.Close(); closed != 0 && result == DosError::kOk) {
    result = DosErrorFromErrno(closed, IoStep::kWrite);
  }
  if (result != DosError::kOk) unlink(copy.c_str());
  return result;
}

// Moves a file to another file system: copy, then remove the source. A copy that fails half
// way is removed again, and so is the copy when the source cannot be removed.
DosError MoveAcrossDevices(const std::string& from, const std::string& to) {
  std::string copy;
  DosError result = CopyFile(from, to, /*sync=*/false, copy);
  if (result != DosError::kOk) return result;
  if (unlink(from.c_str()) != 0) {
    result = DosErrorFromErrno(errno, IoStep::kOpen);
    unlink(to.c_str());
  }
  return result;
}

}  // namespace

DosError DosErrorFromErrno(int error, IoStep step) {
  switch (error) {
    case 0:
      return DosError::kOk;
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
      return DosError::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::kWriteError;
    case EIO:
      return step == IoStep::kWrite ? DosError::kWriteError : DosError::kReadError;
    case EBADF:
      return DosError::kFileNotOpen;
    default:
      break;
  }
  if (step == IoStep::kRead) return DosError::kReadError;
  if (step == IoStep::kWrite) return DosError::kWriteError;
  switch (error) {
    case ENAMETOOLONG:
      return DosError::kNameTooLong;
    case ELOOP:
      return DosError::kTooManyLinks;
    case ENOMEM:
      return DosError::kOutOfMemory;
    case EINVAL:
      return DosError::kInvalidArgument;
    case ENXIO:
    case ENODEV:
      return DosError::kNoSuchDevice;
    case EXDEV:
      return DosError::kCrossDevice;
    default:
      return DosError::kOtherFailure;
  }
}

// A DOS name found on the host: the directory that holds it and the entry, if one exists.
struct PosixFileSystem::Lookup {
  std::string parent;        // host directory of the last component
  std::string leaf;          // the last component as the program spells it; empty for a root
  std::string found;         // host path of the existing entry, empty when there is none
  bool parent_found = true;  // every directory on the way exists
  // Why parent_found is false: 3, or 151 for a name longer than the host allows.
  DosError path_error = DosError::kPathNotFound;

  [[nodiscard]] std::string Path() const { return found.empty() ? Join(parent, leaf) : found; }
  // 2 or 3 for a name that is not there, 0 when it is.
  [[nodiscard]] DosError MissingError() const {
    if (!parent_found) return path_error;
    return found.empty() ? DosError::kFileNotFound : DosError::kOk;
  }
};

struct PosixFileSystem::Placement {
  char drive = 'C';
  std::vector<std::string> parts;
};

PosixFileSystem::PosixFileSystem(std::string_view drive_map, std::string_view working_directory) {
  const std::string cwd = NormalHostPath(working_directory, "/");
  roots_.fill("/");
  while (!drive_map.empty()) {
    const std::size_t end = drive_map.find(';');
    std::string_view entry = drive_map.substr(0, end);
    drive_map = end == std::string_view::npos ? std::string_view{} : drive_map.substr(end + 1);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry.size() < 3 || entry[1] != '=' || DriveLetter(entry[0]) == '\0') continue;
    roots_[DriveLetter(entry[0]) - 'A'] = NormalHostPath(entry.substr(2), cwd);
  }

  working_directory_ = cwd;
  if (std::optional<Placement> place = Place(cwd)) {
    current_drive_ = place->drive;
    current_parts_ = std::move(place->parts);
  }
}

// The drive whose root is the longest one holding the path; ties go to the earliest letter from
// C on. A root reached through a symbolic link counts by its real place too.
std::optional<PosixFileSystem::Placement> PosixFileSystem::Place(const std::string& path) const {
  std::optional<Placement> best;
  std::size_t best_length = 0;
  for (int i = 0; i < 26; ++i) {
    const char drive = static_cast<char>('A' + (i + 2) % 26);
    std::vector<std::string> candidates{roots_[drive - 'A']};
    if (char* real = realpath(candidates.front().c_str(), nullptr)) {
      if (candidates.front() != real) candidates.emplace_back(real);
      std::free(real);
    }
    for (const std::string& root : candidates) {
      auto parts = PartsBelow(root, path);
      if (parts && (!best || root.size() > best_length)) {
        best_length = root.size();
        best = Placement{drive, std::move(*parts)};
      }
    }
  }
  return best;
}

const std::string& PosixFileSystem::DriveRoot(char drive) const {
  const char letter = DriveLetter(drive);
  return roots_[(letter == '\0' ? current_drive_ : letter) - 'A'];
}

std::string PosixFileSystem::CurrentDirectory(char drive) {
  char letter = DriveLetter(drive);
  if (letter == '\0') letter = current_drive_;
  return DosPathText(letter,
                     letter == current_drive_ ? current_parts_ : std::vector<std::string>{});
}

PosixFileSystem::Lookup PosixFileSystem::Find(std::string_view name) const {
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  Lookup lookup;
  std::string directory = roots_[dos.drive - 'A'];
  if (dos.parts.empty()) {
    lookup.parent = directory;
    lookup.found = directory;
    return lookup;
  }
  for (std::size_t i = 0; i + 1 < dos.parts.size(); ++i) {
    const std::string exact = Join(directory, dos.parts[i]);
    if (!lookup.parent_found || IsDirectory(exact)) {
      directory = exact;
    } else if (auto other = FindIgnoringCase(directory, EntryNames(directory), dos.parts[i],
                                             /*directories_only=*/true)) {
      directory = Join(directory, *other);
    } else {
      lookup.parent_found = false;
      directory = exact;
    }
  }
  lookup.parent = directory;
  lookup.leaf = dos.parts.back();
  if (lookup.parent_found) {
    const std::string exact = Join(directory, lookup.leaf);
    if (EntryExists(exact)) {
      lookup.found = exact;
    } else if (auto other = FindIgnoringCase(directory, EntryNames(directory), lookup.leaf,
                                             /*directories_only=*/false)) {
      lookup.found = Join(directory, *other);
    }
  }
  // A path the host cannot take is no missing directory: the board may be there, too deep.
  const bool part_too_long =
      std::any_of(dos.parts.begin(), dos.parts.end(),
                  [](const std::string& part) { return part.size() > NAME_MAX; });
  if (part_too_long || Join(directory, lookup.leaf).size() >= PATH_MAX) {
    lookup.parent_found = false;
    lookup.found.clear();
    lookup.path_error = DosError::kNameTooLong;
  }
  return lookup;
}

std::string PosixFileSystem::HostPath(std::string_view name) { return Find(name).Path(); }

std::optional<std::string> PosixFileSystem::DosPath(std::string_view host_path) {
  if (host_path.empty()) return std::nullopt;
  const std::optional<Placement> place = Place(NormalHostPath(host_path, working_directory_));
  if (!place) return std::nullopt;
  return DosPathText(place->drive, place->parts);
}

FileHead PosixFileSystem::ReadHead(std::string_view name, std::size_t count) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) {
    return {{}, missing};
  }
  // A pipe would wait for a writer and a device may act on being opened: only a regular file
  // is opened, and without waiting should it become something else meanwhile.
  struct stat st {};
  if (stat(lookup.found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return {{}, DosError::kFileNotFound};
  }
  const FileDescriptor fd(open(lookup.found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return {{}, DosErrorFromErrno(errno, IoStep::kOpen)};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {{}, DosError::kFileNotFound};
  return ReadHeadThrough(
      count, [&fd](char* into, std::size_t size) { return ReadHostFile(fd.get(), into, size); });
}

Opened<TextReader> PosixFileSystem::OpenRead(std::string_view name) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) {
    return {nullptr, missing};
  }
  FileDescriptor fd(open(lookup.found.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    return {nullptr, DosErrorFromErrno(errno, IoStep::kOpen)};
  }
  struct stat st {};
  if (fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return {nullptr, DosError::kAccessDenied};
  }
  posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return {std::make_unique<PosixTextReader>(std::move(fd), read_watch_, S_ISREG(st.st_mode)),
          DosError::kOk};
}

Opened<TextWriter> PosixFileSystem::Create(std::string_view name) {
  const Lookup lookup = Find(name);
  if (!lookup.parent_found) {
    return {nullptr, lookup.path_error};
  }
  if (lookup.leaf.empty() || (!lookup.found.empty() && IsDirectory(lookup.found))) {
    return {nullptr, DosError::kAccessDenied};
  }
  const std::string path = Join(lookup.parent, lookup.leaf);
  // The directory keeps one file of this name: the other spellings go. A lookup that found no
  // spelling at all has just listed the directory, so it is not listed again.
  std::vector<std::string> others;
  if (!lookup.found.empty()) {
    others = OtherSpellings(lookup.parent, EntryNames(lookup.parent), lookup.leaf);
  }
  if (ReachesAny(path, others)) {
    return {nullptr, DosError::kAccessDenied};
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    // ENOENT here means the directory went away since the lookup.
    return {nullptr,
            errno == ENOENT ? DosError::kPathNotFound : DosErrorFromErrno(errno, IoStep::kOpen)};
  }
  RemoveOtherSpellings(fd, others);
  // Emptying a file of this very name leaves the directory as it was.
  if (lookup.found != path || !others.empty()) ForgetEntryNames();
  return {std::make_unique<PosixTextWriter>(FileDescriptor(fd), 0), DosError::kOk};
}

Opened<TextWriter> PosixFileSystem::CreateNew(std::string_view name) {
  const Lookup lookup = Find(name);
  if (!lookup.parent_found) {
    return {nullptr, lookup.path_error};
  }
  if (lookup.leaf.empty()) {
    return {nullptr, DosError::kAccessDenied};
  }
  // Any entry of the name in any spelling, a directory or a pipe too, keeps it.
  if (!lookup.found.empty()) {
    return {nullptr, DosError::kFileExists};
  }
  const std::string path = Join(lookup.parent, lookup.leaf);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return {nullptr, errno == EEXIST   ? DosError::kFileExists
                     : errno == ENOENT ? DosError::kPathNotFound
                                       : DosErrorFromErrno(errno, IoStep::kOpen)};
  }
  ForgetEntryNames();
  return {std::make_unique<PosixTextWriter>(FileDescriptor(fd), 0), DosError::kOk};
}

Opened<TextWriter> PosixFileSystem::Append(std::string_view name) {
  // The deferred output reopens the same few files for every 649 lines: the spelling the
  // program created them with is tried before the name is looked up component by component.
  // An exact spelling wins the lookup anyway, so the file found is the same.
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  FileDescriptor fd;
  if (!dos.parts.empty()) {
    std::string exact = roots_[dos.drive - 'A'];
    for (const std::string& part : dos.parts) exact = Join(exact, part);
    if (Reaches(exact)) {
      return {nullptr, DosError::kAccessDenied};
    }
    fd = FileDescriptor(open(exact.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
  }
  if (!fd.valid()) {
    const Lookup lookup = Find(name);
    if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) {
      return {nullptr, missing};
    }
    if (Reaches(lookup.found)) {
      return {nullptr, DosError::kAccessDenied};
    }
    fd = FileDescriptor(open(lookup.found.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    // A file we may write but not read still takes lines, without the end-of-text check.
    if (!fd.valid() && errno == EACCES) {
      fd = FileDescriptor(open(lookup.found.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    }
    if (!fd.valid()) {
      return {nullptr, DosErrorFromErrno(errno, IoStep::kOpen)};
    }
  }
  // Lines go in front of an end-of-text mark near the end, where a reader will still see them.
  struct stat st {};
  int64_t end = 0;
  if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    end = st.st_size;
    char tail[kAppendTailSize];
    const off_t start = std::max<off_t>(0, st.st_size - static_cast<off_t>(kAppendTailSize));
    const ssize_t got = pread(fd.get(), tail, sizeof tail, start);
    if (got > 0) {
      const std::size_t cut = AppendPointInTail({tail, static_cast<std::size_t>(got)});
      if (cut < static_cast<std::size_t>(got)) {
        end = start + static_cast<off_t>(cut);
        if (ftruncate(fd.get(), end) != 0) {
          return {nullptr, DosErrorFromErrno(errno, IoStep::kWrite)};
        }
      }
    }
  }
  return {std::make_unique<PosixTextWriter>(std::move(fd), end), DosError::kOk};
}

DosError PosixFileSystem::AppendBytes(std::string_view name, std::string_view bytes) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) return missing;
  if (Reaches(lookup.found)) return DosError::kAccessDenied;
  FileDescriptor fd(open(lookup.found.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (!fd.valid()) return DosErrorFromErrno(errno, IoStep::kOpen);
  if (const int error = WriteAll(fd.get(), bytes.data(), bytes.size()); error != 0) {
    return DosErrorFromErrno(error, IoStep::kWrite);
  }
  if (const int closed = fd.Close(); closed != 0) return DosErrorFromErrno(closed, IoStep::kWrite);
  return DosError::kOk;
}

bool PosixFileSystem::FileExists(std::string_view name) {
  const Lookup lookup = Find(name);
  if (lookup.found.empty()) return false;
  struct stat st {};
  return stat(lookup.found.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsRegularFile(std::string_view name) {
  const Lookup lookup = Find(name);
  struct stat st {};
  return !lookup.found.empty() && stat(lookup.found.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

DosError PosixFileSystem::Erase(std::string_view name) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) return missing;
  if (lookup.leaf.empty() || IsDirectory(lookup.found) || Reaches(lookup.found)) {
    return DosError::kAccessDenied;
  }
  ForgetEntryNames();
  if (unlink(lookup.found.c_str()) != 0) return DosErrorFromErrno(errno, IoStep::kOpen);
  return DosError::kOk;
}

DosError PosixFileSystem::Rename(std::string_view from, std::string_view to) {
  const Lookup source = Find(from);
  if (const DosError missing = source.MissingError(); missing != DosError::kOk) return missing;
  if (source.leaf.empty()) return DosError::kAccessDenied;
  const Lookup target = Find(to);
  if (!target.parent_found) return target.path_error;
  if (target.leaf.empty()) return DosError::kAccessDenied;
  const std::string destination = Join(target.parent, target.leaf);
  // An existing target is refused below unless it is the source itself, so no rename lands on
  // the protected file; a move to another device gives the file a new inode to guard.
  const bool moves_protected = Reaches(source.found);
  ForgetEntryNames();
  const DosError result = RenameHost(source, target, destination);
  if (result == DosError::kOk && moves_protected) ProtectHostPath(destination);
  return result;
}

DosError PosixFileSystem::LinkOrCopy(std::string_view from, std::string_view to) {
  const Lookup source = Find(from);
  if (const DosError missing = source.MissingError(); missing != DosError::kOk) return missing;
  struct stat st {};
  if (source.leaf.empty() || stat(source.found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return DosError::kAccessDenied;
  }
  const Lookup target = Find(to);
  if (!target.parent_found) return target.path_error;
  if (target.leaf.empty() || !target.found.empty()) return DosError::kAccessDenied;
  const std::string destination = Join(target.parent, target.leaf);
  ForgetEntryNames();
  // A link to the file itself, never to a symbolic link that the split is about to replace.
  if (linkat(AT_FDCWD, source.found.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) ==
      0) {
    SyncDirectory(target.parent);
    return DosError::kOk;
  }
  if (errno == EEXIST) return DosError::kAccessDenied;
  // Another device, or no hard links there: a copy, whole on the disk before it takes the name.
  std::string copy;
  if (const DosError error = CopyFile(source.found, target.parent + "/", /*sync=*/true, copy);
      error != DosError::kOk) {
    return error;
  }
  if (const int error = RenameNoReplace(copy, destination); error != 0) {
    unlink(copy.c_str());
    return DosErrorFromErrno(error, IoStep::kOpen);
  }
  SyncDirectory(target.parent);
  return DosError::kOk;
}

Opened<TextWriter> PosixFileSystem::OpenStandardOutput() {
  // A descriptor of its own, so the writer's close leaves the process's one open.
  FileDescriptor fd(fcntl(standard_output_, F_DUPFD_CLOEXEC, 3));
  if (!fd.valid()) return {nullptr, DosErrorFromErrno(errno, IoStep::kOpen)};
  return {std::make_unique<PosixTextWriter>(std::move(fd), 0), DosError::kOk};
}

int SetStandardOutputAside() {
  const int original = fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (original < 0) return 1;
  if (dup2(2, 1) < 0) {
    close(original);
    return 1;
  }
  return original;
}

DosError PosixFileSystem::ReplaceFile(std::string_view from, std::string_view to) {
  const Lookup source = Find(from);
  if (const DosError missing = source.MissingError(); missing != DosError::kOk) return missing;
  if (source.leaf.empty() || IsDirectory(source.found) || Reaches(source.found)) {
    return DosError::kAccessDenied;
  }
  const Lookup target = Find(to);
  if (!target.parent_found) return target.path_error;
  if (target.leaf.empty() || (!target.found.empty() && IsDirectory(target.found))) {
    return DosError::kAccessDenied;
  }
  // The name on disk stays: a log the tosser writes as qp.log is qp.log afterwards too.
  const std::string destination =
      target.found.empty() ? Join(target.parent, target.leaf) : target.found;
  ForgetEntryNames();
  {
    const FileDescriptor fd(open(source.found.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return DosErrorFromErrno(errno, IoStep::kOpen);
    if (fsync(fd.get()) != 0) return DosErrorFromErrno(errno, IoStep::kWrite);
  }
  if (rename(source.found.c_str(), destination.c_str()) == 0) {
    SyncDirectory(target.parent);
    return DosError::kOk;
  }
  if (errno != EXDEV) return DosErrorFromErrno(errno, IoStep::kOpen);
  std::string copy;
  if (const DosError error = CopyFile(source.found, target.parent + "/", /*sync=*/true, copy);
      error != DosError::kOk) {
    return error;
  }
  if (rename(copy.c_str(), destination.c_str()) != 0) {
    const int error = errno;
    unlink(copy.c_str());
    return DosErrorFromErrno(error, IoStep::kOpen);
  }
  SyncDirectory(target.parent);
  unlink(source.found.c_str());  // the new file is in place: a source left behind loses nothing
  return DosError::kOk;
}

DosError PosixFileSystem::LockDirectoryOf(std::string_view name) {
  const Lookup lookup = Find(name);
  // A missing directory holds no board to guard; the open of the log that follows says why.
  if (!lookup.parent_found) return DosError::kOk;
  FileDescriptor fd(open(lookup.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return DosError::kOk;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? DosError::kAccessDenied : DosError::kOk;
  lock_ = std::move(fd);
  return DosError::kOk;
}

DosError PosixFileSystem::RenameHost(const Lookup& source, const Lookup& target,
                                     const std::string& destination) {
  if (!target.found.empty()) {
    // Only a change of spelling of the file itself may land on an existing name.
    struct stat a {};
    struct stat b {};
    if (lstat(source.found.c_str(), &a) != 0 || lstat(target.found.c_str(), &b) != 0 ||
        a.st_dev != b.st_dev || a.st_ino != b.st_ino) {
      return DosError::kAccessDenied;
    }
    if (rename(source.found.c_str(), destination.c_str()) != 0) {
      return DosErrorFromErrno(errno, IoStep::kOpen);
    }
    return DosError::kOk;
  }

  const int error = RenameNoReplace(source.found, destination);
  if (error == EXDEV) return MoveAcrossDevices(source.found, destination);
  if (error != 0) return DosErrorFromErrno(error, IoStep::kOpen);
  return DosError::kOk;
}

void PosixFileSystem::ProtectFile(std::string_view name) {
  protected_.reset();
  const Lookup lookup = Find(name);
  if (!lookup.found.empty()) ProtectHostPath(lookup.found);
}

void PosixFileSystem::ProtectHostPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) protected_ = FileId{st.st_dev, st.st_ino};
}

bool PosixFileSystem::IsProtected(std::string_view name) {
  if (!protected_) return false;
  const Lookup lookup = Find(name);
  if (!lookup.parent_found || lookup.leaf.empty()) return false;
  std::vector<std::string> others;
  if (!lookup.found.empty()) {
    others = OtherSpellings(lookup.parent, EntryNames(lookup.parent), lookup.leaf);
  }
  return ReachesAny(Join(lookup.parent, lookup.leaf), others);
}

bool PosixFileSystem::Reaches(const std::string& path) const {
  if (!protected_ || path.empty()) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_dev == protected_->device &&
         st.st_ino == protected_->inode;
}

bool PosixFileSystem::ReachesAny(const std::string& path,
                                 const std::vector<std::string>& others) const {
  return Reaches(path) || std::any_of(others.begin(), others.end(),
                                      [this](const std::string& other) { return Reaches(other); });
}

std::size_t PosixFileSystem::OpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return static_cast<std::size_t>(limit.rlim_cur);
}

const std::vector<std::string>& PosixFileSystem::EntryNames(const std::string& directory) const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) {
    listing_.reset();
    static const std::vector<std::string> kNone;
    return kNone;
  }
  const DirectoryStamp stamp{st.st_dev,          st.st_ino,         st.st_mtim.tv_sec,
                             st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  if (listing_ && listing_->directory == directory && listing_->stamp == stamp) {
    return listing_->names;
  }
  // A change stamped within a tick of the host's file clock could be followed by another with
  // the same stamp: the names of a directory changed that recently are not kept.
  constexpr int64_t kSettledNanoseconds = 50'000'000;
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  const int64_t last_change = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
  const bool settled = last_change + kSettledNanoseconds <= nanoseconds(now);
  // Stamped before it is read: a change while it is read shows as a change next time.
  listing_ = Listing{directory, stamp, {}};
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) listing_->names.emplace_back(entry->d_name);
    closedir(dir);
  }
  if (settled) return listing_->names;
  unsettled_names_ = std::move(listing_->names);
  listing_.reset();
  return unsettled_names_;
}

void PosixFileSystem::ForgetEntryNames() { listing_.reset(); }

std::vector<std::string> PosixFileSystem::List(std::string_view pattern) {
  const Lookup lookup = Find(pattern);
  std::vector<std::string> names;
  if (!lookup.parent_found || lookup.leaf.empty()) return names;
  DIR* dir = opendir(lookup.parent.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == ".." || !MatchesWildcard(lookup.leaf, entry_name)) {
      continue;
    }
    names.emplace_back(entry_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tallix
