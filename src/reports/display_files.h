#pragma once
// The five display files the board shows its callers: TALLIX1 echomail summary, TALLIX2 regular
// and TALLIX3 visiting node packet activity, TALLIX4 echomail and TALLIX5 pass-thru conference
// activity. Each is written either plain (.ASC) or with the board's colour codes (.BBS); the
// caller passes the name and the form. Headers and footers follow headers_footers (/N).

#include <string>
#include <string_view>

namespace tallix {

class ActivityStore;
class OutputFile;
struct CalendarDefaults;
struct RunContext;

void WriteEchomailSummary(const RunContext& ctx, const ActivityStore& store,
                          std::string_view file_name, bool colour);
void WriteRegularNodeActivity(const RunContext& ctx, const ActivityStore& store,
                              std::string_view file_name, bool colour);
void WriteVisitingNodeActivity(const RunContext& ctx, const ActivityStore& store,
                               std::string_view file_name, bool colour);
void WriteEchomailConferenceActivity(const RunContext& ctx, const ActivityStore& store,
                                     std::string_view file_name, bool colour);
void WritePassThruConferenceActivity(const RunContext& ctx, const ActivityStore& store,
                                     std::string_view file_name, bool colour);

// The three closing lines of every display file (with headers on).
void WriteDisplayFooter(OutputFile& file, bool colour);

// A session date "mm/dd/yyyy" as the period lines show it: "Mar  5, 1995". A text of another
// length reads as day 1 of the month the run started in; a month that is not 1..12 shows "???".
std::string FormatPeriodDate(const CalendarDefaults& calendar, std::string_view date_text);

}  // namespace tallix
