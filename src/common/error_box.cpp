/*
 * Turns the error code of a failed file operation into text on the run's console. ShowErrorBox
 * looks the code up in a fixed table: a match prints a framed box with the number, a title, the
 * file's full path and an explanation, while a miss prints one plain sentence. Both ways flush the
 * console and return, so ending the run is left to the caller, as StopWithErrorBox does.
 */
#include "common/error_box.h"

#include <array>
#include <string>

#include "common/box_lines.h"
#include "common/fatal.h"
#include "common/paths.h"
#include "common/run_context.h"
#include "common/text.h"
#include "platform/cp437.h"

namespace tallix {

namespace {

// One table entry. A message of fewer than five lines leaves the remaining views empty, and
// ShowErrorBox skips those, so an empty view cannot serve as a blank row inside a message.
struct BoxText {
  DosError code;
  std::string_view title;
  std::array<std::string_view, 5> lines;
};

// Each code appears once. The texts carry their own two leading spaces and have to fit in kInner
// columns for the right frame to stay aligned.
constexpr std::array<BoxText, 8> kBoxes = {{
    {DosError::kFileNotFound,
     "File Not Found",
     {"  The specified file name does not exist.  Please make",
      "  sure that the file exists in the current directory", "  and restart the program."}},
    {DosError::kPathNotFound,
     "Path Not Found",
     {"  The specified DOS path does not exist.  Please make",
      "  sure that you use a valid DOS directory that exists", "  and restart the program."}},
    {DosError::kTooManyOpenFiles,
     "Too Many Open Files",
     {"  If you get this error, it may indicate that the",
      "  CONFIG.SYS file does not specify a suitable value",
      "  for the FILES= statement.  Recheck this value and",
      "  increase it as necessary then reboot your PC."}},
    {DosError::kAccessDenied,
     "File Access Denied",
     {"  An attempt has been made to access a file and DOS",
      "  has prohibited this action.  This can occur if the",
      "  file is in-use by another program, access rights",
      "  contention on a LAN or various other possibilities.",
      "  Recheck the file attributes and restart the program."}},
    {DosError::kReadError,
     "Disk Read Error",
     {"  An attempt has been made to read past the end of",
      "  file marker.  This can occur on corrupted files.",
      "  Recheck the file in question for integrity and then", "  restart the program."}},
    {DosError::kWriteError,
     "Disk Write Error",
     {"  An attempt has been made to save information to the",
      "  disk when insufficient space is available.  Please",
      "  free up some disk space and restart the program."}},
    {DosError::kTooManyNodes,
     "Exceeded Maximum Nodes Supported",
     {"  While loading the node information, there were more",
      "  than 75 node addresses specified.  You will need to",
      "  reduce this number before re-executing TALLIX!."}},
    {DosError::kInsufficientMemory,
     "Insufficient Memory",
     {"  While loading the conference information, there was",
      "  insufficient memory available.  You'll need to free",
      "  up some more memory before re-executing TALLIX!."}},
}};

// Columns between the side frames. With the 9-space indent and one byte for each frame character,
// a full row is 9 + 1 + 56 + 1 = 67 bytes.
constexpr int kInner = 56;
constexpr std::string_view kIndent = "         ";

std::string FramedLine(std::string_view text) {
  return BoxLine(kIndent, cp437::kDoubleVertical, PadRight(text, kInner), cp437::kDoubleVertical);
}

}  // namespace

void ShowErrorBox(const RunContext& ctx, DosError code, std::string_view file_name) {
  Console& out = ctx.console;
  const BoxText* box = nullptr;
  for (const BoxText& candidate : kBoxes) {
    if (candidate.code == code) box = &candidate;
  }

  out.WriteLine();
  if (box == nullptr) {
    std::string line = "An unexpected error ";
    line += LongToText(DosNumber(code));
    line += " occurred accessing ";
    // The name stays as the caller passed it here; only the box expands it to a full path.
    line += file_name;
    line += " aborting process!";
    out.WriteLine(line);
    out.Flush();
    return;
  }

  out.WriteLine(
      BoxLine(kIndent, cp437::kTopLeftDoubleSide, Bar(kInner), cp437::kTopRightDoubleSide));
  std::string title = "  ERROR CODE : ";
  // Three digits with leading zeros, so code 2 reads 002 and code 100 is unchanged.
  title += PadLeftWith(LongToText(DosNumber(code)), '0', 3);
  title += " - ";
  title += box->title;
  out.WriteLine(FramedLine(title));
  out.WriteLine(FramedLine(""));
  std::string file_line(kIndent);
  file_line += cp437::kDoubleVertical;
  file_line += "  Assoc File : ";
  // A long path is not cut: the right frame moves out instead.
  file_line += FullPath(ctx.fs, file_name);
  // The text before the path takes 9 + 1 + 15 = 25 columns, so filling to 66 leaves 41 for the
  // path and puts the right frame at index 66, as in the other rows. Without the size check,
  // resize would cut a longer path.
  if (file_line.size() < 66) file_line.resize(66, ' ');
  file_line += cp437::kDoubleVertical;
  out.WriteLine(file_line);
  out.WriteLine(FramedLine(""));
  for (std::string_view text : box->lines) {
    if (!text.empty()) out.WriteLine(FramedLine(text));
  }
  out.WriteLine(
      BoxLine(kIndent, cp437::kBottomLeftDoubleSide, Bar(kInner), cp437::kBottomRightDoubleSide));
  out.Flush();
}

}  // namespace tallix
