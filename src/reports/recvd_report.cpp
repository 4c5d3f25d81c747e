#include "reports/recvd_report.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>

#include "common/box_lines.h"
#include "common/dates.h"
#include "common/fatal.h"
#include "common/fixed_text.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

namespace {

// The rules under the column titles of a day: one run of dashes per column.
std::string MakeColumnRules() {
  std::string line = " ";
  for (const int width : {8, 12, 9, 5, 6, 19}) {
    if (line.size() > 1) line += "   ";
    line += Bar(width);
  }
  return line;
}

// The pictures of the packet line and the day totals.
constexpr NumberPicture kPacketSize{"   #,###,###"};
constexpr NumberPicture kPacketConfs{"  #####"};
constexpr NumberPicture kPacketTossed{"    #####"};
constexpr NumberPicture kDayPkts{"#,###"};
constexpr NumberPicture kDayBytes{"##,###,###"};
constexpr NumberPicture kDayTossed{"##,###"};

// A report line put together in place, one piece after the other and cut to a text's length:
// the scan writes a line for every packet and every day of every node.
class LineText {
 public:
  void Add(std::string_view piece) {
    const std::size_t count = std::min(piece.size(), kMaxText - size_);
    CopyShortText(bytes_.data() + size_, piece.data(), count);
    size_ += count;
  }
  // The text after blanks up to `width`, as PadLeft gives it.
  void AddPadded(std::string_view text, std::size_t width) {
    text = text.substr(0, kMaxText);
    for (std::size_t blanks = text.size(); blanks < width && size_ < kMaxText; ++blanks) {
      bytes_[size_++] = ' ';
    }
    Add(text);
  }
  // The number through its picture; `trim_leading` drops what is in front of it, as
  // TrimLeading does.
  // A number is written behind the text, in the room kept for one.
  void AddNumber(const NumberPicture& picture, int64_t value, bool trim_leading = false) {
    assert(picture.mask.size() <= kMaxText && "a picture is a text");
    Placed(FormatNumberInto(bytes_.data() + size_, picture, value), trim_leading);
  }
  void AddReal(const NumberPicture& picture, double value) {
    assert(picture.mask.size() <= kMaxText && "a picture is a text");
    Placed(FormatRealInto(bytes_.data() + size_, picture, value), false);
  }
  [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }
  void MaskControlBytes() { tallix::MaskControlBytes(bytes_.data(), size_); }

 private:
  void Placed(std::size_t count, bool trim_leading) {
    char* const number = bytes_.data() + size_;
    std::size_t skip = 0;
    if (trim_leading) {
      skip = count - TrimLeading({number, count}).size();
      for (std::size_t i = skip; i < count; ++i) number[i - skip] = number[i];
    }
    size_ = std::min(size_ + count - skip, kMaxText);
  }

  std::array<char, 2 * kMaxText> bytes_;  // the line, and room behind it for a number
  std::size_t size_ = 0;
};

}  // namespace

std::string LongDateText(std::string_view date_text, const CalendarDefaults& calendar) {
  const DateParts date = ParseDateParts("mm/dd/yyyy", date_text, calendar);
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

void RecvdReports::Queue(const NodeRecord& node, std::initializer_list<std::string_view> lines) {
  if (node.recvd_report_name.empty()) return;  // a line for no file is never queued
  // The report's number is kept by the node's slot; the name tells whether it is still the
  // one numbered there.
  NumberedReport& report = reports_[std::min<std::size_t>(node.slot_number, kNodeSlots)];
  if (report.name.empty() || !(report.name == node.recvd_report_name.view())) {
    report.name = node.recvd_report_name.view();
    report.number = deferred_->NumberFile(report.name.view());
  }
  for (const std::string_view line : lines) deferred_->DeferLine(report.number, line);
}

void RecvdReports::WriteReportHeader(const NodeRecord& node) {
  if (deferred_ == nullptr) return;
  const std::string_view report_name = node.recvd_report_name.view();
  // The report starts empty; the scan's lines are appended to it later.
  CreateEmptyFile(ctx_, report_name, /*clear_first=*/true, FileStep::kCreate, FileStep::kClose);

  const TitleBox box =
      MakeTitleBox(ctx_.clock, " ", 73, CenterText("Received Mail from " + node.address.str(), 44));
  Queue(node, {"", box.top, box.title, box.bottom});
}

void RecvdReports::WriteDayHeader(std::string_view date_text, const NodeRecord& node) {
  if (deferred_ == nullptr) return;
  static const std::string column_rules = MakeColumnRules();
  // Every node's report heads the same day with the same line.
  if (!heading_made_ || heading_date_ != date_text) {
    heading_date_ = date_text;
    // A date that is no date is shown as the log wrote it.
    heading_line_ = MaskControlBytes(
        CenterText("Received Mail For " + LongDateText(date_text, ctx_.calendar), 76));
    heading_made_ = true;
  }
  Queue(node,
        {"", "", heading_line_, "",
         "   Time     Packet Name    Pkt Size    Conf     Toss    Sent To Address", column_rules});
}

void RecvdReports::WriteDetailLine(std::string_view time_column, std::string_view packet_name,
                                   int32_t packet_size, int64_t conferences, int64_t tossed,
                                   std::string_view to_address, const NodeRecord& node) {
  if (deferred_ == nullptr) return;
  LineText line;
  line.Add(" ");
  line.Add(time_column);
  line.AddPadded(packet_name, 15);
  line.AddNumber(kPacketSize, packet_size);
  line.AddReal(kPacketConfs, static_cast<double>(conferences));
  line.AddReal(kPacketTossed, static_cast<double>(tossed));
  line.Add("    ");
  line.Add(to_address);
  // The time, the packet name and the address are the log's text; the rest holds no control
  // byte.
  line.MaskControlBytes();
  Queue(node, {line.view()});  // a 25-character address runs past 80 and is cut there
}

void RecvdReports::WriteDayTotals(const NodeRecord& node) {
  if (deferred_ == nullptr) return;
  LineText line;
  line.Add(" Totals =>  Pkt Count: ");
  line.AddNumber(kDayPkts, node.day_pkts, /*trim_leading=*/true);
  line.Add("    Bytes: ");
  line.AddNumber(kDayBytes, node.day_bytes, /*trim_leading=*/true);
  line.Add("     Tossed: ");
  line.AddNumber(kDayTossed, node.day_tossed, /*trim_leading=*/true);
  Queue(node, {"", line.view(), ""});
}

void RecvdReports::Flush() {
  if (deferred_ == nullptr) return;
  deferred_->FlushDeferredLines();
}

}  // namespace tallix
