#include "platform/win32/file_system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos_name.h"
#include "platform/text_file.h"
#include "platform/win32/host_text.h"

namespace tallix {
namespace {

// Every open shares everything, as files do on POSIX: the run itself holds a month file open
// twice, and another program may read a report while it is written.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The longest name a component and a whole path may have on the host.
constexpr std::size_t kMaxComponent = 255;
constexpr std::size_t kMaxPath = 32000;
// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

// Names past the old limit of 260 characters go to the API in their long form.
std::wstring ApiPath(const std::wstring& path) {
  if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\", 0) == 0) return path;
  return L"\\\\?\\" + path;
}

std::wstring Join(const std::wstring& directory, const std::wstring& name) {
  std::wstring path = directory;
  if (path.empty() || path.back() != L'\\') path += L'\\';
  path += name;
  return path;
}

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(ApiPath(path).c_str()); }

bool IsDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(ApiPath(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Only what the caller names is opened: a device or a pipe is never a disk file.
bool IsDiskFile(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

// Writes all of `bytes`; 0 or the Win32 error.
DWORD WriteAll(HANDLE handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(count, 1U << 30));
    DWORD written = 0;
    if (WriteFile(handle, bytes, piece, &written, nullptr) == 0) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes += written;
    count -= written;
  }
  return 0;
}

// Reads up to `size` bytes; the end of a pipe counts as the end of the file. -1 on failure.
int64_t ReadSome(HANDLE handle, char* buffer, std::size_t size, DWORD& error) {
  DWORD got = 0;
  if (ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr) != 0) return got;
  error = GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

// One read of `handle` as the readers take it.
HostRead ReadHostFile(HANDLE handle, char* into, std::size_t count) {
  DWORD error = 0;
  const int64_t got = ReadSome(handle, into, count, error);
  if (got < 0) return {0, DosErrorFromWin32(error, Win32Step::kRead)};
  return {static_cast<std::size_t>(got), DosError::kOk};
}

// Puts what was written to the file on the disk before it takes another name.
DWORD FlushToDisk(const std::wstring& path) {
  const Handle file(OpenHandle(path, GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  if (!file.valid()) return GetLastError();
  return FlushFileBuffers(file.get()) != 0 ? 0 : GetLastError();
}

class Win32TextReader final : public GrowingFileReader {
 public:
  // `watch` (may be empty) outlives the reader.
  Win32TextReader(Handle file, std::wstring path, const Win32FileSystem::ReadWatch& watch)
      : GrowingFileReader(kWin32ReadBlockSize),
        file_(std::move(file)),
        path_(std::move(path)),
        watch_(watch) {}

  int64_t Size() override {
    LARGE_INTEGER size{};
    if (!IsDiskFile(file_.get()) || GetFileSizeEx(file_.get(), &size) == 0) return -1;
    return size.QuadPart;
  }

 protected:
  HostRead ReadHost(char* into, std::size_t count) override {
    return ReadHostFile(file_.get(), into, count);
  }

  // A program that has the file open for writing refuses an open that shares no writing.
  bool NoWriterHasItOpen() override {
    const Handle probe(OpenHandle(path_, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    return probe.valid() || GetLastError() != ERROR_SHARING_VIOLATION;
  }

  void BeforeBlock() override {
    if (watch_) watch_();
  }

 private:
  Handle file_;
  std::wstring path_;
  const Win32FileSystem::ReadWatch& watch_;
};

class Win32TextWriter final : public BufferedHostWriter {
 public:
  // `offset` is where the file ends as it is opened.
  explicit Win32TextWriter(Handle file, int64_t offset = 0)
      : BufferedHostWriter(offset), file_(std::move(file)) {}
  ~Win32TextWriter() override {
    if (file_.valid()) WriteBuffered();
  }
  Win32TextWriter(const Win32TextWriter&) = delete;
  Win32TextWriter& operator=(const Win32TextWriter&) = delete;

 protected:
  [[nodiscard]] bool HostOpen() const override { return file_.valid(); }
  DosError WriteHost(std::string_view bytes) override {
    const DWORD error = WriteAll(file_.get(), bytes.data(), bytes.size());
    return error == 0 ? DosError::kOk : DosErrorFromWin32(error, Win32Step::kWrite);
  }
  DosError CloseHost() override {
    return file_.Close() ? DosError::kOk : DosErrorFromWin32(GetLastError(), Win32Step::kWrite);
  }

 private:
  Handle file_;
};

// The name of an entry as the directory spells it; `name` itself when it cannot be read.
std::wstring OnDiskName(const std::wstring& path, const std::wstring& name) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(ApiPath(path).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return name;
  FindClose(search);
  return found.cFileName;
}

// A name beside `target` no other file has: a copy is made there before it takes its name.
std::wstring TemporaryBeside(const std::wstring& directory) {
  static unsigned counter = 0;
  return Join(directory, L".tallix-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(++counter) + L".tmp");
}

// Copies `from` to a new file beside `directory`'s entries, on the disk before it is named;
// the copy's path, or the error with no copy left behind.
DosError CopyBeside(const std::wstring& from, const std::wstring& directory, std::wstring& copy) {
  copy = TemporaryBeside(directory);
  if (CopyFileExW(ApiPath(from).c_str(), ApiPath(copy).c_str(), nullptr, nullptr, nullptr,
                  COPY_FILE_FAIL_IF_EXISTS) == 0) {
    const DWORD error = GetLastError();
    DeleteFileW(ApiPath(copy).c_str());
    return DosErrorFromWin32(error, Win32Step::kWrite);
  }
  if (const DWORD error = FlushToDisk(copy); error != 0) {
    DeleteFileW(ApiPath(copy).c_str());
    return DosErrorFromWin32(error, Win32Step::kWrite);
  }
  return DosError::kOk;
}

// Renames `from` onto `to` with the semantics of POSIX, where a file that is open may be
// replaced (Windows 10 from 1809 on, NTFS); false where the system has no such rename.
bool RenameReplacingOpenFile(const std::wstring& from, const std::wstring& to) {
  constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  constexpr DWORD kReplaceIfExists = 0x1;
  constexpr DWORD kPosixSemantics = 0x2;
  struct RenameInfoEx {
    DWORD flags;
    HANDLE root_directory;
    DWORD name_length;  // in bytes
    wchar_t name[1];
  };
  const std::wstring target = ApiPath(to);
  std::vector<char> bytes(sizeof(RenameInfoEx) + target.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<RenameInfoEx*>(bytes.data());
  info->flags = kReplaceIfExists | kPosixSemantics;
  info->root_directory = nullptr;
  info->name_length = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->name, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
  const Handle file(OpenHandle(from, DELETE | SYNCHRONIZE, kShareAll, OPEN_EXISTING));
  return file.valid() && SetFileInformationByHandle(file.get(), kFileRenameInfoEx, info,
                                                    static_cast<DWORD>(bytes.size())) != 0;
}

// `to` is open (the run reads the old log to its end after the split): where the system cannot
// replace an open file, the old file steps aside and the new one takes the name at once; the
// old one goes when the last handle on it closes. A program that holds `to` open without
// sharing its deletion keeps it in place: 5, and nothing has moved.
DosError ReplaceOpenFile(const std::wstring& from, const std::wstring& to,
                         const std::wstring& directory) {
  if (RenameReplacingOpenFile(from, to)) return DosError::kOk;
  const std::wstring aside = TemporaryBeside(directory);
  if (MoveFileExW(ApiPath(to).c_str(), ApiPath(aside).c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    return DosErrorFromWin32(GetLastError(), Win32Step::kOpen);
  }
  if (MoveFileExW(ApiPath(from).c_str(), ApiPath(to).c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD error = GetLastError();
    MoveFileExW(ApiPath(aside).c_str(), ApiPath(to).c_str(), MOVEFILE_WRITE_THROUGH);
    return DosErrorFromWin32(error, Win32Step::kOpen);
  }
  DeleteFileW(ApiPath(aside).c_str());
  return DosError::kOk;
}

// True when `name` starts with a drive letter and a colon.
bool NamesADrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && DriveLetter(name[0]) != '\0';
}

}  // namespace

DosError DosErrorFromWin32(DWORD error, Win32Step step) {
  switch (error) {
    case ERROR_SUCCESS:
      return DosError::kOk;
    case ERROR_FILE_NOT_FOUND:
      return DosError::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return DosError::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return DosError::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_DIR_NOT_EMPTY:
      return DosError::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return DosError::kWriteError;
    case ERROR_INVALID_HANDLE:
      return DosError::kFileNotOpen;
    default:
      break;
  }
  if (step == Win32Step::kRead) return DosError::kReadError;
  if (step == Win32Step::kWrite) return DosError::kWriteError;
  switch (error) {
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return DosError::kNameTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
      return DosError::kTooManyLinks;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return DosError::kOutOfMemory;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return DosError::kInvalidArgument;
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
      return DosError::kNoSuchDevice;
    case ERROR_NOT_SAME_DEVICE:
      return DosError::kCrossDevice;
    default:
      return DosError::kOtherFailure;
  }
}

// A DOS name on the host: the directory that holds it and its last component.
struct Win32FileSystem::Lookup {
  std::wstring parent;                         // the directory of the last component
  std::wstring leaf;                           // the last component; empty for a root
  DWORD attributes = INVALID_FILE_ATTRIBUTES;  // of the entry, when it exists
  bool parent_found = true;                    // the directory exists
  DosError path_error = DosError::kPathNotFound;

  [[nodiscard]] std::wstring Path() const { return leaf.empty() ? parent : Join(parent, leaf); }
  [[nodiscard]] bool Exists() const { return attributes != INVALID_FILE_ATTRIBUTES; }
  [[nodiscard]] bool Directory() const { return IsDirectory(attributes); }
  // 2 or 3 for a name that is not there, 0 when it is.
  [[nodiscard]] DosError MissingError() const {
    if (!parent_found) return path_error;
    return Exists() ? DosError::kOk : DosError::kFileNotFound;
  }
};

Win32FileSystem::Win32FileSystem(std::string_view working_directory)
    : on_drive_(NamesADrive(working_directory)) {
  if (on_drive_) {
    const DosName dos = SplitDosName(working_directory, 'C', {});
    current_drive_ = dos.drive;
    current_parts_ = dos.parts;
  }
}

std::string Win32FileSystem::CurrentDirectory(char drive) {
  char letter = DriveLetter(drive);
  if (letter == '\0') letter = current_drive_;
  return DosPathText(letter,
                     letter == current_drive_ ? current_parts_ : std::vector<std::string>{});
}

Win32FileSystem::Lookup Win32FileSystem::Find(std::string_view name) const {
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  Lookup lookup;
  // A working directory on no drive (a network path) has no DOS name: a name without a drive
  // leads nowhere, rather than to another drive's files.
  if (!on_drive_ && !NamesADrive(name)) {
    lookup.parent_found = false;
    return lookup;
  }
  std::wstring directory{static_cast<wchar_t>(dos.drive), L':', L'\\'};
  if (dos.parts.empty()) {
    lookup.parent = directory;
    lookup.attributes = Attributes(directory);
    return lookup;
  }
  bool too_long = false;
  for (std::size_t i = 0; i + 1 < dos.parts.size(); ++i) {
    too_long = too_long || dos.parts[i].size() > kMaxComponent;
    directory = Join(directory, WideFromCp437(dos.parts[i]));
  }
  lookup.parent = directory;
  lookup.leaf = WideFromCp437(dos.parts.back());
  too_long =
      too_long || dos.parts.back().size() > kMaxComponent || lookup.Path().size() >= kMaxPath;
  if (too_long) {
    lookup.parent_found = false;
    lookup.path_error = DosError::kNameTooLong;
    return lookup;
  }
  lookup.parent_found = IsDirectory(Attributes(directory));
  if (lookup.parent_found) lookup.attributes = Attributes(lookup.Path());
  return lookup;
}

std::string Win32FileSystem::HostPath(std::string_view name) {
  if (!on_drive_ && !NamesADrive(name)) return std::string(name);
  const Lookup lookup = Find(name);
  // Existing components in the spelling the disk has.
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  std::wstring path{static_cast<wchar_t>(dos.drive), L':', L'\\'};
  bool exists = lookup.parent_found;
  for (const std::string& part : dos.parts) {
    const std::wstring wide = WideFromCp437(part);
    const std::wstring spelled = exists ? OnDiskName(Join(path, wide), wide) : wide;
    path = Join(path, spelled);
  }
  return Cp437FromWide(path);
}

std::optional<std::string> Win32FileSystem::DosPath(std::string_view host_path) {
  if (host_path.empty()) return std::nullopt;
  const std::wstring wide = WideFromCp437(host_path);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return std::nullopt;
  full.resize(length);
  // A network path (\\server\share) is on no drive.
  if (full.size() < 2 || full[1] != L':' || DriveLetter(static_cast<char>(full[0])) == '\0') {
    return std::nullopt;
  }
  const DosName dos = SplitDosName(Cp437FromWide(full), 'C', {});
  return DosPathText(dos.drive, dos.parts);
}

FileHead Win32FileSystem::ReadHead(std::string_view name, std::size_t count) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) {
    return {{}, missing};
  }
  if (lookup.Directory()) return {{}, DosError::kFileNotFound};
  const Handle file(OpenHandle(lookup.Path(), GENERIC_READ, kShareAll, OPEN_EXISTING));
  if (!file.valid()) return {{}, DosErrorFromWin32(GetLastError(), Win32Step::kOpen)};
  if (!IsDiskFile(file.get())) return {{}, DosError::kFileNotFound};
  return ReadHeadThrough(count, [&file](char* into, std::size_t size) {
    return ReadHostFile(file.get(), into, size);
  });
}

Opened<TextReader> Win32FileSystem::OpenRead(std::string_view name) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) {
    return {nullptr, missing};
  }
  if (lookup.Directory()) return {nullptr, DosError::kAccessDenied};
  Handle file(OpenHandle(lookup.Path(), GENERIC_READ, kShareAll, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
  if (!file.valid()) return {nullptr, DosErrorFromWin32(GetLastError(), Win32Step::kOpen)};
  return {std::make_unique<Win32TextReader>(std::move(file), lookup.Path(), read_watch_),
          DosError::kOk};
}

Opened<TextWriter> Win32FileSystem::Create(std::string_view name) {
  const Lookup lookup = Find(name);
  if (!lookup.parent_found) return {nullptr, lookup.path_error};
  if (lookup.leaf.empty() || lookup.Directory()) return {nullptr, DosError::kAccessDenied};
  if (lookup.Exists() && Reaches(lookup.Path())) return {nullptr, DosError::kAccessDenied};
  Handle file(OpenHandle(lookup.Path(), GENERIC_WRITE, kShareAll, CREATE_ALWAYS));
  if (!file.valid()) return {nullptr, DosErrorFromWin32(GetLastError(), Win32Step::kOpen)};
  return {std::make_unique<Win32TextWriter>(std::move(file)), DosError::kOk};
}

Opened<TextWriter> Win32FileSystem::CreateNew(std::string_view name) {
  const Lookup lookup = Find(name);
  if (!lookup.parent_found) return {nullptr, lookup.path_error};
  if (lookup.leaf.empty()) return {nullptr, DosError::kAccessDenied};
  if (lookup.Exists()) return {nullptr, DosError::kFileExists};
  Handle file(OpenHandle(lookup.Path(), GENERIC_WRITE, kShareAll, CREATE_NEW));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return {nullptr, error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                         ? DosError::kFileExists
                         : DosErrorFromWin32(error, Win32Step::kOpen)};
  }
  return {std::make_unique<Win32TextWriter>(std::move(file)), DosError::kOk};
}

Opened<TextWriter> Win32FileSystem::OpenStandardOutput() {
  // A handle of its own, so the writer's close leaves the process's one open.
  HANDLE copy = nullptr;
  if (standard_output_ == nullptr || standard_output_ == INVALID_HANDLE_VALUE ||
      DuplicateHandle(GetCurrentProcess(), standard_output_, GetCurrentProcess(), &copy, 0, FALSE,
                      DUPLICATE_SAME_ACCESS) == 0) {
    return {nullptr, DosError::kFileNotOpen};
  }
  return {std::make_unique<Win32TextWriter>(Handle(copy)), DosError::kOk};
}

HANDLE SetStandardOutputAside() {
  const HANDLE original = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
  return original;
}

Opened<TextWriter> Win32FileSystem::Append(std::string_view name) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) {
    return {nullptr, missing};
  }
  if (lookup.Directory() || Reaches(lookup.Path())) return {nullptr, DosError::kAccessDenied};
  Handle file(OpenHandle(lookup.Path(), GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  const bool readable = file.valid();
  // A file we may write but not read still takes lines, without the end-of-text check.
  if (!readable) file = Handle(OpenHandle(lookup.Path(), GENERIC_WRITE, kShareAll, OPEN_EXISTING));
  if (!file.valid()) return {nullptr, DosErrorFromWin32(GetLastError(), Win32Step::kOpen)};
  LARGE_INTEGER size{};
  if (readable && IsDiskFile(file.get()) && GetFileSizeEx(file.get(), &size) != 0 &&
      size.QuadPart > 0) {
    // Lines go in front of an end-of-text mark near the end, where a reader will still see them.
    char tail[kAppendTailSize];
    const int64_t start = std::max<int64_t>(0, size.QuadPart - int64_t{kAppendTailSize});
    LARGE_INTEGER at{};
    at.QuadPart = start;
    DWORD error = 0;
    const int64_t got = SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) != 0
                            ? ReadSome(file.get(), tail, sizeof tail, error)
                            : -1;
    if (got > 0) {
      const std::size_t cut = AppendPointInTail({tail, static_cast<std::size_t>(got)});
      if (cut < static_cast<std::size_t>(got)) {
        at.QuadPart = start + static_cast<int64_t>(cut);
        if (SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) == 0 ||
            SetEndOfFile(file.get()) == 0) {
          return {nullptr, DosErrorFromWin32(GetLastError(), Win32Step::kWrite)};
        }
      }
    }
  }
  const LARGE_INTEGER zero{};
  LARGE_INTEGER end{};
  SetFilePointerEx(file.get(), zero, &end, FILE_END);
  return {std::make_unique<Win32TextWriter>(std::move(file), end.QuadPart), DosError::kOk};
}

DosError Win32FileSystem::AppendBytes(std::string_view name, std::string_view bytes) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) return missing;
  if (lookup.Directory() || Reaches(lookup.Path())) return DosError::kAccessDenied;
  // Appending access alone: the system puts each write at the end as it is then.
  Handle file(OpenHandle(lookup.Path(), FILE_APPEND_DATA | SYNCHRONIZE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  if (!file.valid()) return DosErrorFromWin32(GetLastError(), Win32Step::kOpen);
  if (const DWORD error = WriteAll(file.get(), bytes.data(), bytes.size()); error != 0) {
    return DosErrorFromWin32(error, Win32Step::kWrite);
  }
  if (!file.Close()) return DosErrorFromWin32(GetLastError(), Win32Step::kWrite);
  return DosError::kOk;
}

bool Win32FileSystem::FileExists(std::string_view name) {
  const Lookup lookup = Find(name);
  return lookup.parent_found && !lookup.leaf.empty() && lookup.Exists() && !lookup.Directory();
}

bool Win32FileSystem::IsRegularFile(std::string_view name) {
  if (!FileExists(name)) return false;
  const Handle file(OpenHandle(Find(name).Path(), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING));
  return file.valid() && IsDiskFile(file.get());
}

DosError Win32FileSystem::Erase(std::string_view name) {
  const Lookup lookup = Find(name);
  if (const DosError missing = lookup.MissingError(); missing != DosError::kOk) return missing;
  if (lookup.leaf.empty() || lookup.Directory() || Reaches(lookup.Path())) {
    return DosError::kAccessDenied;
  }
  if (DeleteFileW(ApiPath(lookup.Path()).c_str()) == 0) {
    return DosErrorFromWin32(GetLastError(), Win32Step::kOpen);
  }
  return DosError::kOk;
}

DosError Win32FileSystem::Rename(std::string_view from, std::string_view to) {
  const Lookup source = Find(from);
  if (const DosError missing = source.MissingError(); missing != DosError::kOk) return missing;
  if (source.leaf.empty()) return DosError::kAccessDenied;
  const Lookup target = Find(to);
  if (!target.parent_found) return target.path_error;
  if (target.leaf.empty()) return DosError::kAccessDenied;
  // Only a change of spelling of the file itself may land on an existing name.
  if (target.Exists()) {
    const std::optional<FileId> a = IdOf(source.Path());
    if (!a || a != IdOf(target.Path())) return DosError::kAccessDenied;
  }
  const bool moves_protected = Reaches(source.Path());
  if (MoveFileExW(ApiPath(source.Path()).c_str(), ApiPath(target.Path()).c_str(),
                  MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) == 0) {
    return DosErrorFromWin32(GetLastError(), Win32Step::kOpen);
  }
  if (moves_protected) ProtectHostPath(target.Path());
  return DosError::kOk;
}

DosError Win32FileSystem::LinkOrCopy(std::string_view from, std::string_view to) {
  const Lookup source = Find(from);
  if (const DosError missing = source.MissingError(); missing != DosError::kOk) return missing;
  if (source.leaf.empty() || source.Directory() || !IsRegularFile(from)) {
    return DosError::kAccessDenied;
  }
  const Lookup target = Find(to);
  if (!target.parent_found) return target.path_error;
  if (target.leaf.empty() || target.Exists()) return DosError::kAccessDenied;
  if (CreateHardLinkW(ApiPath(target.Path()).c_str(), ApiPath(source.Path()).c_str(), nullptr) !=
      0) {
    return DosError::kOk;
  }
  if (const DWORD error = GetLastError();
      error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return DosError::kAccessDenied;
  }
  // Another volume, or no hard links there: a copy, whole on the disk before it takes the name.
  std::wstring copy;
  if (const DosError error = CopyBeside(source.Path(), target.parent, copy);
      error != DosError::kOk) {
    return error;
  }
  if (MoveFileExW(ApiPath(copy).c_str(), ApiPath(target.Path()).c_str(), MOVEFILE_WRITE_THROUGH) ==
      0) {
    const DWORD error = GetLastError();
    DeleteFileW(ApiPath(copy).c_str());
    return DosErrorFromWin32(error, Win32Step::kOpen);
  }
  return DosError::kOk;
}

DosError Win32FileSystem::ReplaceFile(std::string_view from, std::string_view to) {
  const Lookup source = Find(from);
  if (const DosError missing = source.MissingError(); missing != DosError::kOk) return missing;
  if (source.leaf.empty() || source.Directory() || Reaches(source.Path())) {
    return DosError::kAccessDenied;
  }
  const Lookup target = Find(to);
  if (!target.parent_found) return target.path_error;
  if (target.leaf.empty() || target.Directory()) return DosError::kAccessDenied;
  // The name on disk stays: a log the tosser writes as qp.log is qp.log afterwards too.
  const std::wstring destination =
      target.Exists() ? Join(target.parent, OnDiskName(target.Path(), target.leaf)) : target.Path();
  if (const DWORD error = FlushToDisk(source.Path()); error != 0) {
    return DosErrorFromWin32(error, Win32Step::kWrite);
  }
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(ApiPath(source.Path()).c_str(), ApiPath(destination).c_str(), kReplace) != 0) {
    return DosError::kOk;
  }
  const DWORD move_error = GetLastError();
  if (move_error == ERROR_ACCESS_DENIED && target.Exists()) {
    return ReplaceOpenFile(source.Path(), destination, target.parent);
  }
  if (move_error != ERROR_NOT_SAME_DEVICE) return DosErrorFromWin32(move_error, Win32Step::kOpen);
  std::wstring copy;
  if (const DosError error = CopyBeside(source.Path(), target.parent, copy);
      error != DosError::kOk) {
    return error;
  }
  if (MoveFileExW(ApiPath(copy).c_str(), ApiPath(destination).c_str(), kReplace) == 0) {
    const DWORD error = GetLastError();
    DeleteFileW(ApiPath(copy).c_str());
    return DosErrorFromWin32(error, Win32Step::kOpen);
  }
  DeleteFileW(
      ApiPath(source.Path()).c_str());  // the new file is in place: a source left loses nothing
  return DosError::kOk;
}

DosError Win32FileSystem::LockDirectoryOf(std::string_view name) {
  const Lookup lookup = Find(name);
  // A missing directory holds no board to guard; the open of the log that follows says why.
  if (!lookup.parent_found) return DosError::kOk;
  // Not inheritable: a program the run starts holds no lock.
  Handle directory(OpenHandle(lookup.parent, GENERIC_READ, kShareAll, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS));
  if (!directory.valid()) return DosError::kOk;
  OVERLAPPED far_end{};
  far_end.Offset = 0xFFFFFFFE;
  far_end.OffsetHigh = 0x7FFFFFFF;
  if (LockFileEx(directory.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &far_end) != 0) {
    lock_ = std::move(directory);
    return DosError::kOk;
  }
  if (GetLastError() == ERROR_LOCK_VIOLATION) return DosError::kAccessDenied;
  // No locks on a directory here: a named mutex for this directory stands in, held (and
  // given up) with the process.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(directory.get(), &info) == 0) return DosError::kOk;
  const std::wstring mutex_name = L"Global\\TALLIX-" + std::to_wstring(info.dwVolumeSerialNumber) +
                                  L"-" + std::to_wstring(info.nFileIndexHigh) + L"-" +
                                  std::to_wstring(info.nFileIndexLow);
  Handle mutex(CreateMutexW(nullptr, FALSE, mutex_name.c_str()));
  if (!mutex.valid()) return DosError::kOk;
  if (GetLastError() == ERROR_ALREADY_EXISTS) return DosError::kAccessDenied;
  lock_ = std::move(mutex);
  return DosError::kOk;
}

std::vector<std::string> Win32FileSystem::List(std::string_view pattern) {
  const Lookup lookup = Find(pattern);
  std::vector<std::string> names;
  if (!lookup.parent_found || lookup.leaf.empty()) return names;
  const std::string wildcard = Cp437FromWide(lookup.leaf);
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(ApiPath(Join(lookup.parent, L"*")).c_str(), FindExInfoBasic, &found,
                       FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string entry = Cp437FromWide(found.cFileName);
    if (entry == "." || entry == ".." || !MatchesWildcard(wildcard, entry)) continue;
    names.push_back(entry);
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Win32FileSystem::FileId> Win32FileSystem::IdOf(const std::wstring& path) {
  const Handle file(
      OpenHandle(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || GetFileInformationByHandle(file.get(), &info) == 0) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

void Win32FileSystem::ProtectFile(std::string_view name) {
  protected_.reset();
  const Lookup lookup = Find(name);
  if (lookup.Exists() && !lookup.leaf.empty()) ProtectHostPath(lookup.Path());
}

void Win32FileSystem::ProtectHostPath(const std::wstring& path) { protected_ = IdOf(path); }

bool Win32FileSystem::IsProtected(std::string_view name) {
  if (!protected_) return false;
  const Lookup lookup = Find(name);
  return lookup.parent_found && !lookup.leaf.empty() && Reaches(lookup.Path());
}

bool Win32FileSystem::Reaches(const std::wstring& path) const {
  return protected_ && IdOf(path) == protected_;
}

std::size_t Win32FileSystem::OpenFileLimit() { return SIZE_MAX; }

std::string Win32FileSystem::HostErrorText(std::string_view name, DosError code) {
  DWORD error = 0;
  switch (code) {
    case DosError::kFileNotFound:
    case DosError::kPathNotFound:
    case DosError::kTooManyOpenFiles:
    case DosError::kNotEnoughMemory:
      error = DosNumber(code);  // the same numbers as the DOS ones
      break;
    case DosError::kAccessDenied:
      if (IsProtected(name)) return std::string(kLogGuardText);
      error = ERROR_ACCESS_DENIED;
      break;
    case DosError::kReadError:
      error = ERROR_READ_FAULT;
      break;
    case DosError::kWriteError:
      error = ERROR_DISK_FULL;
      break;
    case DosError::kFileNotOpen:
      error = ERROR_INVALID_HANDLE;
      break;
    case DosError::kNameTooLong:
      error = ERROR_FILENAME_EXCED_RANGE;
      break;
    case DosError::kTooManyLinks:
      error = ERROR_CANT_RESOLVE_FILENAME;
      break;
    case DosError::kOutOfMemory:
      error = ERROR_OUTOFMEMORY;
      break;
    case DosError::kInvalidArgument:
      error = ERROR_INVALID_NAME;
      break;
    case DosError::kNoSuchDevice:
      error = ERROR_BAD_UNIT;
      break;
    case DosError::kCrossDevice:
      error = ERROR_NOT_SAME_DEVICE;
      break;
    default:
      return {};
  }
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0 || message == nullptr) return {};
  std::wstring text(message, length);
  LocalFree(message);
  // One line, without the closing full stop, as the other hosts' texts read.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  return Cp437FromWide(text);
}

}  // namespace tallix
