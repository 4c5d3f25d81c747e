#pragma once
// The per-node received-mail reports (RECVD-nn.RPT, /D): the title block when a regular node is
// created, and the day headings, packet lines and day totals the log scan queues. The report is
// created empty here; its lines go out through the deferred line output.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/deferred_lines.h"
#include "common/fixed_text.h"
#include "model/activity_store.h"
#include "scan/received_mail_view.h"

namespace tallix {

struct RunContext;
struct CalendarDefaults;

class RecvdReports final : public ReceivedMailView {
 public:
  RecvdReports(const RunContext& ctx, DeferredLines& deferred) : ctx_(ctx), deferred_(&deferred) {}
  // Reports that go nowhere: no file is created and no line is queued. For runs whose counts
  // are wanted without the report files.
  explicit RecvdReports(const RunContext& ctx) : ctx_(ctx) {}

  // Each block goes into the node's report (its recvd_report_name).
  // Creates the report empty and queues its title block; a report that cannot be created or
  // closed stops the run with the error box naming it.
  void WriteReportHeader(const NodeRecord& node);
  void WriteDayHeader(std::string_view date_text, const NodeRecord& node) override;
  void WriteDetailLine(std::string_view time_column, std::string_view packet_name,
                       int32_t packet_size, int64_t conferences, int64_t tossed,
                       std::string_view to_address, const NodeRecord& node) override;
  void WriteDayTotals(const NodeRecord& node) override;
  void Flush() override;

 private:
  // A node's report as the deferred output numbers it.
  struct NumberedReport {
    FixedText<12> name;
    DeferredLines::FileNumber number{};
  };
  // Queues the lines in order for the node's report.
  void Queue(const NodeRecord& node, std::initializer_list<std::string_view> lines);

  const RunContext& ctx_;
  DeferredLines* deferred_ = nullptr;
  std::array<NumberedReport, kNodeSlots + 1> reports_{};  // by slot_number
  // The centred date line of the last day heading, and the date text it was made from.
  bool heading_made_ = false;
  std::string heading_date_;
  std::string heading_line_;
};

// A log date (mm/dd/yyyy) written out, such as "Monday - March 15, 1993"; a text that does not
// read as a date is given back as written.
std::string LongDateText(std::string_view date_text, const CalendarDefaults& calendar);

}  // namespace tallix
