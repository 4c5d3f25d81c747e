/*
 * Draws the activity screen from a fixed template and then rewrites single fields of it while the
 * log is scanned. DrawActivityScreen paints the rows, titles, starting values and empty meter, and
 * hands back an ActivityScreen bound to the console. Texts and the meter go to the screen model at
 * once, while counts and the rate wait as a value and a bit in held_back_. Settle writes the
 * waiting ones; the console calls it before each picture through a callback that lives as long as
 * the view.
 */
#include "ui/activity_screen.h"

#include <array>
#include <cmath>
#include <string>

#include "common/box_lines.h"
#include "common/paths.h"
#include "common/program_name.h"
#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "platform/cp437.h"

namespace tallix {

namespace {

// Every field is written in bright white on blue, on a monochrome display too.
constexpr uint8_t kFieldAttribute = 0x1F;

// Rows and columns count from 1, as WriteAt takes them.
struct Place {
  int row;
  int column;
};

// Where each field of the scan is written, by ActivityField.
constexpr std::array<Place, 20> kFieldPlaces = {{
    {6, 16},   // kFirstStartDate
    {7, 16},   // kFirstStartTime
    {6, 43},   // kLastStartDate
    {7, 43},   // kLastStartTime
    {19, 72},  // kSessionCount
    {11, 21},  // kPacketName
    {12, 21},  // kPacketSize
    {11, 45},  // kFromAddress
    {12, 45},  // kToAddress
    {18, 14},  // kEchoTossed
    {19, 14},  // kEchoExtracted
    {20, 14},  // kEchoForwarded
    {18, 24},  // kNetmailImported
    {19, 24},  // kNetmailExtracted
    {18, 41},  // kPktsRcvd
    {18, 48},  // kBytesRcvd
    {19, 41},  // kPktsSent
    {19, 48},  // kBytesSent
    {18, 72},  // kTossRate
    {20, 72},  // kDuplicates
}};
// This checks the length of the table, not its order: a new ActivityField needs its place at the
// same index as its enumerator.
static_assert(kFieldPlaces.size() == static_cast<std::size_t>(ActivityField::kDuplicates) + 1);

// A row between the side frames; `inside` is 78 characters.
std::string Framed(std::string_view inside) {
  return BoxLine("", cp437::kVertical, inside, cp437::kVertical);
}

// A row of the two panels: framed, in the third template attribute.
std::string PanelRow(std::string_view inside) { return "\x02" + Framed(inside); }

// Rows 1 to 24 as written at column 1. Control character 1 or 2 switches to the second or third
// template attribute and back; rows 4 to 24 run in the third.
std::array<std::string, 24> TemplateRows() {
  const std::string empty = PanelRow(std::string(78, ' '));
  std::array<std::string, 24> rows;
  // rows[i] is screen row i + 1.
  rows[0] = BoxLine("", cp437::kTopLeft, Bar(78), cp437::kTopRight);
  // The two switch characters take no cell. The visible part is 1 + 13 + 13 + 22 + 29 = 78
  // characters, which holds for a kProgramName of 13.
  rows[1] = Framed(" " + std::string(kProgramName) + std::string(13, ' ') +
                   "\x01QUAYPOST! Log Analyzer\x01" + std::string(29, ' '));
  rows[2] = BoxLine("", cp437::kBottomLeft, Bar(78), cp437::kBottomRight);
  // The panels' titles are written over their top rules.
  rows[3] = BoxLine("\x02", cp437::kTopLeftDoubleRule, DoubleBar(78), cp437::kTopRightDoubleRule);
  // The side frame is column 1, so the 13 characters up to the colon of "Start Date:" end at
  // column 14 and the field starts at 16. Moving a label means moving its entry in kFieldPlaces,
  // or the fixed column in DrawActivityScreen.
  rows[5] =
      PanelRow("  Start Date:              Reading Date:               Log Name:              ");
  rows[6] =
      PanelRow("        Time:                      Time:                   Size:              ");
  rows[10] =
      PanelRow("         Pkt Name:                   From:                                    ");
  rows[11] =
      PanelRow("             Size:                   To  :                                    ");
  rows[13] = BoxLine("\x02", cp437::kLeftTeeDoubleRule, DoubleBar(78), cp437::kRightTeeDoubleRule);
  rows[15] =
      PanelRow("  Messages  Echomail  Netmail   Mail Packets    Bytes     Miscellaneous Info  ");
  rows[16] = PanelRow("  " + Bar(8) + "  " + Bar(8) + "  " + Bar(7) + "   " + Bar(12) + "  " +
                      Bar(9) + "   " + Bar(18) + "  ");
  rows[17] =
      PanelRow("  Tossed :                      Rcvd :                    Tossed/Min:         ");
  rows[18] =
      PanelRow("  Extract:                      Sent :                    Sessions  :         ");
  rows[19] =
      PanelRow("  Forward:                      Forwd:                    Duplicates:         ");
  rows[21] =
      PanelRow("   Echomail Confs:         Pass-thru Confs:         Forward-to Nodes:         ");
  rows[23] =
      BoxLine("\x02", cp437::kBottomLeftDoubleRule, DoubleBar(78), cp437::kBottomRightDoubleRule);
  // These are screen rows, hence the - 1. With the rows set above they make up all 24; the meter
  // is later drawn over row 9.
  for (const int blank : {5, 8, 9, 10, 13, 15, 21, 23}) rows[blank - 1] = empty;
  return rows;
}

// Colour first, monochrome second.
uint8_t Pick(bool monochrome, uint8_t colour, uint8_t mono) { return monochrome ? mono : colour; }

}  // namespace

// Only the bar is drawn; the percentage stays blank until the first DrawMeter.
void MeterInit(Screen& screen, const ProgressMeter& meter) {
  screen.WriteAt(meter.row, meter.column, RepeatChar(meter.empty_char, meter.width),
                 meter.bar_attribute);
}

namespace {

void DrawMeter(Screen& screen, const ProgressMeter& meter, double ratio) {
  // The cast drops the fraction: half of 43 cells is 21.5 and fills 21.
  int filled = static_cast<int>(meter.width * ratio);
  const double percent = ratio * 100;
  // Without this the last cell would stay empty until exactly 100%: at 99% the product is 42.57,
  // which the cast makes 42.
  if (percent > 98.9) filled = meter.width;
  // Only filled cells are written, so the empty part must already be there from MeterInit, and a
  // smaller ratio does not shorten the bar.
  if (filled > 0)
    screen.WriteAt(meter.row, meter.column, RepeatChar(meter.fill_char, filled),
                   meter.bar_attribute);
  if (meter.show_percent) {
    // The number is rounded while the bar is cut, so 98.8% shows as 99% beside 42 of 43 cells.
    const auto whole = static_cast<int32_t>(std::lround(percent));
    screen.WriteAt(meter.row, meter.column + meter.width + 1, PadLeft(LongToText(whole), 3) + "%",
                   meter.percent_attribute);
  }
}

}  // namespace

void MeterUpdate(Screen& screen, const ProgressMeter& meter, int64_t position) {
  // This also keeps a zero total out of the division below.
  if (meter.total <= 0) return;
  // A log that grows while it is read can pass the size it had: the meter stops at its end.
  const double ratio =
      std::clamp(static_cast<double>(position) / static_cast<double>(meter.total), 0.0, 1.0);
  DrawMeter(screen, meter, ratio);
}

void MeterAtEnd(Screen& screen, const ProgressMeter& meter) { DrawMeter(screen, meter, 1.0); }

ActivityScreen::ActivityScreen(Console& console, const ProgressMeter& meter)
    : console_(console), screen_(console.FullScreen()), meter_(meter) {
  static_assert(kFields <= 32, "one bit a field");
  // The callback holds this object's address, so the view must stay where it was built; copying is
  // deleted for it.
  console_.SetBeforePicture([this] { Settle(); });
}

// Removes the callback, which would otherwise call Settle on a destroyed object. The console must
// therefore outlive the view.
ActivityScreen::~ActivityScreen() { console_.SetBeforePicture({}); }

void ActivityScreen::Show(ActivityField field, std::string_view text) {
  const auto index = static_cast<std::size_t>(field);
  // A count written later must not cover a newer text.
  held_back_ &= ~(uint32_t{1} << index);
  const Place place = kFieldPlaces[index];
  screen_.WriteAt(place.row, place.column, text, kFieldAttribute);
}

// Only the newest value is kept: several calls between two pictures cost one write to the screen.
void ActivityScreen::ShowNumber(ActivityField field, int64_t value) {
  const auto index = static_cast<std::size_t>(field);
  numbers_[index] = value;
  held_back_ |= uint32_t{1} << index;
}

// Writes the text, then blanks the rest of the field so that nothing of a longer earlier text
// remains. "A.PKT" at width 12 takes columns 21 to 25 and the fill covers 26 to 32. A text longer
// than the width is not cut here.
void ActivityScreen::ShowPadded(ActivityField field, std::string_view text, int width) {
  Show(field, text);
  const Place place = kFieldPlaces[static_cast<std::size_t>(field)];
  const int length = static_cast<int>(text.size());
  if (length < width) {
    screen_.Fill(place.row, place.column + length, place.row, place.column + width - 1, ' ',
                 kFieldAttribute);
  }
}

// There is one rate_ for the whole view, and Settle reads it for kTossRate alone, so that is the
// field to pass.
void ActivityScreen::ShowRate(ActivityField field, double rate) {
  rate_ = rate;
  held_back_ |= uint32_t{1} << static_cast<std::size_t>(field);
}

void ActivityScreen::Settle() {
  // The loop ends when the last waiting bit is cleared. It needs no bound on the index because
  // bits are set only for valid fields.
  for (std::size_t index = 0; held_back_ != 0; ++index) {
    const uint32_t bit = uint32_t{1} << index;
    if ((held_back_ & bit) == 0) continue;
    held_back_ &= ~bit;
    const Place place = kFieldPlaces[index];
    // The rate is padded to six characters so that 99.50 also clears the last digit of an earlier
    // 184.40.
    const std::string text = index == static_cast<std::size_t>(ActivityField::kTossRate)
                                 ? PadRight(RealToText(rate_, 5, 2), 6)
                                 : LongToText(numbers_[index]);
    screen_.WriteAt(place.row, place.column, text, kFieldAttribute);
  }
}

void ActivityScreen::MeterUpdate(int64_t position) {
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  tallix::MeterUpdate(screen_, meter_, position);
}

// The last counts and the full bar go into the screen model first, so that the one Flush shows
// them together.
void ActivityScreen::LogEnded() {
  Settle();
  MeterAtEnd(screen_, meter_);
  // The full bar is shown before the report window covers it.
  console_.Flush();
}

std::unique_ptr<ActivityScreen> DrawActivityScreen(const RunContext& ctx,
                                                   const ActivityStore& store) {
  Console& console = ctx.console;
  // Saving comes before the quiet test, so it happens in both modes, and before Clear, which wipes
  // the screen model.
  console.SaveOperatorScreen();
  console.HideCursor();
  if (ctx.options.quiet_mode) return nullptr;

  const bool mono = console.Monochrome();
  Screen& screen = console.FullScreen();
  screen.Clear();
  const TemplateAttributes attributes = {Pick(mono, 0x31, 0x70), Pick(mono, 0x3F, 0x70),
                                         Pick(mono, 0x1A, 0x07)};
  const std::array<std::string, 24> rows = TemplateRows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    screen.WriteTemplate(static_cast<int>(row) + 1, 1, rows[row], attributes);
  }
  const uint8_t title = Pick(mono, 0x2F, 0x70);
  // Titles go on after the template rows, which would otherwise overwrite them.
  screen.WriteAt(4, 31, " Current Activity ", title);
  screen.WriteAt(14, 32, " Summary Totals ", title);

  screen.WriteAt(6, 67, FileNamePart(ctx.options.log_file_name), kFieldAttribute);
  screen.WriteAt(7, 67, std::to_string(ctx.options.log_size), kFieldAttribute);
  // Row 20 at columns 24, 41 and 48 has no entry in kFieldPlaces, so the view's field calls leave
  // those three zeros standing.
  for (const int row : {18, 19, 20}) {
    for (const int column : {14, 24, 41, 48, 72}) screen.WriteAt(row, column, "0", kFieldAttribute);
  }
  const ActivityTotals& totals = store.Totals();
  // These three counts belong to no ActivityField and are written only here, so the store must
  // hold its final numbers before this call.
  screen.WriteAt(22, 21, LongToText(totals.echo_conf_count), kFieldAttribute);
  screen.WriteAt(22, 46, LongToText(totals.pass_thru_conf_count), kFieldAttribute);
  screen.WriteAt(22, 72, LongToText(totals.regular_node_count), kFieldAttribute);

  const uint8_t meter_attribute = Pick(mono, 0x1F, 0x07);
  // The bar covers columns 16 to 58, and the percentage starts at 60 after one blank.
  const ProgressMeter meter{.row = 9,
                            .column = 16,
                            .width = 43,
                            .total = ctx.options.log_size,
                            .show_percent = true,
                            .empty_char = cp437::kLightShade,
                            .fill_char = cp437::kFullBlock,
                            .bar_attribute = meter_attribute,
                            .percent_attribute = meter_attribute};
  MeterInit(screen, meter);
  return std::make_unique<ActivityScreen>(console, meter);
}

}  // namespace tallix
