/*
 * Builds the text of the received-mail reports and queues it, line by line, under the name of the
 * report it belongs to. WriteReportHeader must come first for a report, because it creates the
 * file empty; day headings, packet lines and day totals then follow in the order of the calls.
 * Without a deferred-line queue the public calls do nothing.
 */
#include "scan/recvd_report.h"

#include <array>
#include <memory>

#include "common/dates.h"
#include "common/deferred_lines.h"
#include "common/fatal.h"
#include "common/program_name.h"
#include "common/run_context.h"
#include "common/text.h"
#include "scan/activity_store.h"

namespace tallix {

namespace {

constexpr char kRule = '\xC4';  // ─

// The rules under the column titles of a day: one run of dashes per column.
std::string MakeColumnRules() {
  std::string line = " ";
  for (const int width : {8, 12, 9, 5, 6, 19}) {
    // The line starts with one space, so the test fails only for the first column; the others get
    // a gap of three. The whole line is 75 characters.
    if (line.size() > 1) line += "   ";
    line += RepeatChar(kRule, width);
  }
  return line;
}

}  // namespace

std::string LongDateText(std::string_view date_text, const CalendarDefaults& calendar) {
  const DateParts date = ParseDateParts("mm/dd/yyyy", date_text, calendar);
  // A text that does not parse as a date is returned unchanged, so the heading still shows what
  // the log had.
  if (!date.valid || date.month < 1 || date.month > 12) return std::string(date_text);
  const int weekday = WeekdayOf(date.day, date.month, date.year);
  if (weekday < 0 || weekday > 6) return std::string(date_text);
  std::string text(WeekdayName(weekday));
  text += " - ";
  text += MonthName(date.month);
  text += ' ';
  text += LongToText(date.day);
  text += ", ";
  text += LongToText(date.year);
  return text;
}

void RecvdReports::Queue(std::string_view report_name, std::string_view line) {
  deferred_->DeferLine(report_name, line);
}

void RecvdReports::WriteReportHeader(std::string_view node_address,
                                     std::string_view report_name) {
  if (deferred_ == nullptr) return;
  // The report starts empty; the scan's lines are appended to it later.
  uint16_t error = kDosOk;
  std::unique_ptr<TextWriter> file = ctx_.fs.Create(report_name, error);
  // The next statement uses the file, so this relies on StopWithErrorBox not returning.
  if (!file) StopWithErrorBox(ctx_, error, report_name, /*clear_first=*/true);
  error = file->Close();
  file.reset();
  if (error != kDosOk) StopWithErrorBox(ctx_, error, report_name, /*clear_first=*/true);

  // The box closes when the middle row also has 73 characters between its sides: 13 for
  // kProgramName, 44 centred, 6 for the label, 8 for the date and 2 spaces. A program name of
  // another length needs another centring width.
  const std::string rule = RepeatChar(kRule, 73);
  Queue(report_name, "");
  Queue(report_name, " \xDA" + rule + "\xBF");  // ┌ ┐
  Queue(report_name, " \xB3 " + std::string(kProgramName) +
                         CenterText("Received Mail from " + std::string(node_address), 44) +
                         "Date: " + FormatToday(ctx_.clock, "mm/dd/yy") + " \xB3");  // │ │
  Queue(report_name, " \xC0" + rule + "\xD9");  // └ ┘
}

void RecvdReports::WriteDayHeader(std::string_view date_text, std::string_view report_name) {
  if (deferred_ == nullptr) return;
  static const std::string column_rules = MakeColumnRules();
  // Every node's report heads the same day with the same line.
  if (!heading_made_ || heading_date_ != date_text) {
    // The heading_made_ flag covers the first call, when a date equal to the initial heading_date_
    // would otherwise pick up a heading that was never built.
    heading_date_ = date_text;
    heading_line_ = CenterText("Received Mail For " + LongDateText(date_text, ctx_.calendar), 76);
    heading_made_ = true;
  }
  Queue(report_name, "");
  Queue(report_name, "");
  Queue(report_name, heading_line_);
  Queue(report_name, "");
  Queue(report_name,
        "   Time     Packet Name    Pkt Size    Conf     Toss    Sent To Address");
  Queue(report_name, column_rules);
}

void RecvdReports::WriteDetailLine(std::string_view time_column, std::string_view packet_name,
                                   int32_t packet_size, int64_t conferences, int64_t tossed,
                                   std::string_view to_address, std::string_view report_name) {
  if (deferred_ == nullptr) return;
  // One line per packet: built in the same buffer each time (the pieces are short texts).
  std::string& line = detail_line_;
  line.assign(" ");
  line += time_column;
  // 15 is the gap of three plus the 12 characters of the packet name column.
  line += PadLeft(packet_name, 15);
  line += FormatNumber("   #,###,###", packet_size);
  line += FormatReal("  #####", static_cast<double>(conferences));
  line += FormatReal("    #####", static_cast<double>(tossed));
  line += "    ";
  line += to_address;
  Queue(report_name, line);  // a 25-character address runs past 80 and is cut there
}

void RecvdReports::WriteDayTotals(const NodeRecord& node) {
  if (deferred_ == nullptr) return;
  const std::string_view report_name = node.RecvdReportName.view();
  std::string line = " Totals =>  Pkt Count: ";
  // The pictures give a fixed width; trimming lets the number follow its label directly, as in
  // "Pkt Count: 7".
  line += TrimLeading(FormatNumber("#,###", node.DayPkts));
  line += "    Bytes: ";
  line += TrimLeading(FormatNumber("##,###,###", node.DayBytes));
  line += "     Tossed: ";
  line += TrimLeading(FormatNumber("##,###", node.DayTossed));
  Queue(report_name, "");
  Queue(report_name, line);
  Queue(report_name, "");
}

void RecvdReports::Flush() {
  if (deferred_ == nullptr) return;
  // The request travels through the same queue as the lines, so it takes its place behind those
  // queued before it.
  deferred_->DeferLine(DeferredLines::kFlushName, DeferredLines::kFlushLine);
}

}  // namespace tallix
