#pragma once
// The DOS view of the host's files: names are DOS texts (drive letters, backslashes, any case),
// results are DOS I/O result numbers. The rest of the program never sees a host path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace tallix {

// A text file open for reading. Lines end at CR LF or a lone LF; a Ctrl-Z (26) ends the text.
class TextReader {
 public:
  virtual ~TextReader() = default;
  // True when no byte of text is left (end of file, or a Ctrl-Z is next). A failed read gives
  // false and sets Error(), so the next ReadLine reports the failure.
  [[nodiscard]] virtual bool AtEnd() = 0;
  // Reads the next line and returns at most `capacity` of its bytes; the rest of a longer line is
  // skipped. The view stays valid until the next call. At the end of the text it returns an empty
  // line. A failed read sets Error() to a DOS number and returns an empty line.
  [[nodiscard]] virtual std::string_view ReadLine(std::size_t capacity) = 0;
  // The next line into `line`, as ReadLine gives it; false at the end of the text or when a
  // read failed (Error() tells which). One call per line for a reader walking a whole log.
  [[nodiscard]] virtual bool NextLine(std::size_t capacity, std::string_view& line) {
    if (AtEnd()) return false;
    line = ReadLine(capacity);
    return Error() == DosError::kOk;
  }
  // Bytes of the file consumed so far (the progress meter's position).
  [[nodiscard]] virtual int64_t Position() = 0;
  // Size of the file in bytes, -1 when it cannot be measured.
  [[nodiscard]] virtual int64_t Size() = 0;
  // The I/O result of the last operation, 0 when it succeeded.
  [[nodiscard]] virtual DosError Error() const = 0;
  // At the end of the text: true when the file has grown since (the tosser appends to it), and
  // the next reads give the new bytes. A text ended by a Ctrl-Z or a failed read stays ended.
  [[nodiscard]] virtual bool ReadOn() { return false; }
  // From now on the file is read on after its end (ReadOn): a last line without its line end is
  // held back until the rest of it comes, or ReadOn finds that nothing more does.
  virtual void FollowGrowth() {}
  // As ReadOn, waiting up to `milliseconds` for the file to grow (another program that opened
  // it a moment ago may still be writing). Never waits on a file that does not grow here.
  [[nodiscard]] virtual bool AwaitGrowth(int milliseconds) {
    (void)milliseconds;
    return ReadOn();
  }
};

// A text file open for writing; each line goes out followed by CR LF.
class TextWriter {
 public:
  virtual ~TextWriter() = default;
  // Writes the bytes as they stand (whole lines with their CR LF); returns the DOS I/O result of
  // the write (0 on success).
  [[nodiscard]] virtual DosError WriteText(std::string_view text) = 0;
  // Writes the line and its CR LF.
  [[nodiscard]] DosError WriteLine(std::string_view line) {
    if (const DosError error = WriteText(line); error != DosError::kOk) return error;
    return WriteText("\r\n");
  }
  // Writes out what is buffered and gives back the buffer's memory; returns the DOS I/O result
  // of that write.
  [[nodiscard]] virtual DosError Flush() = 0;
  // Writes out what is buffered and closes; returns the DOS I/O result.
  [[nodiscard]] virtual DosError Close() = 0;
};

// Why an output was refused when its name reaches the protected log.
inline constexpr std::string_view kLogGuardText = "it leads to the log being read";

// What an open gives: the file, or none and why.
template <typename File>
struct [[nodiscard]] Opened {
  std::unique_ptr<File> file;  // null when the open failed
  DosError error = DosError::kOk;
};

// The first bytes of a file and the result of reading them.
struct [[nodiscard]] FileHead {
  std::string bytes;
  DosError error = DosError::kOk;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each open gives the file, or no file and the DOS result of the failure.
  [[nodiscard]] virtual Opened<TextReader> OpenRead(std::string_view name) = 0;
  // Creates the file empty, replacing a file of the same name in any case.
  [[nodiscard]] virtual Opened<TextWriter> Create(std::string_view name) = 0;
  // Creates the file only when nothing of that name exists in any case, never replacing
  // anything: 80 when the name is taken (another program saved a file under it meanwhile).
  [[nodiscard]] virtual Opened<TextWriter> CreateNew(std::string_view name) = 0;
  // Opens an existing file for appending at its end.
  [[nodiscard]] virtual Opened<TextWriter> Append(std::string_view name) = 0;
  // The standard output the program was started with, for a document that goes there alone
  // (the console's lines go elsewhere then); the DOS result when it cannot be written.
  [[nodiscard]] virtual Opened<TextWriter> OpenStandardOutput() = 0;
  // Appends `bytes` to the end of the existing file in one write, so that another program
  // appending at the same moment never lands inside them; the DOS result.
  [[nodiscard]] virtual DosError AppendBytes(std::string_view name, std::string_view bytes) = 0;
  // True when a file of that name exists and is not a directory.
  [[nodiscard]] virtual bool FileExists(std::string_view name) = 0;
  // True when `name` is a regular file: not a directory, a pipe or a device.
  [[nodiscard]] virtual bool IsRegularFile(std::string_view name) = 0;
  [[nodiscard]] virtual DosError Erase(std::string_view name) = 0;
  // Fails with 5 when `to` already exists; moves the file when the two lie on different devices.
  [[nodiscard]] virtual DosError Rename(std::string_view from, std::string_view to) = 0;
  // Gives the regular file `from` the second name `to`, which must not exist (5 when it does),
  // leaving `from` as it is: a hard link, or where none can be made a copy that is on the disk
  // under a temporary name before it takes the name `to`.
  [[nodiscard]] virtual DosError LinkOrCopy(std::string_view from, std::string_view to) = 0;
  // Puts the file `from` in the place of `to` in one step, under the spelling `to` has on disk:
  // at every moment `to` names the old file or all of the new one, and the new one is on the
  // disk before it takes the name. Across devices it is copied beside `to` under a temporary
  // name first; `from` is gone afterwards. `to` may be the protected file, `from` may not.
  [[nodiscard]] virtual DosError ReplaceFile(std::string_view from, std::string_view to) = 0;
  // Takes the run's exclusive lock on the directory holding `name` (the log), held until the
  // process ends however it ends, and not inherited by programs the run starts; 5 when another
  // run holds it. Where the host has no lock to give, the run goes on without.
  [[nodiscard]] virtual DosError LockDirectoryOf(std::string_view name) = 0;
  // Names (without directory) of everything matching a DOS wildcard such as C:\MAIL\*.MSG,
  // matched case-insensitively: files, directories and any other entry, so a name that is
  // taken shows whatever holds it.
  [[nodiscard]] virtual std::vector<std::string> List(std::string_view pattern) = 0;
  // Keeps every output of the run off the file `name` leads to now (the sysop's log): creating,
  // appending to, erasing or renaming onto it fails with 5 under any name that reaches it, a
  // symbolic or hard link included. The file itself may still be renamed; the guard follows it.
  // A name that leads to no file guards nothing.
  virtual void ProtectFile(std::string_view name) = 0;
  // True when `name` reaches the protected file, so an output under that name would be refused.
  [[nodiscard]] virtual bool IsProtected(std::string_view name) = 0;
  // How many files the process may have open at once, its own and standard ones included.
  [[nodiscard]] virtual std::size_t OpenFileLimit() = 0;
  // The current drive letter, upper case ('C').
  [[nodiscard]] virtual char CurrentDrive() = 0;
  // The current directory of a drive in DOS form, such as C:\home\sysop\board (the host's
  // spelling) or D:\.
  [[nodiscard]] virtual std::string CurrentDirectory(char drive) = 0;
  // Up to `count` bytes from the start of a file, as they stand (no line or Ctrl-Z rules), with
  // the DOS result of the open or the read; 2 when no regular file has the name (a pipe or a
  // device is never opened).
  [[nodiscard]] virtual FileHead ReadHead(std::string_view name, std::size_t count) = 0;
  // The absolute host path a DOS name stands for, existing components in their host spelling:
  // what an outside program is given.
  [[nodiscard]] virtual std::string HostPath(std::string_view name) = 0;
  // The DOS name of a host path (absolute, or relative to the working directory), such as a
  // directory of the host's PATH; nothing when no drive holds it.
  [[nodiscard]] virtual std::optional<std::string> DosPath(std::string_view host_path) = 0;
  // The host's own words for the DOS I/O result `code` that an operation on `name` gave, such
  // as "No such file or directory" for 2, or kLogGuardText when the guard of ProtectFile refused
  // it; empty when there are none (this program's own codes).
  [[nodiscard]] virtual std::string HostErrorText(std::string_view name, DosError code) {
    (void)name;
    (void)code;
    return {};
  }
};

}  // namespace tallix
