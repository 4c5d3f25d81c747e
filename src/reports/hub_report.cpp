/*
 * Writes the hub activity report as text: a page header, then two lines per conference, messages
 * above extractions, with one cell per day and a row total. The day count read from the store sets
 * the frame width, the column headings and the number of cells alike, so a change to one width
 * must be carried through the others. The day headings take their dates from the first conference
 * alone. The header is written before the loop and again after each full page.
 */
#include "reports/hub_report.h"

#include <algorithm>

#include "common/box_lines.h"
#include "common/dates.h"
#include "common/output_file.h"
#include "common/program_name.h"
#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"

namespace tallix {
namespace {

constexpr std::string_view kFileName = "DTL-HUB.RPT";
// Two lines per conference, 25 conferences to a page.
constexpr uint16_t kLinesPerPage = 50;
constexpr int kMostReportDays = 31;

const ConferenceRecord* FirstConference(const ActivityStore& store) {
  return store.Conferences().empty() ? nullptr : &store.Conferences().front();
}

}  // namespace

// An index of 0 still gives one day column and 40 gives 31, so the loops over slots 1 to days run
// at least once.
int DetailReportDays(const ActivityStore& store) {
  return std::clamp<int>(store.Totals().day_index, 1, kMostReportDays);
}

std::string DayOfMonth(const ConferenceRecord* conference, int day) {
  if (conference == nullptr) return "  ";
  // In "03/14/95" the two characters from offset 3 are the day, "14".
  return FormatDate("mm/dd/yy", conference->days[static_cast<std::size_t>(day)].day_date)
      .substr(3, 2);
}

std::string DayCountCell(int64_t count) {
  if (count == 0) return "   - ";
  return FormatNumber("####", count) + " ";
}

std::string ConferenceColumns(const ConferenceRecord& conference) {
  return "  " + PadLeft(conference.conf_number, 3) + "  " + PadRight(conference.area_tag, 25);
}

DayColumnHeading DayColumns(const ConferenceRecord* dates, int days) {
  // Both strings start 32 columns wide, like ConferenceColumns, and grow by 5 per day, like
  // DayCountCell; otherwise headings and cells drift apart.
  DayColumnHeading columns{"  Num  Echomail Area Name       ",
                           "  " + Bar(3) + "  " + Bar(24) + " "};
  for (int day = 1; day <= days; ++day) {
    columns.heading += " " + DayOfMonth(dates, day) + "  ";
    columns.rule += Bar(4) + " ";
  }
  return columns;
}

void WriteDayReportTitle(Clock& clock, OutputFile& file, std::string_view title, int width) {
  // The title line is as wide as a rule with its corners: "│ " and the program name before the
  // title, "Date: mm/dd/yy │" after it.
  const int title_width = width - 2 - static_cast<int>(kProgramName.size()) - 14;
  // With width 64 and a 13-character program name the title gets 35 columns: 2 + 13 + 35 + 16 =
  // 66, the rule of 64 plus its two corners.
  MakeTitleBox(clock, "", width, CenterText(title, title_width)).WriteTo(file);
  file.WriteLine("");
  file.WriteLine("");
}

void WriteHubPageHeader(const RunContext& ctx, const ActivityStore& store, OutputFile& file) {
  const int days = DetailReportDays(store);
  const ConferenceRecord* dates = FirstConference(store);
  // The fixed 49 columns are 32 for number and tag and 17 for the headings after the days; three
  // days give 64.
  WriteDayReportTitle(ctx.clock, file, "HUB Activity Report", 30 + 5 * days + 19);
  const DayColumnHeading columns = DayColumns(dates, days);
  file.WriteLine(columns.heading + " MsgTotals  Nodes");
  file.WriteLine(columns.rule + " " + Bar(9) + "  " + Bar(5));
}

void WriteHubReport(const RunContext& ctx, const ActivityStore& store) {
  OutputFile file = OutputFile::Create(ctx, kFileName);
  WriteHubPageHeader(ctx, store, file);
  const int days = DetailReportDays(store);
  uint16_t lines = 0;
  // Every conference of the list, excluded and idle ones alike.
  for (const ConferenceRecord& conference : store.Conferences()) {
    std::string messages = ConferenceColumns(conference);
    // Blanks in place of number and tag keep the extraction cells under the message cells.
    std::string extracted(32, ' ');
    int64_t message_total = 0;
    int64_t extracted_total = 0;
    for (int day = 1; day <= days; ++day) {
      const auto d = static_cast<std::size_t>(day);
      messages += DayCountCell(conference.days[d].day_msgs);
      extracted += DayCountCell(conference.day_extracted[d]);
      // Totals add the counts themselves, not the printed cells, so a count too wide for its cell
      // still enters the sum.
      AddInto(message_total, conference.days[d].day_msgs);
      AddInto(extracted_total, conference.day_extracted[d]);
    }
    file.WriteLine(messages + " " + FormatNumber("##,###", message_total) + " Ts    " +
                   FormatNumber("##", conference.node_link_count));
    file.WriteLine(extracted + " " + FormatNumber("##,###", extracted_total) + " Ex");
    // Counting by 2 from 0 hits the even page size exactly; an odd kLinesPerPage would be stepped
    // over and no page would end. Header lines are not counted.
    lines = static_cast<uint16_t>(lines + 2);
    // A full page is closed at once, even by the last conference.
    if (lines == kLinesPerPage) {
      file.WriteLine("\f");
      WriteHubPageHeader(ctx, store, file);
      lines = 0;
    }
  }
  file.Close();
}

}  // namespace tallix
