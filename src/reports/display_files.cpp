/*
 * Turns the counters, node table and conference list of an activity store into text reports, in a
 * plain or a coloured form picked by one flag. Each public writer creates its file, adds the title
 * box and paragraph if headers are on, then the period lines, the body and, under the same option,
 * the footer before closing. The two node reports share one body writer and the two conference
 * reports another, steered by constant layout records, while the summary has its own. Columns are
 * held together by hand-counted blanks and number pictures, so headings, rules, rows and totals
 * have to change together. Nothing is kept between calls.
 */
#include "reports/display_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "common/box_lines.h"
#include "common/dates.h"
#include "common/output_file.h"
#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "platform/cp437.h"

namespace tallix {
namespace {

// The board's colour codes: "@" background and foreground digit "@".
constexpr std::string_view kClearScreen = "@CLS@";
// Closes the coloured footer. The plain footer has an empty line in this place, so both forms are
// equally long.
constexpr std::string_view kPause = "@PAUSE@";
constexpr std::string_view kFrame = "@31@";      // blue on cyan
constexpr std::string_view kTitle = "@3F@";      // bright white on cyan
constexpr std::string_view kParagraph = "@0A@";  // light green
constexpr std::string_view kLabel = "@0E@";      // yellow
constexpr std::string_view kValue = "@0F@";      // bright white
constexpr std::string_view kRule = "@0B@";       // light cyan

std::string Blanks(int count) { return RepeatChar(' ', count); }

// A code of the colour form; nothing in the plain form.
std::string Code(bool colour, std::string_view code) {
  // Giving back an empty string lets a line be written as one expression for both forms, with the
  // same blanks and pictures, instead of branching at each code.
  return colour ? std::string(code) : std::string();
}

// A label in yellow with the value after it in bright white; the plain form has the label alone.
std::string Label(bool colour, std::string_view text) {
  // The value colour stays on after the label, so the caller can append a number or date directly.
  // It lasts until the next code, which may come lines later.
  std::string out = Code(colour, kLabel);
  out += text;
  out += Code(colour, kValue);
  return out;
}

// The title field of line 2 of the title box: blanks, title, blanks (45 characters).
struct TitleField {
  // The blanks and the title must add up to the 45 characters, as in 9 + 28 + 8 for "Regular Mail
  // Packet Activity". Colour codes are not counted.
  int blanks_before;
  std::string_view title;
  int blanks_after;
};

// What a file shows above its body when headers are on.
struct DisplayHeader {
  TitleField title;
  // The spans only view the lines, so they must point at arrays that outlive the header, as the
  // constant arrays at namespace scope do.
  std::span<const std::string_view> paragraph;         // plain form
  std::span<const std::string_view> colour_paragraph;  // colour form
};

// The column of the colons in the two period lines.
struct PeriodIndent {
  int first;
  int thru;
};
// The two indents differ by 12 because "Reporting Period:" is 17 characters and "thru:" is 5. Here
// 13 + 17 and 25 + 5 both end at column 30; in the table files 15 + 17 and 27 + 5 end at 32.
constexpr PeriodIndent kSummaryPeriod{13, 25};
constexpr PeriodIndent kTablePeriod{15, 27};

void WriteTitleBox(OutputFile& file, const RunContext& ctx, const TitleField& field, bool colour) {
  const std::string frame = Code(colour, kFrame);
  // The title's own colour is set inside the field text and the frame colour is restored right
  // after it, so the trailing blanks and the date are shown in the frame's colours again.
  const TitleBox box =
      MakeTitleBox(ctx.clock, " ", 74,
                   Blanks(field.blanks_before) + Code(colour, kTitle) + std::string(field.title) +
                       frame + Blanks(field.blanks_after));
  // The coloured box is written piece by piece because each line needs a code after its right
  // edge. The clear-screen code must come first, or it would wipe what was already drawn.
  if (colour) {
    file.WriteLine(std::string(kClearScreen) + frame + box.top + " " + frame);
    file.WriteLine(box.title + " " + frame);
    // This line ends in the paragraph colour, which is why the paragraph lines carry no code of
    // their own.
    file.WriteLine(box.bottom + " " + std::string(kParagraph));
  } else {
    box.WriteTo(file);
  }
}

// Title box, empty line, paragraph, empty line.
void WriteHeader(OutputFile& file, const RunContext& ctx, const DisplayHeader& header,
                 bool colour) {
  // The header takes seven lines with a two-line paragraph and eight with the three-line one:
  // three for the box, the text, and an empty line on either side of it.
  WriteTitleBox(file, ctx, header.title, colour);
  file.WriteLine("");
  for (std::string_view line : colour ? header.colour_paragraph : header.paragraph) {
    file.WriteLine(line);
  }
  file.WriteLine("");
}

// The first and the latest session, then an empty line.
void WritePeriodLines(OutputFile& file, const CalendarDefaults& calendar,
                      const ActivityTotals& totals, PeriodIndent indent, bool colour) {
  // The label " at " switches to yellow and back, so date and time both come out in the value
  // colour. The times are stored text and go through masking; an empty time leaves the line ending
  // right after " at ".
  file.WriteLine(Blanks(indent.first) + Label(colour, "Reporting Period:  ") +
                 FormatPeriodDate(calendar, totals.first_start_date) + Label(colour, " at ") +
                 MaskControlBytes(totals.first_start_time));
  file.WriteLine(Blanks(indent.thru) + Label(colour, "thru:  ") +
                 FormatPeriodDate(calendar, totals.last_start_date) + Label(colour, " at ") +
                 MaskControlBytes(totals.last_start_time));
  file.WriteLine("");
}

// Creating clears the window first, so the box stands alone when the file cannot be made.
OutputFile CreateDisplayFile(const RunContext& ctx, std::string_view file_name) {
  return OutputFile::Create(ctx, file_name, /*clear_first=*/true);
}

// The footer has to be written before the file is closed. It hangs on the same option as the
// header, so a file has both or neither.
void FinishDisplayFile(const RunContext& ctx, OutputFile& file, bool colour) {
  if (ctx.options.headers_footers) WriteDisplayFooter(file, colour);
  file.Close();
}

// ---- TALLIX2 and TALLIX3: node packet activity ----

constexpr std::string_view kRegularParagraph[] = {
    "   The following is a list of systems that send/receive both Netmail and",
    "   Echomail with @BBS@ on a regular basis.",
};
constexpr std::string_view kVisitingParagraph[] = {
    "   The following is a list of systems that have sent Netmail and/or",
    "   Echomail to @BBS@ excluding normal downlinks.",
};
// The colour form of TALLIX3 words its second line differently.
constexpr std::string_view kVisitingColourParagraph[] = {
    "   The following is a list of systems that have sent Netmail and/or",
    "   Echomail with @BBS@ excluding the downlinks.",
};

struct NodeFile {
  DisplayHeader header;
  // Compared directly with NodeRecord::visiting: 0 selects the regular nodes and 1 the visiting
  // ones.
  uint8_t visiting;  // the kind of node listed
};

constexpr NodeFile kRegularNodeFile{
    {{9, "Regular Mail Packet Activity", 8}, kRegularParagraph, kRegularParagraph}, 0};
constexpr NodeFile kVisitingNodeFile{
    {{6, "Visiting Node Mail Packet Activity", 5}, kVisitingParagraph, kVisitingColourParagraph},
    1};

// A zone-0 address is shown without its zone; anything else as stored.
std::string ShownAddress(std::string_view address) {
  constexpr std::string_view kZoneMark = ":";
  // The zone is compared as text, so "0:250/1" becomes "250/1", while "00:1/2" and "10:1/2" stay
  // whole. An address without a colon is its own first word and also stays as it is.
  if (WordAt(1, address, kZoneMark) == "0") return std::string(WordAt(2, address, kZoneMark));
  return std::string(address);
}

// Writes either node file: one pass over the slots prints the matching rows and sums them, and the
// totals block then prints those sums. The layout decides the title, the paragraph and the kind of
// node.
void WriteNodeActivity(const RunContext& ctx, const ActivityStore& store,
                       std::string_view file_name, bool colour, const NodeFile& layout) {
  const bool c = colour;
  OutputFile file = CreateDisplayFile(ctx, file_name);
  if (ctx.options.headers_footers) WriteHeader(file, ctx, layout.header, c);
  WritePeriodLines(file, ctx.calendar, store.Totals(), kTablePeriod, c);

  // The column heading and its rule.
  file.WriteLine("   " + Code(c, kLabel) +
                 "Node Address            Pkts Sent  Bytes Sent   Pkts Rcvd  Bytes Rcvd");
  file.WriteLine(Blanks(3) + Code(c, kRule) + Bar(22) + Blanks(2) + Bar(9) + Blanks(2) + Bar(11) +
                 Blanks(2) + Bar(9) + Blanks(2) + Bar(11) + Code(c, kValue));

  // One row per node of the file's kind, in table order; exclusion does not hide a node.
  int64_t rows = 0, pkts_sent = 0, bytes_sent = 0, pkts_rcvd = 0, bytes_rcvd = 0;
  // Clamping in 64 bits before the cast keeps the count from wrapping in int, and holds the loop
  // within slots 1 to kNodeSlots even if the stored count is negative or too large.
  const int last_slot =
      static_cast<int>(std::clamp<int64_t>(store.Totals().node_count, 0, kNodeSlots));
  for (int slot = 1; slot <= last_slot; ++slot) {
    const NodeRecord& node = store.Node(slot);
    // Slots are numbered from 1. One without an address holds no node to show, and a node of the
    // other kind belongs in the other file; neither adds to the totals.
    if (node.address.empty() || node.visiting != layout.visiting) continue;
    // A visiting node's address is the log's text; a regular one the area list's.
    const std::string address = node.visiting != 0 ? MaskControlBytes(ShownAddress(node.address))
                                                   : ShownAddress(node.address);
    // The row ends under its rule: 3 + 25 + 1 + 7 + 2 + 11 + 4 + 7 + 2 + 11 gives 73 columns, as
    // do the rule's bars and gaps. The packet columns are right-aligned under bars two places
    // wider than their pictures.
    file.WriteLine(Blanks(3) + PadRight(address, 25) + Blanks(1) +
                   FormatNumber("###,###", node.pkts_sent) + Blanks(2) +
                   FormatNumber("###,###,###", node.bytes_sent) + Blanks(4) +
                   FormatNumber("###,###", node.pkts_rcvd) + Blanks(2) +
                   FormatNumber("###,###,###", node.bytes_rcvd));
    rows += 1;
    // The sums are built from the rows just printed, so they cover this kind of node alone and use
    // the real values even where a row's picture was too narrow to show them.
    AddInto(pkts_sent, node.pkts_sent);
    AddInto(bytes_sent, node.bytes_sent);
    AddInto(pkts_rcvd, node.pkts_rcvd);
    AddInto(bytes_rcvd, node.bytes_rcvd);
  }

  // The totals block under the table.
  file.WriteLine("");
  file.WriteLine("");
  file.WriteLine(Blanks(24) + Code(c, kRule) + "S U M M A R Y   T O T A L S");
  file.WriteLine("");
  file.WriteLine("    " + Code(c, kLabel) +
                 "Node Addresses  Pkts Sent    Bytes Sent   Pkts Rcvd  Bytes Received");
  file.WriteLine(Blanks(4) + Code(c, kRule) + Bar(14) + Blanks(2) + Bar(9) + Blanks(2) + Bar(13) +
                 Blanks(2) + Bar(9) + Blanks(2) + Bar(14) + Code(c, kValue));
  // The pictures are wider than those of the rows because sums outgrow single values. Each number
  // still ends below the end of its bar, the last one at column 71.
  file.WriteLine(
      Blanks(9) + FormatNumber("###", rows) + Blanks(8) + FormatNumber("#,###,###", pkts_sent) +
      Blanks(2) + FormatNumber("#,###,###,###", bytes_sent) + Blanks(2) +
      FormatNumber("#,###,###", pkts_rcvd) + Blanks(3) + FormatNumber("#,###,###,###", bytes_rcvd));
  file.WriteLine("");

  FinishDisplayFile(ctx, file, c);
}

// ---- TALLIX4 and TALLIX5: conference activity ----

constexpr std::string_view kEchomailParagraph[] = {
    "   The following is a list of active conferences and their associated",
    "   activity on @BBS@ for the indicated dates.",
};
// This paragraph has three lines where the others have two, so everything below it in the file
// sits one line lower.
constexpr std::string_view kPassThruParagraph[] = {
    "   The following is a list of conferences that \"pass-thru\" the system and",
    "   are not available for reading/viewing on this system.  Instead these",
    "   conferences are passed onto other nodes that carry it on their systems.",
};

// Blanks around the row count of the totals line.
struct CountPlace {
  // The two values add up to 25 in each layout, so the sums after the count keep their columns and
  // only the count itself moves by one.
  int before;
  int after;
};

struct ConferenceFile {
  DisplayHeader header;
  // The headings are stored whole for each form because the colour code stands after the leading
  // blanks, and their number differs between the two conference files.
  std::string_view heading;         // plain form
  std::string_view colour_heading;  // colour form
  // Written only in the coloured form, after the rule. One layout has a blank before the code, so
  // the string cannot be replaced by kValue.
  std::string_view colour_rule_end;
  CountPlace count;         // plain form
  CountPlace colour_count;  // colour form
  bool pass_thru;           // lists the "P" areas instead of the board's own
};

constexpr ConferenceFile kEchomailConferenceFile{
    {{9, "Echomail Conference Activity", 8}, kEchomailParagraph, kEchomailParagraph},
    "   TV Conf   Echomail Area Name         Tossed   Extract  Forward  Nodes",
    "   @0E@TV Conf   Echomail Area Name         Tossed   Extract  Forward  Nodes",
    " @0F@",
    {20, 5},
    {21, 4},
    false,
};

constexpr ConferenceFile kPassThruConferenceFile{
    {{8, "Pass-Thru Conference Activity", 8}, kPassThruParagraph, kPassThruParagraph},
    "     Type    Echomail Area Name         Tossed   Extract  Forward  Nodes",
    "     @0E@Type    Echomail Area Name         Tossed   Extract  Forward  Nodes",
    "@0F@",
    {21, 4},
    {20, 5},
    true,
};

// Exclusion is tested first and hides an area of either kind, unlike the node tables, which still
// list excluded nodes. The tag is required only for the board's own areas.
bool IsListed(const ConferenceRecord& conference, bool pass_thru) {
  if (conference.excluded != 0) return false;
  const bool is_pass_thru = conference.PassThru();
  if (pass_thru) return is_pass_thru;
  return !conference.area_tag.empty() && !is_pass_thru;
}

// Writes either conference file in the same steps as the node files: header, period, table,
// totals, footer. Which areas appear is left to IsListed, and the layout supplies the texts and
// the place of the count.
void WriteConferenceActivity(const RunContext& ctx, const ActivityStore& store,
                             std::string_view file_name, bool colour,
                             const ConferenceFile& layout) {
  const bool c = colour;
  OutputFile file = CreateDisplayFile(ctx, file_name);
  if (ctx.options.headers_footers) WriteHeader(file, ctx, layout.header, c);
  WritePeriodLines(file, ctx.calendar, store.Totals(), kTablePeriod, c);

  // Column heading and rule.
  file.WriteLine(c ? layout.colour_heading : layout.heading);
  file.WriteLine(Blanks(3) + Code(c, kRule) + Bar(8) + Blanks(2) + Bar(25) + Blanks(2) + Bar(7) +
                 Blanks(2) + Bar(7) + Blanks(2) + Bar(7) + Blanks(2) + Bar(5) +
                 Code(c, layout.colour_rule_end));

  // One row per listed conference, in report order.
  int64_t rows = 0, tossed = 0, extracted = 0, forwarded = 0;
  for (const ConferenceRecord& conference : store.Conferences()) {
    if (!IsListed(conference, layout.pass_thru)) continue;
    // The conference number is text, a number or the "P" of a pass-thru area, and is right-aligned
    // in four places: "12" becomes "  12". The area name starts after 4 + 4 + 5 = 13 columns,
    // level with its heading and its bar.
    file.WriteLine(Blanks(4) + PadLeft(conference.conf_number, 4) + Blanks(5) +
                   PadRight(conference.area_tag, 25) + Blanks(2) +
                   FormatNumber("##,###", conference.tossed) + Blanks(3) +
                   FormatNumber("##,###", conference.extracted) + Blanks(3) +
                   FormatNumber("##,###", conference.forwarded) + Blanks(4) +
                   FormatNumber("###", conference.node_link_count));
    rows += 1;
    // Only listed conferences reach this point, so the sums leave out excluded areas and those of
    // the other file.
    AddInto(tossed, conference.tossed);
    AddInto(extracted, conference.extracted);
    AddInto(forwarded, conference.forwarded);
  }

  // The totals block under the table.
  const CountPlace count = c ? layout.colour_count : layout.count;
  file.WriteLine("");
  file.WriteLine("");
  file.WriteLine(Blanks(24) + Code(c, kRule) + "S U M M A R Y   T O T A L S");
  file.WriteLine("");
  file.WriteLine(Blanks(17) + Code(c, kLabel) + "Conferences   Tossed   Extract   Forward");
  file.WriteLine(Blanks(17) + Code(c, kRule) + Bar(11) + Blanks(2) + Bar(8) + Blanks(2) + Bar(8) +
                 Blanks(2) + Bar(8) + Code(c, kValue));
  // The tossed sum starts after 30 columns in both forms: 20 + 5 + 5 or 21 + 5 + 4.
  file.WriteLine(Blanks(count.before) + FormatNumber("#,###", rows) + Blanks(count.after) +
                 FormatNumber("###,###", tossed) + Blanks(3) + FormatNumber("###,###", extracted) +
                 Blanks(3) + FormatNumber("###,###", forwarded));
  file.WriteLine("");

  FinishDisplayFile(ctx, file, c);
}

// ---- TALLIX1: echomail summary ----

constexpr std::string_view kSummaryParagraph[] = {
    "   The following is a breakdown of all the Echo and Netmail that has been",
    "   processed by @BBS@.",
};
constexpr DisplayHeader kSummaryHeader{
    {10, "Echomail Summary Information", 7}, kSummaryParagraph, kSummaryParagraph};

}  // namespace

std::string FormatPeriodDate(const CalendarDefaults& calendar, std::string_view date_text) {
  // The calendar supplies the parts when the text cannot be taken as a date, which is how a store
  // without sessions still gets a period line.
  const DateParts parts = ParseDateParts("mm/dd/yyyy", date_text, calendar);
  // The first three letters of the month's name; a damaged log date may give any month.
  const std::string_view month = MonthName(parts.month);
  std::string out(month.empty() ? "???" : month.substr(0, 3));
  out += ' ';
  // A one-digit day gets a leading blank, so "03/05/1995" gives "Mar  5, 1995", as wide as a date
  // with a two-digit day.
  out += PadLeftWith(LongToText(parts.day), ' ', 2);
  out += ", ";
  out += LongToText(parts.year);
  return out;
}

void WriteDisplayFooter(OutputFile& file, bool colour) {
  // Both forms share this bottom edge; only the coloured one appends a code to it. Its 74 bars
  // match the line above, where 13 bars, 47 characters of text and 14 bars also make 74.
  const std::string bottom =
      BoxLine(" ", cp437::kBottomLeftDoubleRule, DoubleBar(74), cp437::kBottomRightDoubleRule);
  if (colour) {
    file.WriteLine(
        BoxLine(" @0B@", cp437::kTopLeft,
                Bar(13) + "@31@ For additional information, select [C]ontinue @0B@" + Bar(14),
                cp437::kTopRight));
    // The yellow set here applies to the pause line that follows.
    file.WriteLine(bottom + "@0E@");
    file.WriteLine(kPause);
  } else {
    file.WriteLine(BoxLine(" ", cp437::kTopLeft,
                           Bar(13) + " For additional information, select [C]ontinue " + Bar(14),
                           cp437::kTopRight));
    file.WriteLine(bottom);
    file.WriteLine("");
  }
}

void WriteEchomailSummary(const RunContext& ctx, const ActivityStore& store,
                          std::string_view file_name, bool colour) {
  const bool c = colour;
  // The summary prints the store's own totals and recounts nothing, whereas the tables of the
  // other files add up their rows.
  const ActivityTotals& t = store.Totals();
  OutputFile file = CreateDisplayFile(ctx, file_name);
  if (ctx.options.headers_footers) WriteHeader(file, ctx, kSummaryHeader, c);
  WritePeriodLines(file, ctx.calendar, t, kSummaryPeriod, c);

  // 11 to 13. Line 13 of the colour form has one blank more and a 3-place picture.
  file.WriteLine(Blanks(9) + Label(c, "Echomail Conferences: ") +
                 FormatNumber("#,###", t.echo_conf_count) + Blanks(5) +
                 Label(c, "Total Mail Sessions: ") + FormatNumber("##,###", t.session_count));
  file.WriteLine(Blanks(9) + Label(c, "PassThru Conferences: ") +
                 FormatNumber("#,###", t.pass_thru_conf_count) + Blanks(5) +
                 Label(c, "Duplicates Deleted : ") + FormatNumber("##,###", t.duplicates_total));
  // The two forms split the same 27 columns differently: 24 of label and 3 of number in colour, 23
  // and 4 in plain. The number ends in the same column as the counts above it.
  file.WriteLine(Blanks(9) +
                 (c ? "@0E@Forward-To Addresses:   @0F@" + FormatNumber("###", t.regular_node_count)
                    : "Forward-To Addresses:  " + FormatNumber("####", t.regular_node_count)) +
                 Blanks(5) + Label(c, "Tossing Speed/Min  : ") +
                 RealToText(t.toss_rate_average, 6, 2));
  file.WriteLine("");

  // The column heading and its rule.
  file.WriteLine("   " + Code(c, kLabel) +
                 "Echomail Messages    Netmail Messages     Mail Packets   Bytes Processed");
  file.WriteLine(Blanks(3) + Code(c, kRule) + Bar(17) + Blanks(4) + Bar(17) + Blanks(4) + Bar(12) +
                 Blanks(3) + Bar(15));

  // 17 to 20. Netmail forwarded and the packets and bytes after it have no counters.
  file.WriteLine(Blanks(3) + Label(c, "Tossed :") + FormatNumber("#,###,###", t.echo_tossed_total) +
                 Blanks(4) + Label(c, "Tossed :") +
                 FormatNumber("#,###,###", t.netmail_imported_total) + Blanks(4) +
                 Label(c, "Recv: ") + FormatNumber("##,###", t.pkts_rcvd_total) + Blanks(3) +
                 FormatNumber("#,###,###,###", t.bytes_rcvd_total));
  // The two message columns do not run in step: the echomail forwards stand beside the netmail
  // extracts here, and the next line has them the other way round.
  file.WriteLine(Blanks(3) + Label(c, "Forward:") +
                 FormatNumber("#,###,###", t.echo_forwarded_total) + Blanks(4) +
                 Label(c, "Extract:") + FormatNumber("#,###,###", t.netmail_extracted_total) +
                 Blanks(4) + Label(c, "Sent: ") + FormatNumber("##,###", t.pkts_sent_total) +
                 Blanks(3) + FormatNumber("#,###,###,###", t.bytes_sent_total));
  // The fixed zeros imitate the pictures above them: the first is 9 wide like "#,###,###", and the
  // next is 7 wide because "Fwd :" is one shorter than "Recv: ".
  file.WriteLine(Blanks(3) + Label(c, "Extract:") +
                 FormatNumber("#,###,###", t.echo_extracted_total) + Blanks(4) +
                 Label(c, "Forward:") + "        0" + Blanks(4) + Label(c, "Fwd :") +
                 "      0               0");
  file.WriteLine("");

  FinishDisplayFile(ctx, file, c);
}

void WriteRegularNodeActivity(const RunContext& ctx, const ActivityStore& store,
                              std::string_view file_name, bool colour) {
  WriteNodeActivity(ctx, store, file_name, colour, kRegularNodeFile);
}

void WriteVisitingNodeActivity(const RunContext& ctx, const ActivityStore& store,
                               std::string_view file_name, bool colour) {
  WriteNodeActivity(ctx, store, file_name, colour, kVisitingNodeFile);
}

void WriteEchomailConferenceActivity(const RunContext& ctx, const ActivityStore& store,
                                     std::string_view file_name, bool colour) {
  WriteConferenceActivity(ctx, store, file_name, colour, kEchomailConferenceFile);
}

void WritePassThruConferenceActivity(const RunContext& ctx, const ActivityStore& store,
                                     std::string_view file_name, bool colour) {
  WriteConferenceActivity(ctx, store, file_name, colour, kPassThruConferenceFile);
}

}  // namespace tallix
