#include "netmail/netmail_message.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "common/dates.h"
#include "common/fatal.h"
#include "common/output_file.h"
#include "common/paths.h"
#include "common/program_name.h"
#include "common/run_context.h"
#include "common/text.h"
#include "config/tosser_config.h"
#include "netmail/ftn_address.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace tallix {
namespace {

constexpr std::string_view kBodyText = "Monthly Echomail status reports are attached!";

// Private, FileAttached, KillSent and Local.
constexpr uint16_t kAttributes = 0x0001 | 0x0010 | 0x0080 | 0x0100;

// Where 1.MSG keeps the highest number already sent: its replyTo field.
constexpr std::size_t kHighWaterOffset = 184;

// "TALLIX! v1.02/" and the installation's tag: the sender and the tear line.
std::string SenderName() { return std::string(kProgramName) + "/" + std::string(kInstallationTag); }

// A text field: cut so that at least one NUL ends it, then filled with NULs.
void PutText(std::string& header, std::size_t width, std::string_view text) {
  header += PadRightWith(text.substr(0, width - 1), '\0', static_cast<int>(width));
}

void PutWord(std::string& header, uint16_t value) {
  header += static_cast<char>(value & 0xFF);
  header += static_cast<char>(value >> 8);
}

// "05 Mar 93  14:07:59", from one reading of the clock.
std::string DateTimeText(Clock& clock) {
  const LocalTime now = clock.Now();
  std::string text = PadLeftWith(LongToText(now.day), '0', 2);
  text += ' ';
  text += MonthName(now.month).substr(0, 3);
  text += ' ';
  text += PadLeftWith(LongToText(now.year % 100), '0', 2);
  text += "  ";
  text += FormatTime("hh:mm:ss", now.hour * 3600 + now.minute * 60 + now.second);
  return text;
}

std::string Header(const RunContext& ctx, const TosserConfig& config, const FtnAddress& to,
                   const FtnAddress& from, std::string_view archive_name) {
  std::string header;
  header.reserve(kMessageHeaderSize);
  PutText(header, 36, SenderName());
  PutText(header, 36, "SysOp");
  PutText(header, 72,
          EnsureTrailingBackslash(config.outbound_directory) + std::string(archive_name));
  PutText(header, 20, DateTimeText(ctx.clock));
  PutWord(header, 0);  // timesRead
  PutWord(header, to.node);
  PutWord(header, from.node);
  PutWord(header, 0);  // cost
  PutWord(header, from.net);
  PutWord(header, to.net);
  for (int field = 0; field < 5; ++field) PutWord(header, 0);  // zones, points, replyTo
  PutWord(header, kAttributes);
  PutWord(header, 0);  // nextReply
  return header;
}

std::string Kludge(std::string_view name, std::string_view value, std::string_view end) {
  std::string line = "\x01";
  line += name;
  line += ' ';
  line += value;
  line += end;
  return line;
}

// The routing lines a tosser needs, then the text and the tear line.
std::string Body(const FtnAddress& to, const FtnAddress& from) {
  std::string body;
  // An address without a zone lies in the zone of the other end.
  const std::optional<uint16_t> to_zone = to.zone ? to.zone : from.zone;
  const std::optional<uint16_t> from_zone = from.zone ? from.zone : to.zone;
  if (to.net != from.net || to_zone != from_zone) {
    body += Kludge("INTL", ZoneNetNode(to_zone, to) + " " + ZoneNetNode(from_zone, from), "\r\n");
  }
  if (to.point) body += Kludge("TOPT", LongToText(*to.point), "\r");
  if (from.point) body += Kludge("FMPT", LongToText(*from.point), "\r");
  body += kBodyText;
  body += "\r\r\r\n--- ";
  body += SenderName();
  body += '\r';
  body += '\0';
  return body;
}

}  // namespace

MessageNumbers HighestMessageNumber(FileSystem& fs, std::string_view directory) {
  const std::string folder = EnsureTrailingBackslash(directory);
  MessageNumbers numbers;
  int64_t highest = 0;
  // Every name counts, whatever holds it: a number that is taken is never written again. A
  // number too large for 64 bits is one the numbering never reaches.
  for (const std::string& name : fs.List(folder + "*.MSG")) {
    const std::string stem = FileStem(name);
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos) continue;
    int64_t number = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), number);
    if (error == std::errc{} && number > highest) highest = number;
  }
  if (highest == 0) highest = 1;
  const FileHead first = fs.ReadHead(folder + "1.MSG", kMessageHeaderSize);
  const DosError read = first.error;
  // No 1.MSG, or no directory (which the create then reports), leaves no mark.
  if (read != DosError::kOk && read != DosError::kFileNotFound && read != DosError::kPathNotFound) {
    numbers.mark_error = read;
  }
  if (read == DosError::kOk && first.bytes.size() == kMessageHeaderSize) {
    const std::string& head = first.bytes;
    const auto mark = static_cast<int64_t>(static_cast<uint8_t>(head[kHighWaterOffset]) |
                                           static_cast<uint8_t>(head[kHighWaterOffset + 1]) << 8);
    if (mark > highest) highest = mark;
  }
  numbers.highest = highest;
  return numbers;
}

std::optional<std::string> WriteNetmailMessage(const RunContext& ctx, const TosserConfig& config,
                                               std::string_view node_address,
                                               std::string_view archive_name) {
  const std::optional<FtnAddress> to = ParseFtnAddress(node_address);
  const std::optional<FtnAddress> from = ParseFtnAddress(config.own_address);
  if (!to || !from) return std::nullopt;
  if (!ctx.options.quiet_mode) {
    ctx.console.WriteLine(" Generating Netmail Message for " + std::string(node_address));
  }
  const std::string header = Header(ctx, config, *to, *from, archive_name);
  const std::string body = Body(*to, *from);
  const std::string folder = EnsureTrailingBackslash(config.netmail_directory);
  const MessageNumbers numbers = HighestMessageNumber(ctx.fs, config.netmail_directory);
  if (numbers.mark_error != DosError::kOk) {
    StopWithErrorBox(ctx, numbers.mark_error, folder + "1.MSG");
  }
  // A name another program takes between the listing and the create goes to the next number.
  for (int64_t number = numbers.highest;;) {
    if (number == std::numeric_limits<int64_t>::max()) {
      StopWithErrorBox(ctx, DosError::kAccessDenied, folder + "*.MSG");
    }
    ++number;
    const std::string path = folder + std::to_string(number) + ".MSG";
    std::optional<OutputFile> file = OutputFile::CreateNew(ctx, path);
    if (!file) continue;
    file->WriteBytes(header);
    file->WriteBytes(body);
    file->Close();
    return path;
  }
}

}  // namespace tallix
