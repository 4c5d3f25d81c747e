// A stand-in PKZIP.EXE for the tests of /G under Wine: "PKZIP -m ARCHIVE FILE..." moves the
// files into a new zip archive (stored, not compressed), and every command line it was given
// is appended to PKZIP-ARGS.TXT beside the program, one line each.

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Bitwise CRC-32 as zip readers check it: the register starts at all ones and is inverted at the
// end, so an empty file gives 0.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // The subtraction makes a mask of all ones when the low bit is set and of zero otherwise, so
    // the polynomial is applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, as zip fields are little-endian whatever the host: 0x04034B50 goes out as 50 4B
// 03 04, the "PK" mark.
void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::string Narrow(const std::wstring& wide) {
  std::string text;
  for (const wchar_t c : wide) text += c < 0x80 ? static_cast<char>(c) : '?';
  return text;
}

// The colon counts as a separator too, so both C:\OUT\A.PKT and C:A.PKT are stored as A.PKT.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(Narrow(words[i]));

  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string log_path = Narrow(std::wstring(self, length));
  // Keeps the backslash; with none found, npos + 1 wraps to 0 and the bare file name is left.
  log_path = log_path.substr(0, log_path.find_last_of('\\') + 1) + "PKZIP-ARGS.TXT";
  std::ofstream log(log_path, std::ios::app | std::ios::binary);
  // Logged before the arguments are checked, so a refused command line leaves its line too.
  for (std::size_t i = 0; i < args.size(); ++i) log << (i == 0 ? "" : " ") << args[i];
  log << "\r\n";

  if (args.size() < 3 || args[0] != "-m") {
    std::fprintf(stderr, "usage: PKZIP -m ARCHIVE FILE...\n");
    return 16;
  }
  std::string archive;
  std::string directory;
  uint32_t entries = 0;
  // The archive is built in memory first: a file that cannot be opened ends the run with nothing
  // written or deleted.
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::ifstream in(args[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "PKZIP: %s not found\n", args[i].c_str());
      return 12;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = BaseName(args[i]);
    const uint32_t crc = Crc32(bytes);
    const auto size = static_cast<uint32_t>(bytes.size());
    // Taken before the local header is appended, since the directory entry must point at that
    // header. After a first file A.TXT of 3 bytes, the next offset is 30 + 5 + 3 = 38.
    const auto offset = static_cast<uint32_t>(archive.size());
    Put32(archive, 0x04034B50);
    Put16(archive, 10);    // version needed
    Put16(archive, 0);     // flags
    Put16(archive, 0);     // stored
    Put16(archive, 0);     // time
    Put16(archive, 0x21);  // date: 1980-01-01
    Put32(archive, crc);
    // Packed and unpacked size are the same because the data is stored.
    Put32(archive, size);
    Put32(archive, size);
    Put16(archive, static_cast<uint32_t>(name.size()));
    Put16(archive, 0);
    archive += name;
    archive += bytes;
    Put32(directory, 0x02014B50);
    Put16(directory, 10);
    Put16(directory, 10);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0x21);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<uint32_t>(name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += name;
    ++entries;
  }
  // Must be read before the directory is appended, as the end record gives where it starts.
  const auto directory_offset = static_cast<uint32_t>(archive.size());
  archive += directory;
  Put32(archive, 0x06054B50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, entries);
  Put16(archive, entries);
  Put32(archive, static_cast<uint32_t>(directory.size()));
  Put32(archive, directory_offset);
  Put16(archive, 0);
  {
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out << archive;
    // Flushing here brings a write error out while the source files still exist; the block then
    // closes the archive before they are deleted.
    if (!out.flush()) {
      std::fprintf(stderr, "PKZIP: cannot write %s\n", args[1].c_str());
      return 14;
    }
  }
  for (std::size_t i = 2; i < args.size(); ++i) DeleteFileA(args[i].c_str());  // -m: moved
  return 0;
}
