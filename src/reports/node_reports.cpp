#include "reports/node_reports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/box_lines.h"
#include "common/dates.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "platform/cp437.h"
#include "reports/hub_report.h"

namespace tallix {
namespace {

// Detail lines of an NDMSG page.
constexpr uint16_t kLinesPerPage = 50;

bool IsReported(const NodeRecord& node) {
  return !node.address.empty() && !node.visiting && !node.excluded;
}

// Slots 1..node_count in table order, which after the node sort is address order.
template <typename Visit>
void ForEachReportedNode(const ActivityStore& store, Visit visit) {
  const int last_slot =
      static_cast<int>(std::clamp<int64_t>(store.Totals().node_count, 0, kNodeSlots));
  for (int slot = 1; slot <= last_slot; ++slot) {
    const NodeRecord& node = store.Node(slot);
    if (IsReported(node)) visit(node);
  }
}

// node_list holds slot numbers as they were when the area list was loaded, so a node is found
// there by its slot_number, never by where the sort has put it.
int LinkCount(const ConferenceRecord& conference) {
  return std::min<int>(conference.node_link_count, kNodeSlots);
}
bool ListsNode(const ConferenceRecord& conference, int k, const NodeRecord& node) {
  return conference.node_list[static_cast<std::size_t>(k)] == node.slot_number;
}

// A quotient rounded to a whole number as the averages are printed with no decimals: halves
// away from zero, decided on the exact value of the double.
int64_t RoundedQuotient(double dividend, double divisor) {
  const double rounded = std::round(dividend / divisor);
  // 2^63 is the first double past the counts' range.
  constexpr double kPastRange = 9223372036854775808.0;
  if (!(rounded > -kPastRange && rounded < kPastRange)) return 0;
  return static_cast<int64_t>(rounded);
}

void WriteTransmittedMailReport(const RunContext& ctx, const ActivityStore& store,
                                const NodeRecord& node) {
  OutputFile file = OutputFile::Create(ctx, "NDMSG-" + ReportNumber(node) + ".RPT");
  const int days = DetailReportDays(store);
  const ConferenceRecord* first =
      store.Conferences().empty() ? nullptr : &store.Conferences().front();
  WriteTransmittedMailHeader(ctx, store, node, first, file);
  uint16_t lines = 0;
  for (const ConferenceRecord& conference : store.Conferences()) {
    // A conference that lists the node twice gives two lines.
    for (int k = 1; k <= LinkCount(conference); ++k) {
      if (!ListsNode(conference, k, node)) continue;
      std::string line = ConferenceColumns(conference);
      int64_t total = 0;
      for (int day = 1; day <= days; ++day) {
        const int64_t messages = conference.days[static_cast<std::size_t>(day)].day_msgs;
        line += DayCountCell(messages);
        AddInto(total, messages);
      }
      file.WriteLine(line + "   " + FormatNumber("##,###", total));
      lines = static_cast<uint16_t>(lines + 1);
      if (lines == kLinesPerPage) {
        file.WriteLine("\f");
        WriteTransmittedMailHeader(ctx, store, node, &conference, file);
        lines = 0;
      }
    }
  }
  file.Close();
}

// The quotient rounded as averages are shown, none when either side is 0.
std::optional<int64_t> Average(int64_t dividend, int64_t divisor) {
  if (dividend == 0 || divisor == 0) return std::nullopt;
  return RoundedQuotient(static_cast<double>(dividend), static_cast<double>(divisor));
}

// An average of the report's closing lines: its number without blanks, or "n/a".
std::string AverageText(std::string_view picture, std::optional<int64_t> average) {
  return average ? std::string(TrimWhite(FormatNumber(picture, *average))) : "n/a";
}

struct SummaryTotals {
  int64_t messages = 0;
  int64_t bytes = 0;
  int linked_conferences = 0;
};

void WriteSummaryTitle(const RunContext& ctx, const NodeRecord& node, OutputFile& file) {
  MakeTitleBox(ctx.clock, " ", 74, CenterText("Summary Report for " + node.address.str(), 45))
      .WriteTo(file);
  file.WriteLine("");
  file.WriteLine("");
  file.WriteLine("               D A I L Y    M E S S A G E    A C T I V I T Y");
  file.WriteLine("");
  file.WriteLine("                 Date       Msgs        Bytes       Avg Size");
  file.WriteLine("               " + Bar(8) + "    " + Bar(6) + "    " + Bar(11) + "    " + Bar(8));
}

// One line per day slot: the messages of the conferences linked to the node and the bytes
// sent to it.
SummaryTotals WriteSummaryDays(const ActivityStore& store, const NodeRecord& node, int days,
                               OutputFile& file) {
  SummaryTotals totals;
  // However often a conference lists the node, it counts once.
  std::vector<const ConferenceRecord*> linked;
  for (const ConferenceRecord& conference : store.Conferences()) {
    bool listed = false;
    for (int k = 1; k <= LinkCount(conference) && !listed; ++k) {
      listed = ListsNode(conference, k, node);
    }
    if (listed) linked.push_back(&conference);
  }
  for (int day = 1; day <= days; ++day) {
    const auto d = static_cast<std::size_t>(day);
    // Without a conference there is no date to show: the date picture's blank form.
    const DayNumber date =
        store.Conferences().empty() ? kNoDate : store.Conferences().front().days[d].day_date;
    int64_t messages = 0;
    int64_t bytes = 0;
    for (const ConferenceRecord* conference : linked) {
      AddInto(messages, conference->days[d].day_msgs);
      bytes = node.day_bytes_sent[d];
      if (day == 1) ++totals.linked_conferences;
    }
    const std::optional<int64_t> message_size = Average(bytes, messages);
    file.WriteLine(std::string(15, ' ') + FormatDate("mm/dd/yy", date) + "    " +
                   FormatNumber("##,###", messages) + "    " + FormatNumber("###,###,###", bytes) +
                   "     " + (message_size ? FormatNumber("##,###", *message_size) : "   n/a"));
    AddInto(totals.messages, messages);
    AddInto(totals.bytes, bytes);
  }
  return totals;
}

void WriteSummaryClose(const SummaryTotals& totals, int days, OutputFile& file) {
  file.WriteLine("");
  file.WriteLine("");
  file.WriteLine("                 A V E R A G E S    I N F O R M A T I O N");
  file.WriteLine("");
  file.WriteLine("                      Daily Messages Sent  : " +
                 AverageText("###,###", Average(totals.messages, days)));
  file.WriteLine("                      Daily Bytes Sent     : " +
                 AverageText("###,###,###", Average(totals.bytes, days)));
  file.WriteLine("                      Overall Avg Msg Size : " +
                 AverageText("##,###", Average(totals.bytes, totals.messages)));
  file.WriteLine("");
  file.WriteLine("");
  file.WriteLine("                       S U M M A R Y    T O T A L S");
  file.WriteLine("");
  file.WriteLine("     Total Days in Report : " + PadRight(LongToText(days), 3) +
                 "         Total Messages Sent : " +
                 std::string(TrimWhite(FormatNumber("#,###,###", totals.messages))));
  file.WriteLine(
      "     Total Conferences    : " + PadRight(LongToText(totals.linked_conferences), 4) +
      "        Total Bytes Sent    : " +
      std::string(TrimWhite(FormatNumber("###,###,###", totals.bytes))));
  file.WriteLine("");
  file.WriteLine("");
  file.WriteLine(
      BoxLine(" ", cp437::kTopLeft, Bar(29) + " End of Report " + Bar(30), cp437::kTopRight));
  file.WriteLine(
      BoxLine(" ", cp437::kBottomLeftDoubleRule, DoubleBar(74), cp437::kBottomRightDoubleRule));
  file.WriteLine("");
}

void WriteNodeSummaryReport(const RunContext& ctx, const ActivityStore& store,
                            const NodeRecord& node) {
  OutputFile file = OutputFile::Create(ctx, "SUMRY-" + ReportNumber(node) + ".RPT");
  const int days = DetailReportDays(store);
  WriteSummaryTitle(ctx, node, file);
  const SummaryTotals totals = WriteSummaryDays(store, node, days, file);
  WriteSummaryClose(totals, days, file);
  file.Close();
}

}  // namespace

void WriteTransmittedMailHeader(const RunContext& ctx, const ActivityStore& store,
                                const NodeRecord& node, const ConferenceRecord* dates,
                                OutputFile& file) {
  const int days = DetailReportDays(store);
  WriteDayReportTitle(ctx.clock, file, "Mail Sent to " + node.address.str(), 23 + 5 * days + 19);
  const DayColumnHeading columns = DayColumns(dates, days);
  file.WriteLine(columns.heading + " TotalMsgs");
  file.WriteLine(columns.rule + " " + Bar(9));
}

void WriteTransmittedMailReports(const RunContext& ctx, const ActivityStore& store) {
  ForEachReportedNode(store, [&](const NodeRecord& node) {
    if (!ctx.options.quiet_mode) {
      ctx.console.WriteLine(" Generating Transmitted Mail Report for " + node.address.str());
    }
    WriteTransmittedMailReport(ctx, store, node);
  });
}

void WriteNodeSummaryReports(const RunContext& ctx, const ActivityStore& store) {
  ForEachReportedNode(store, [&](const NodeRecord& node) {
    if (!ctx.options.quiet_mode) {
      ctx.console.WriteLine(" Generating Node Summary Mail Report for " + node.address.str());
    }
    WriteNodeSummaryReport(ctx, store, node);
  });
}

}  // namespace tallix
