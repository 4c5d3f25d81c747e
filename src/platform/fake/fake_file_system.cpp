/*
 * Keeps files and directories in memory and answers with the DOS error numbers a test wants to
 * see. KeyOf turns each name into an upper-case full path, and that key finds the file, its
 * directory, its planned failures and the guard set by ProtectFile. Opening runs OpenCheck first
 * and then takes a handle, which the Reader or Writer gives back through the file system, so the
 * file system must outlive both. A Reader works on its own copy of the content, while a Writer
 * changes the stored file directly.
 */
#include "platform/fake/fake_file_system.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_name.h"
#include "platform/text_file.h"

namespace tallix {
namespace {

// Where OpenStandardOutput writes: no DOS name has a key like it.
constexpr std::string_view kStandardOutputKey = "<STANDARD OUTPUT>";

// Only ASCII letters are folded, so names that differ in the case of other letters stay different
// files.
std::string UpperKey(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

// Roots are never put into directories_, because AddDirectories starts with the first part below
// them. This test makes the root of any drive exist, "D:\" as well as "C:\".
bool IsRootKey(const std::string& key) {
  return key.size() == 3 && key[1] == ':' && key[2] == '\\';
}

}  // namespace

// Owns the content as it was at the open, so later writes, a rename or an erase do not change what
// is read. The handle is held until the reader is destroyed.
class FakeFileSystem::Reader final : public BlockTextReader {
 public:
  Reader(FakeFileSystem& fs, std::string content, std::size_t block_size,
         std::optional<ReadFailure> failure)
      : fs_(fs), content_(std::move(content)), block_size_(block_size), failure_(failure) {}
  ~Reader() override { fs_.ReturnHandle(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  int64_t Size() override { return static_cast<int64_t>(content_.size()); }

 protected:
  // At the end of the content the block is empty and the result kOk. With a failure after 10 bytes
  // and a block size of 4, the blocks are 4, 4 and 2 bytes long and the next call returns the
  // error. Content of only 6 bytes ends normally, since the offset never reaches 10.
  DosError NextBlock(std::string_view& block) override {
    std::size_t end = content_.size();
    if (failure_) {
      if (offset_ >= failure_->after) return failure_->error;
      end = std::min(end, failure_->after);
    }
    // A block size of 0 hands out everything that is left in one block.
    if (block_size_ > 0) end = std::min(end, offset_ + block_size_);
    // The view points into content_ and is good only while the reader lives.
    block = std::string_view(content_).substr(offset_, end - offset_);
    offset_ = end;
    return DosError::kOk;
  }

 private:
  FakeFileSystem& fs_;
  std::string content_;
  std::size_t block_size_;
  std::optional<ReadFailure> failure_;
  std::size_t offset_ = 0;
};

// Lines go straight into the stored file; a failed write stays failed, like the host writer.
class FakeFileSystem::Writer final : public TextWriter {
 public:
  Writer(FakeFileSystem& fs, std::string key, std::size_t limit)
      : fs_(fs), key_(std::move(key)), limit_(limit) {}
  ~Writer() override {
    // Close has already given the handle back if it ran; a second return would spoil the count of
    // open handles.
    if (!closed_) fs_.ReturnHandle();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  DosError WriteText(std::string_view bytes) override {
    if (closed_) return DosError::kFileNotOpen;
    if (failure_ != DosError::kOk) return failure_;
    // Looked up again at each write, because the entry may have been removed since the open and a
    // kept pointer would dangle.
    File* file = fs_.FindFile(key_);
    if (file == nullptr) return DosError::kOk;  // erased while open: the lines go nowhere
    // The limit counts the whole file, including what was there before this writer. With a limit
    // of 10 and 8 bytes stored, writing 5 bytes keeps 2 and fails. The comparison comes first
    // because the sizes are unsigned: a file already past its limit must give 0, not a huge
    // number.
    const std::size_t room = limit_ > file->content.size() ? limit_ - file->content.size() : 0;
    if (bytes.size() > room) {
      file->content.append(bytes, 0, room);
      failure_ = DosError::kWriteError;
      return failure_;
    }
    file->content += bytes;
    return DosError::kOk;
  }

  // Nothing is buffered here, so a flush only repeats the outcome of the writes so far.
  DosError Flush() override { return closed_ ? DosError::kFileNotOpen : failure_; }

  // The handle goes back even when the result is an error. An earlier write failure is reported
  // ahead of one planned with FailClose, and a second Close gives kFileNotOpen.
  DosError Close() override {
    if (closed_) return DosError::kFileNotOpen;
    closed_ = true;
    fs_.ReturnHandle();
    if (failure_ != DosError::kOk) return failure_;
    const auto it = fs_.close_failures_.find(key_);
    return it != fs_.close_failures_.end() ? it->second : DosError::kOk;
  }

 private:
  FakeFileSystem& fs_;
  std::string key_;
  std::size_t limit_;
  DosError failure_ = DosError::kOk;
  bool closed_ = false;
};

// The starting directory has to exist, or the parent check in OpenCheck would refuse every
// relative name.
FakeFileSystem::FakeFileSystem() { AddDirectories(current_drive_, current_parts_); }

// With C:\QP current, "a\b.txt" gives full "C:\QP\a\b.txt", key "C:\QP\A\B.TXT", leaf "b.txt" and
// parent "C:\QP\A". For a root, leaf and parent stay empty, which callers use to skip the parent
// check.
FakeFileSystem::Key FakeFileSystem::KeyOf(std::string_view name) const {
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  Key key;
  key.full = DosPathText(dos.drive, dos.parts);
  key.key = UpperKey(key.full);
  if (!dos.parts.empty()) {
    key.leaf = dos.parts.back();
    key.parent = UpperKey(
        DosPathText(dos.drive, std::vector<std::string>(dos.parts.begin(), dos.parts.end() - 1)));
  }
  return key;
}

// Adds each directory on the way down: the parts A and B on drive C give "C:\A" and then "C:\A\B".
void FakeFileSystem::AddDirectories(char drive, const std::vector<std::string>& parts) {
  std::vector<std::string> path;
  for (const std::string& part : parts) {
    path.push_back(part);
    directories_.insert(UpperKey(DosPathText(drive, path)));
  }
}

bool FakeFileSystem::DirectoryExists(const std::string& key) const {
  return IsRootKey(key) || directories_.count(key) > 0;
}

FakeFileSystem::File* FakeFileSystem::FindFile(const std::string& key) {
  const auto it = files_.find(key);
  return it == files_.end() ? nullptr : &it->second;
}

// Sets up a file without the checks of an open: missing directories are made, and an existing file
// is replaced together with its spelling. A root is no file name and is ignored.
void FakeFileSystem::AddFile(std::string_view name, std::string_view content) {
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  if (dos.parts.empty()) return;
  AddDirectories(dos.drive, std::vector<std::string>(dos.parts.begin(), dos.parts.end() - 1));
  const Key key = KeyOf(name);
  files_[key.key] = File{key.full, std::string(content)};
}

void FakeFileSystem::AddDirectory(std::string_view name) {
  const DosName dos = SplitDosName(name, current_drive_, current_parts_);
  AddDirectories(dos.drive, dos.parts);
}

// A relative directory continues the current one, and the result is created if it is missing.
void FakeFileSystem::SetCurrentDirectory(std::string_view directory) {
  const DosName dos = SplitDosName(directory, current_drive_, current_parts_);
  current_drive_ = dos.drive;
  current_parts_ = dos.parts;
  AddDirectories(current_drive_, current_parts_);
}

// The key is fixed now, so a later change of the current directory does not move the failure, and
// the file need not exist yet. It acts wherever OpenCheck is asked; Erase does not ask it.
void FakeFileSystem::FailOpen(std::string_view name, DosError error) {
  open_failures_[KeyOf(name).key] = error;
}

// A writer takes its limit when it is opened, so this has no effect on one that is already open.
void FakeFileSystem::FailWritesAfter(std::string_view name, std::size_t bytes) {
  write_limits_[KeyOf(name).key] = bytes;
}

void FakeFileSystem::FailClose(std::string_view name, DosError error) {
  close_failures_[KeyOf(name).key] = error;
}

void FakeFileSystem::FailReadsAfter(std::string_view name, std::size_t bytes, DosError error) {
  read_failures_[KeyOf(name).key] = ReadFailure{bytes, error};
}

std::optional<std::string> FakeFileSystem::FileContent(std::string_view name) const {
  const auto it = files_.find(KeyOf(name).key);
  if (it == files_.end()) return std::nullopt;
  return it->second.content;
}

std::optional<std::string> FakeFileSystem::StoredName(std::string_view name) const {
  const auto it = files_.find(KeyOf(name).key);
  if (it == files_.end()) return std::nullopt;
  return it->second.name;
}

std::vector<std::string> FakeFileSystem::AllFiles() const {
  std::vector<std::string> names;
  for (const auto& [key, file] : files_) {
    // Standard output is stored among the files but is not one of them to a caller.
    if (key != kStandardOutputKey) names.push_back(file.name);
  }
  return names;
}

DosError FakeFileSystem::TakeHandle() {
  if (open_handles_ >= handle_limit_) return DosError::kTooManyOpenFiles;
  // The count goes up before the comparison, so the peak includes the handle just taken. A refused
  // call leaves both numbers alone.
  most_open_handles_ = std::max(most_open_handles_, ++open_handles_);
  return DosError::kOk;
}

// The check comes first, so a refused open uses up no handle, and a missing file is reported as
// missing even when no handle is free.
DosError FakeFileSystem::OpenHandle(const Key& key, bool must_exist, bool reading) {
  if (const DosError error = OpenCheck(key, must_exist, reading); error != DosError::kOk) {
    return error;
  }
  return TakeHandle();
}

// The order decides which error wins: a planned failure, then the guard, the missing directory, a
// directory in the file's place and last the missing file. A file in an unknown directory
// therefore gives kPathNotFound, and kFileNotFound means its directory exists.
DosError FakeFileSystem::OpenCheck(const Key& key, bool must_exist, bool reading) const {
  if (const auto it = open_failures_.find(key.key); it != open_failures_.end()) return it->second;
  if (!reading && IsProtectedKey(key)) return DosError::kAccessDenied;
  if (!key.parent.empty() && !DirectoryExists(key.parent)) return DosError::kPathNotFound;
  if (DirectoryExists(key.key)) return DosError::kAccessDenied;
  if (must_exist && files_.count(key.key) == 0) return DosError::kFileNotFound;
  return DosError::kOk;
}

Opened<TextReader> FakeFileSystem::OpenRead(std::string_view name) {
  const Key key = KeyOf(name);
  if (const DosError error = OpenHandle(key, true, true); error != DosError::kOk) {
    return {nullptr, error};
  }
  // Copied into the reader, so a failure planned after the open does not reach it.
  std::optional<ReadFailure> failure;
  if (const auto it = read_failures_.find(key.key); it != read_failures_.end()) {
    failure = it->second;
  }
  return {std::make_unique<Reader>(*this, files_.at(key.key).content, read_block_size_, failure),
          DosError::kOk};
}

Opened<TextWriter> FakeFileSystem::Create(std::string_view name) {
  const Key key = KeyOf(name);
  if (const DosError error = OpenHandle(key, false); error != DosError::kOk) {
    return {nullptr, error};
  }
  // Reached only after the open succeeded, so a refused Create leaves the old content whole. An
  // existing file is emptied and takes the spelling of this call.
  files_[key.key] = File{key.full, {}};
  const auto limit = write_limits_.find(key.key);
  return {std::make_unique<Writer>(*this, key.key,
                                   limit == write_limits_.end() ? SIZE_MAX : limit->second),
          DosError::kOk};
}

Opened<TextWriter> FakeFileSystem::CreateNew(std::string_view name) {
  // Runs before the name is looked up, so a file the hook adds is seen by the checks below and
  // refused as existing.
  if (before_create_new_) before_create_new_(KeyOf(name).full);
  const Key key = KeyOf(name);
  // Only the check is made here, as Create takes the handle; OpenHandle in this place would count
  // two for one file.
  if (DosError error = OpenCheck(key, false); error != DosError::kOk) {
    // For a new file a directory of that name is simply a name already taken, so the access error
    // of OpenCheck is changed.
    if (error == DosError::kAccessDenied && DirectoryExists(key.key)) error = DosError::kFileExists;
    return {nullptr, error};
  }
  if (files_.count(key.key) > 0) return {nullptr, DosError::kFileExists};
  return Create(name);
}

Opened<TextWriter> FakeFileSystem::Append(std::string_view name) {
  const Key key = KeyOf(name);
  if (const DosError error = OpenHandle(key, true); error != DosError::kOk) return {nullptr, error};
  std::string& content = files_.at(key.key).content;
  // Only the last kAppendTailSize bytes are examined; a shorter file starts at 0.
  // AppendPointInTail counts from the start of that tail, so `start` is added back before the
  // content is cut. The cut happens at the open, even if nothing is written afterwards.
  const std::size_t start = content.size() - std::min(content.size(), kAppendTailSize);
  content.resize(start + AppendPointInTail(std::string_view(content).substr(start)));
  const auto limit = write_limits_.find(key.key);
  return {std::make_unique<Writer>(*this, key.key,
                                   limit == write_limits_.end() ? SIZE_MAX : limit->second),
          DosError::kOk};
}

Opened<TextWriter> FakeFileSystem::OpenStandardOutput() {
  if (const DosError error = TakeHandle(); error != DosError::kOk) return {nullptr, error};
  const std::string key(kStandardOutputKey);
  // try_emplace keeps what is already there, so a second writer continues the output of the first.
  files_.try_emplace(key, File{key, ""});
  return {std::make_unique<Writer>(*this, key, SIZE_MAX), DosError::kOk};
}

std::string FakeFileSystem::StandardOutput() const {
  const auto it = files_.find(std::string(kStandardOutputKey));
  return it == files_.end() ? std::string() : it->second.content;
}

// Puts the bytes at the very end without a handle, a write limit or the cut that Append makes.
DosError FakeFileSystem::AppendBytes(std::string_view name, std::string_view bytes) {
  const Key key = KeyOf(name);
  if (const DosError error = OpenCheck(key, true); error != DosError::kOk) return error;
  files_.at(key.key).content += bytes;
  return DosError::kOk;
}

bool FakeFileSystem::FileExists(std::string_view name) { return files_.count(KeyOf(name).key) > 0; }

// An open reader or writer does not prevent the erase. Directories, roots included, are refused.
DosError FakeFileSystem::Erase(std::string_view name) {
  const Key key = KeyOf(name);
  if (!key.parent.empty() && !DirectoryExists(key.parent)) return DosError::kPathNotFound;
  if (DirectoryExists(key.key) || IsProtectedKey(key)) return DosError::kAccessDenied;
  return files_.erase(key.key) > 0 ? DosError::kOk : DosError::kFileNotFound;
}

DosError FakeFileSystem::Rename(std::string_view from, std::string_view to) {
  const Key source = KeyOf(from);
  const Key target = KeyOf(to);
  if (!source.parent.empty() && !DirectoryExists(source.parent)) return DosError::kPathNotFound;
  if (DirectoryExists(source.key)) return DosError::kAccessDenied;
  const auto it = files_.find(source.key);
  if (it == files_.end()) return DosError::kFileNotFound;
  if (!target.parent.empty() && !DirectoryExists(target.parent)) return DosError::kPathNotFound;
  if (DirectoryExists(target.key)) return DosError::kAccessDenied;
  // Must come before the test for an existing target, which would otherwise find the file itself
  // and refuse a change from "qp.log" to "QP.LOG".
  if (target.key == source.key) {
    it->second.name = target.full;  // a change of spelling only
    return DosError::kOk;
  }
  if (files_.count(target.key) > 0) return DosError::kAccessDenied;
  // The content is moved out before the erase, which makes `it` invalid.
  File moved{target.full, std::move(it->second.content)};
  files_.erase(it);
  files_[target.key] = std::move(moved);
  if (IsProtectedKey(source)) protected_key_ = target.key;  // the guard follows the file
  return DosError::kOk;
}

// Makes a copy in every case, so later writes to one name do not show under the other. The source
// is checked as a read, which lets a guarded file be copied.
DosError FakeFileSystem::LinkOrCopy(std::string_view from, std::string_view to) {
  const Key source = KeyOf(from);
  const Key target = KeyOf(to);
  if (const DosError error = OpenCheck(source, true, true); error != DosError::kOk) return error;
  if (const DosError error = OpenCheck(target, false); error != DosError::kOk) return error;
  if (files_.count(target.key) > 0) return DosError::kAccessDenied;
  files_[target.key] = File{target.full, files_.at(source.key).content};
  return DosError::kOk;
}

// Unlike Rename, this takes the place of an existing target, even a guarded one: the target does
// not go through OpenCheck.
DosError FakeFileSystem::ReplaceFile(std::string_view from, std::string_view to) {
  const Key source = KeyOf(from);
  Key target = KeyOf(to);
  if (const DosError error = OpenCheck(source, true); error != DosError::kOk) return error;
  if (!target.parent.empty() && !DirectoryExists(target.parent)) return DosError::kPathNotFound;
  if (DirectoryExists(target.key)) return DosError::kAccessDenied;
  if (target.key == source.key) return DosError::kOk;
  // The file keeps the spelling it has.
  if (const File* old = FindFile(target.key)) target.full = old->name;
  File moved{target.full, std::move(files_.at(source.key).content)};
  files_.erase(source.key);
  files_[target.key] = std::move(moved);
  if (IsProtectedKey(target)) protected_key_.clear();  // the guarded file has no name left
  return DosError::kOk;
}

// No lock is kept; the answer depends only on lock_held_elsewhere_, whatever the name.
DosError FakeFileSystem::LockDirectoryOf(std::string_view name) {
  (void)name;
  return lock_held_elsewhere_ ? DosError::kAccessDenied : DosError::kOk;
}

// One file is guarded at a time. Naming a file that does not exist lifts the guard.
void FakeFileSystem::ProtectFile(std::string_view name) {
  const Key key = KeyOf(name);
  protected_key_ = files_.count(key.key) > 0 ? key.key : std::string();
}

bool FakeFileSystem::IsProtected(std::string_view name) { return IsProtectedKey(KeyOf(name)); }

bool FakeFileSystem::IsProtectedKey(const Key& key) const {
  return !protected_key_.empty() && key.key == protected_key_;
}

// Only the last part of the pattern is matched with wildcards; the directory before it is taken
// literally. "C:\QP\*.LOG" looks for "*.LOG" among the entries whose parent is "C:\QP". Files come
// back in their stored spelling, directories in the upper case of their keys.
std::vector<std::string> FakeFileSystem::List(std::string_view pattern) {
  const Key wanted = KeyOf(pattern);
  std::vector<std::string> names;
  if (wanted.leaf.empty()) return names;
  const auto take = [&](std::string_view name) {
    const Key entry = KeyOf(name);
    if (entry.parent == wanted.parent && MatchesWildcard(wanted.leaf, entry.leaf)) {
      names.push_back(entry.leaf);
    }
  };
  for (const auto& [key, file] : files_) take(file.name);
  for (const std::string& directory : directories_) take(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// Anything but a letter means the current drive. Other drives have no directory of their own, so
// 'D' gives "D:\" while C is current.
std::string FakeFileSystem::CurrentDirectory(char drive) {
  char letter = DriveLetter(drive);
  if (letter == '\0') letter = current_drive_;
  return DosPathText(letter,
                     letter == current_drive_ ? current_parts_ : std::vector<std::string>{});
}

FileHead FakeFileSystem::ReadHead(std::string_view name, std::size_t count) {
  const Key key = KeyOf(name);
  // Asked before OpenCheck, which would answer kAccessDenied for a directory.
  if (DirectoryExists(key.key)) return {{}, DosError::kFileNotFound};
  if (const DosError error = OpenCheck(key, true); error != DosError::kOk) return {{}, error};
  const std::string& content = files_.at(key.key).content;
  std::size_t end = std::min(count, content.size());
  DosError result = DosError::kOk;
  // The failure counts only if it lies before the end of what is wanted. With 50 bytes stored and
  // 100 asked for, a failure after 20 gives 20 bytes and the error, while one after 50 gives all
  // 50 and kOk.
  if (const auto it = read_failures_.find(key.key);
      it != read_failures_.end() && it->second.after < end) {
    end = it->second.after;
    result = it->second.error;
  }
  return {content.substr(0, end), result};
}

std::string FakeFileSystem::HostPath(std::string_view name) {
  const Key key = KeyOf(name);
  const auto it = files_.find(key.key);
  // Cuts off the drive, so "C:\QP\QP.LOG" becomes "/QP/QP.LOG" and the same path on D gives the
  // same text. A stored file answers with its own spelling, not the caller's.
  std::string path = (it != files_.end() ? it->second.name : key.full).substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  // The length test keeps the root as "/" instead of an empty path.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> FakeFileSystem::DosPath(std::string_view host_path) {
  if (host_path.empty()) return std::nullopt;
  std::string name(host_path);
  std::replace(name.begin(), name.end(), '/', '\\');
  // A path from the host's root belongs to drive C; a relative one is left for KeyOf to continue
  // from the current directory.
  if (name.front() == '\\') name.insert(0, "C:");
  return KeyOf(name).full;
}

std::string FakeFileSystem::HostErrorText(std::string_view name, DosError code) {
  switch (code) {
    case DosError::kFileNotFound:
    case DosError::kPathNotFound:
      return "No such file or directory";
    case DosError::kTooManyOpenFiles:
      return "Too many open files";
    case DosError::kAccessDenied:
      // The one text that depends on the name: a guarded file gets the guard's own words.
      return IsProtected(name) ? std::string(kLogGuardText) : "Permission denied";
    case DosError::kReadError:
      return "Input/output error";
    case DosError::kWriteError:
      return "No space left on device";
    default:
      return {};
  }
}

}  // namespace tallix
