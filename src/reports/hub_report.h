#pragma once
// DTL-HUB.RPT (/H): one block of two lines per conference with its messages and extractions per
// day slot, the row totals and the number of linked nodes; a page of 25 conferences under a
// repeated page header.

#include <cstdint>
#include <string>

namespace tallix {

class ActivityStore;
class Clock;
class OutputFile;
struct ConferenceRecord;
struct RunContext;

// Writes the whole file; a file that cannot be created or closed stops the run with the error box.
void WriteHubReport(const RunContext& ctx, const ActivityStore& store);

// The seven header lines of a page, as wide as the day slots of the report.
void WriteHubPageHeader(const RunContext& ctx, const ActivityStore& store, OutputFile& file);

// Pieces the hub report shares with the per-node report of mail sent.

// The title box and the two empty lines under it: rules of `width` dashes between the corners,
// and `title` centred between the program name and the date.
void WriteDayReportTitle(Clock& clock, OutputFile& file, std::string_view title, int width);

// The day slots a detail report shows: day_index, at most 31.
int DetailReportDays(const ActivityStore& store);

// The day of the month of day slot `day` as two characters, taken from the conference's day
// dates; two blanks when there is no conference to take them from.
std::string DayOfMonth(const ConferenceRecord* conference, int day);

// The column heading of the day slots from "  Num  Echomail Area Name" on, and its rule; each
// day is " dd  " over "──── ".
struct DayColumnHeading {
  std::string heading;
  std::string rule;
};
DayColumnHeading DayColumns(const ConferenceRecord* dates, int days);

// A 5-character day cell: the count in "####" and a blank, or "   - " for none.
std::string DayCountCell(int64_t count);

// "  " + number right-aligned in 3 + "  " + tag left-aligned in 25: the first 32 columns.
std::string ConferenceColumns(const ConferenceRecord& conference);

}  // namespace tallix
