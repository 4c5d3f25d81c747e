#pragma once
// The per-node received-mail reports (RECVD-nn.RPT, /D): the title block when a regular node is
// created, and the day headings, packet lines and day totals the log scan queues.

#include <cstdint>
#include <string_view>

namespace tallix {

struct RunContext;
struct NodeRecord;

class RecvdReports {
 public:
  explicit RecvdReports(RunContext& ctx) : ctx_(ctx) {}

  // Creates the report empty and queues its title block.
  void WriteReportHeader(std::string_view node_address, std::string_view report_name);
  void WriteDayHeader(std::string_view date_text, std::string_view report_name);
  void WriteDetailLine(std::string_view time_column, std::string_view packet_name,
                       int32_t packet_size, int32_t conferences, int32_t tossed,
                       std::string_view to_address, std::string_view report_name);
  // The totals block of the day that ended, from the node's day counters.
  void WriteDayTotals(const NodeRecord& node);
  // Writes out every queued line (end of the scan).
  void Flush();

 private:
  [[maybe_unused]] RunContext& ctx_;
};

}  // namespace tallix
