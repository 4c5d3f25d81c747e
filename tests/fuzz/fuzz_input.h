#pragma once
// What the fuzz targets share: the fuzzer's bytes taken apart, and a small board to run on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fake/fake_services.h"
#include "config/area_list.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "model/ordering.h"
#include "reports/recvd_report.h"

namespace tallix {

using FuzzRun = FakeServices<FakeFileSystem>;

// The fuzzer's bytes, read from the front: flags, small numbers and texts.
class ByteSource {
 public:
  ByteSource(const uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool Empty() const { return rest_.empty(); }
  // The next byte, 0 when none is left.
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // A number from the next four bytes, any value of the type.
  int32_t Number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return static_cast<int32_t>(value);
  }
  // A run-wide sum from the next six bytes: any value of 48 bits with its sign, what tens of
  // thousands of the log's 32-bit numbers can add up to.
  int64_t Sum() {
    uint64_t value = 0;
    for (int i = 0; i < 6; ++i) value = value << 8 | Byte();
    return static_cast<int64_t>(value << 16) >> 16;
  }
  // A text up to the next NUL byte (taken too) or the end.
  std::string_view Text() {
    const std::size_t end = rest_.find('\0');
    const std::string_view text = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return text;
  }
  // Everything not read yet.
  std::string_view Rest() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }

 private:
  std::string_view rest_;
};

// A board of a few conferences and nodes, regular, visiting, in other zones and points.
inline constexpr std::string_view kBoardConfig =
    "ZONE 1\r\nADDRESS 3645/10\r\nMATRIXMAIL NETMAIL\\\r\nOUTBOUND OUTBOUND\\\r\nLOG QP.LOG\r\n";
inline constexpr std::string_view kBoardAreas =
    "Board areas\r\n"
    "1    SYSOPS_3645          3645/1 12 15 22 3646/5 9\r\n"
    "2    CHATTER_3645         3645/1 12 15 22.3 3646/9\r\n"
    "999  EURO_LINK            3645/1 2:255/7 8 1:3646/9\r\n"
    "P    FILE_ANNOUNCE        3645/1 12 2:255/7\r\n";
inline constexpr std::string_view kBoardLog =
    "Start Time:  02:15:40  03/11/1994  Fri\r\n"
    "!  Processing: 5A2C0001.PKT - 18734 bytes\r\n"
    "!  From: 1:3645/1  To: 1:3645/10  (Type 2+)\r\n"
    "#    Conf: SYSOPS_3645                Tossed:     6   Forward:    30\r\n"
    "#    Conf: EURO_LINK                  Tossed:     3   Forward:     9\r\n"
    "%    Toss: 00:00:08 (180.00/min), 24 message(s)\r\n"
    "!  Scanning NETMAIL\r\n"
    "#  2 netmail message(s) extracted\r\n"
    "+  Packed mail for 1:3645/12 (13210 bytes)\r\n"
    "+  Packed mail for 2:255/7 (2410 bytes)\r\n"
    "End Time:    02:16:31  03/11/1994  Elapsed 00:00:51\r\n"
    "Start Time:  12:40:05  04/02/1994  Sat\r\n"
    "!  Processing: 5A2C0002.PKT - 734 bytes\r\n"
    "!  From: 1:3646/77  To: 1:3645/10  (Type 2+)\r\n"
    "#    Conf: CHATTER_3645               Tossed:     1   Forward:     2\r\n";

// Puts the board's files in the fake's current directory C:\BOARD.
inline void AddBoard(FakeFileSystem& fs) {
  fs.AddFile("QP.CFG", kBoardConfig);
  fs.AddFile("AREAS.BBS", kBoardAreas);
  fs.AddFile("QP.LOG", kBoardLog);
  fs.AddDirectory("NETMAIL");
  fs.AddDirectory("OUTBOUND");
  fs.AddFile("PKZIP.EXE", "");  // /G packs with it, through the fake process runner
}

// Start-up as a run makes it: QP.CFG, then the area list and its exclusion lists into `store`.
// A file error stops the run (RunStop).
inline void LoadBoard(RunContext& ctx, ActivityStore& store, RecvdReports& recvd) {
  TosserConfig config;
  ReadTosserConfig(ctx, config);
  LoadAreaList(ctx, store, config, [&](const NodeRecord& node) {
    if (ctx.options.received_reports) recvd.WriteReportHeader(node);
  });
  SortConferenceList(store, ctx.options.sort_by_area_name);
}

}  // namespace tallix
