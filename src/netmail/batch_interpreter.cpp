/*
 * Reads a batch file line by line, parses each line into a command and carries it out before
 * reading the next. Parsing first turns the text into pieces that remember whether a character was
 * quoted or escaped, so later steps can tell a separating blank from an ordinary one. Echo text
 * and program words are both built from those pieces. A line that is refused or whose program
 * fails to start prints a message and the run goes on; a read error ends it.
 */
#include "netmail/batch_interpreter.h"

#include <memory>
#include <optional>

#include "common/text.h"
#include "netmail/find_on_path.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/process_runner.h"

namespace tallix {
namespace {

// Longer than any line the program writes; a batch line is read whole.
constexpr std::size_t kBatchLineCapacity = 4096;

// A character of a line after escapes and quotes are read: `literal` when ^ or a quote made it
// an ordinary character, `quote` for the quote marks themselves.
struct Piece {
  char c;
  bool literal;
  bool quote;
};

// A quoted or escaped blank is ordinary text and does not separate words.
bool IsBlank(const Piece& piece) { return !piece.literal && (piece.c == ' ' || piece.c == '\t'); }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

// The pieces of the line without its redirection; false when the line asks for something the
// interpreter does not do.
bool ReadPieces(std::string_view line, std::vector<Piece>& pieces, bool& output_to_null) {
  // Quotes are tested before ^ and the redirection signs, so between quotes those characters are
  // plain text. The caller's pieces and flag may be partly filled when the result is false.
  bool in_quotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      in_quotes = !in_quotes;
      pieces.push_back({c, true, true});
    } else if (in_quotes) {
      pieces.push_back({c, true, false});
    } else if (c == '^') {
      // A ^ at the very end of the line has nothing to escape and is dropped.
      if (++i < line.size()) pieces.push_back({line[i], true, false});
    } else if (c == '<' || c == '|' || c == '&') {
      return false;
    } else if (c == '>') {
      if (i + 1 < line.size() && line[i + 1] == '>') return false;
      std::size_t start = i + 1;
      while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
      std::size_t end = start;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      // The target runs up to the next blank, so a line ending in > has an empty target and is
      // refused like a file name.
      const std::string_view target = line.substr(start, end - start);
      if (!SameLetters(target, "NUL") && !SameLetters(target, "NUL:")) return false;
      output_to_null = true;
      // The loop's own step then lands on the character after the target, and text behind the
      // redirection is still read: x >nul: y keeps y.
      i = end - 1;
    } else {
      pieces.push_back({c, false, false});
    }
  }
  return true;
}

std::string TextOf(const std::vector<Piece>& pieces, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < pieces.size(); ++i) text += pieces[i].c;
  return text;
}

// Words split at blanks outside quotes, the quote marks dropped.
std::vector<std::string> WordsOf(const std::vector<Piece>& pieces) {
  std::vector<std::string> words;
  bool in_word = false;
  for (const Piece& piece : pieces) {
    if (IsBlank(piece)) {
      in_word = false;
      continue;
    }
    // A quote mark starts a word even though it adds no character, so an empty pair of quotes
    // gives an empty argument.
    if (!in_word) words.emplace_back();
    in_word = true;
    if (!piece.quote) words.back() += piece.c;
  }
  return words;
}

// The drive test wants a letter before the colon: D:Y counts as a path, while a node address such
// as 1:3645/12 does not and is passed on unchanged.
bool HoldsDosPath(std::string_view word) {
  return word.find('\\') != std::string_view::npos ||
         (word.size() >= 2 && word[1] == ':' && UpperCaseChar(word[0]) >= 'A' &&
          UpperCaseChar(word[0]) <= 'Z');
}

// Where the line's program is: as named when the name has a directory or drive, else in the
// current directory or along PATH.
std::optional<std::string> FindProgram(FileSystem& fs, Environment& env, std::string_view name) {
  if (fs.FileExists(name)) return std::string(name);
  // A name with a directory or drive is not searched for along PATH, even if a file of that name
  // is there.
  if (name.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
  return FindAlongPath(fs, env, name);
}

void RunProgramLine(const BatchCommand& command, FileSystem& fs, Environment& env, Console& console,
                    ProcessRunner& runner) {
  // Needs at least one word, which ParseBatchLine ensures for kProgram.
  const std::optional<std::string> program = FindProgram(fs, env, command.words.front());
  if (!program) {
    console.WriteLine(kBadCommand);
    return;
  }
  std::vector<std::string> arguments;
  for (std::size_t i = 1; i < command.words.size(); ++i) {
    const std::string& word = command.words[i];
    arguments.push_back(HoldsDosPath(word) ? fs.HostPath(word) : word);
  }
  // The program writes to the same terminal: what the batch printed so far goes first.
  console.Flush();
  if (runner.Run(fs.HostPath(*program), arguments, command.output_to_null) != DosError::kOk) {
    console.WriteLine(kBadCommand);
  }
}

}  // namespace

BatchCommand ParseBatchLine(std::string_view line) {
  BatchCommand command;
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t' || line[start] == '@')) {
    ++start;
  }
  line.remove_prefix(start);
  if (line.empty() || line.front() == ':') return command;
  const std::string_view first = line.substr(0, line.find_first_of(" \t"));
  // Remarks are recognized on the raw text, before redirection is read, so that "rem a remark >
  // FILE" is skipped and not refused.
  if (SameLetters(first, "REM")) return command;

  std::vector<Piece> pieces;
  if (!ReadPieces(line, pieces, command.output_to_null)) {
    command.kind = BatchCommand::Kind::kRefused;
    return command;
  }
  constexpr std::size_t kEchoLength = 4;
  // ECHO must be followed by the end of the line, a blank or a dot; echooff is therefore a program
  // name.
  const bool echo = pieces.size() >= kEchoLength &&
                    SameLetters(TextOf(pieces, 0).substr(0, kEchoLength), "ECHO") &&
                    (pieces.size() == kEchoLength || IsBlank(pieces[kEchoLength]) ||
                     pieces[kEchoLength].c == '.');
  if (echo) {
    // Exactly one separator is skipped, so two blanks before the text leave one in the output.
    const std::string text = pieces.size() > kEchoLength ? TextOf(pieces, kEchoLength + 1) : "";
    const std::string_view word = TrimBlanks(text);
    // After a dot, OFF and ON are text to print, not switches.
    const bool switch_word = pieces.size() > kEchoLength && pieces[kEchoLength].c != '.' &&
                             (SameLetters(word, "OFF") || SameLetters(word, "ON"));
    if (switch_word) return command;
    command.kind = BatchCommand::Kind::kEcho;
    command.text = pieces.size() == kEchoLength ? "ECHO is off" : text;
    return command;
  }
  command.words = WordsOf(pieces);
  // A line of nothing but "> NUL" leaves no words and stays kNothing.
  if (!command.words.empty()) command.kind = BatchCommand::Kind::kProgram;
  return command;
}

DosError RunBatchFile(std::string_view name, FileSystem& fs, Environment& env, Console& console,
                      ProcessRunner& runner) {
  auto [file, error] = fs.OpenRead(name);
  if (!file) return error;
  while (!file->AtEnd()) {
    const std::string line(file->ReadLine(kBatchLineCapacity));
    // Checked before parsing, so a line whose reading failed is not run.
    if (file->Error() != DosError::kOk) return file->Error();
    const BatchCommand command = ParseBatchLine(line);
    switch (command.kind) {
      case BatchCommand::Kind::kNothing:
        break;
      case BatchCommand::Kind::kEcho:
        if (!command.output_to_null) console.WriteLine(command.text);
        break;
      case BatchCommand::Kind::kProgram:
        RunProgramLine(command, fs, env, console, runner);
        break;
      case BatchCommand::Kind::kRefused:
        console.WriteLine(kBadCommand);
        break;
    }
  }
  return file->Error();
}

}  // namespace tallix
