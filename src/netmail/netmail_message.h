#pragma once
// The file-attach netmail message that carries a node's reports: one n.MSG in the netmail
// directory in the stored-message format (a 190-byte header, then the text).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/host_tag.h"
namespace tallix {

class FileSystem;
struct RunContext;
struct TosserConfig;

// Shown after "TALLIX! v1.02/" in the sender's name and in the tear line: the host's.
inline constexpr std::string_view kInstallationTag = kHostTag;

inline constexpr std::size_t kMessageHeaderSize = 190;

struct MessageNumbers {
  int64_t highest = 1;                  // the number the next message goes after
  DosError mark_error = DosError::kOk;  // a 1.MSG that exists but cannot be read
};

// The number the next message in `directory` goes after: the largest n of the n.MSG names there,
// whatever holds them (1 when none is larger than 0), or the high-water mark that FTN tools keep
// in 1.MSG when that is larger. Only a regular 1.MSG is read.
MessageNumbers HighestMessageNumber(FileSystem& fs, std::string_view directory);

// Writes the message for the node at `node_address` with `archive_name` (RPTS-nn.ZIP in the
// outbound directory) attached, announcing it unless /Q, and returns its name (the netmail
// directory and n.MSG). A node whose address is not a well-formed FTN address, or a system whose
// own address is not, gets no message: nothing. The message is created under a number nothing
// holds, never over another file; a file failure stops the run, and a message that could not be
// written whole is removed first.
std::optional<std::string> WriteNetmailMessage(const RunContext& ctx, const TosserConfig& config,
                                               std::string_view node_address,
                                               std::string_view archive_name);

}  // namespace tallix
