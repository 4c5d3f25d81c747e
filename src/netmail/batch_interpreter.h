#pragma once
// The command interpreter the program brings along for hosts without one that can run DOS batch
// files: it runs the lines IN-PACK.BAT is made of. "@echo off", "echo TEXT" (^ takes the next
// character as it stands), and a program with its arguments and an optional "> NUL"; any other
// redirection, pipe or command chain is refused. A program is found where the line names it,
// else in the current directory, else along PATH; its name and every argument holding a
// backslash or a drive are handed over as host paths.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
namespace tallix {

class Console;
class Environment;
class FileSystem;
class ProcessRunner;

inline constexpr std::string_view kBadCommand = "Bad command or file name";

struct BatchCommand {
  enum class Kind {
    kNothing,  // an empty line, a label, a remark, "echo off" or "echo on"
    kEcho,     // `text` is printed
    kProgram,  // `words` holds the program and its arguments
    kRefused,  // a redirection other than "> NUL", a pipe or "&": not run
  };
  Kind kind = Kind::kNothing;
  std::string text;
  std::vector<std::string> words;
  bool output_to_null = false;
};

// One line of a batch file taken apart.
BatchCommand ParseBatchLine(std::string_view line);

// Runs the batch file `name` line by line: echo text goes to the console, programs through
// `runner`; one that cannot be found or started prints "Bad command or file name" and the next
// line runs, and a program's exit status is not looked at. Returns the DOS result of opening and
// reading the file.
[[nodiscard]] DosError RunBatchFile(std::string_view name, FileSystem& fs, Environment& env,
                                    Console& console, ProcessRunner& runner);

}  // namespace tallix
