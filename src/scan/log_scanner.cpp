#include "scan/log_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/dates.h"
#include "common/fatal.h"
#include "common/fixed_text.h"
#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"
#include "platform/file_system.h"
#include "scan/activity_view.h"
#include "scan/log_fields.h"
#include "scan/log_lines.h"
#include "scan/received_mail_view.h"

namespace tallix {

namespace {

// The line shapes that carry counts.
constexpr std::string_view kSessionStart = "Start Time:";
constexpr std::string_view kNetmailScan = "!  Scanning NETMAIL";
constexpr std::string_view kExtracting = "#  Extracting";
constexpr std::string_view kPacket = "!  Processing:";
constexpr std::string_view kOrigin = "!  From:";
constexpr std::string_view kImported = "#  Imported";
constexpr std::string_view kConf = "#    Conf:";
constexpr std::string_view kTossRate = "%    Toss:";
constexpr std::string_view kMailFor = "mail for";
constexpr int kMailForColumn = 11;

constexpr std::string_view kLogDatePicture = "mm/dd/yyyy";
constexpr std::string_view kBlankTime = "        ";
constexpr uint16_t kLinesPerMeterMove = 300;

// What the scanner carries from line to line besides the store.
struct ScanState {
  FixedText<12> packet_name;
  FixedText<10> packet_size_text;  // the size word as written
  int32_t packet_size = 0;
  FixedText<25> from_address;
  int from_slot = 0;  // the slot credited with the packet, 0 for none
  FixedText<25> to_address;
  int64_t packet_confs = 0;
  int64_t packet_tossed = 0;
  FixedText<8> last_detail_time{"00:00:00"};  // session time of the last packet under /D
  bool extract_seen = false;
  uint16_t lines_since_meter = 0;
  DayNumber current_day = kNoDate;  // current_day_date read as a date
  // Per slot, with /D: the report holds the heading of the current day.
  std::array<bool, kNodeSlots + 1> day_headed{};
};

class LogScanner {
 public:
  LogScanner(const RunContext& ctx, ActivityStore& store, InputFile& log, ActivityView* view,
             ReceivedMailView& recvd)
      : ctx_(ctx), store_(store), log_(log), view_(view), recvd_(recvd) {
    state_.current_day = LogDate(store_.Totals().current_day_date);
  }

  void Run() {
    NextLine();
    // A line a handler stopped on without taking it is tested again from the first shape.
    while (has_line_) {
      // The first byte tells the three shapes of column 1 apart before any compare.
      const char first = line_.empty() ? '\0' : line_[0];
      if (first == 'S' && At(kSessionStart)) {
        HandleSessionStart();
        NextLine();
      } else if (first == '!' && At(kNetmailScan)) {
        HandleNetmailScan();
      } else if (first == '!' && At(kPacket)) {
        HandlePacket();
      } else if (AtMailFor()) {
        HandleMailFor();
      } else {
        NextLine();
      }
    }
    if (view_ != nullptr) view_->MeterUpdate(log_.Position());
    if (ctx_.options.received_reports) CloseRecvdDays();
    recvd_.Flush();
  }

 private:
  // Moves to the next line of the log; when none is left, has_line_ turns false.
  void NextLine() {
    const bool more = lines_.Next(line_);
    if (!more) [[unlikely]] {
      has_line_ = false;
      line_ = {};
      return;
    }
    has_line_ = true;
    if (view_ != nullptr) {
      if (state_.lines_since_meter == kLinesPerMeterMove) {
        view_->MeterUpdate(log_.Position());
        state_.lines_since_meter = 0;
      }
      ++state_.lines_since_meter;
    }
  }

  [[nodiscard]] bool At(std::string_view prefix, int column = 1) const {
    return has_line_ && HasPrefixAt(prefix, line_, column);
  }
  // Column 11 is 'm' on hardly any other line.
  [[nodiscard]] bool AtMailFor() const {
    return line_.size() > kMailForColumn - 1 && line_[kMailForColumn - 1] == 'm' &&
           At(kMailFor, kMailForColumn);
  }

  // The lines that end an extract block which has no "extracted" line.
  [[nodiscard]] bool AtOwnShape() const {
    return At(kSessionStart) || At(kNetmailScan) || At(kPacket) || AtMailFor() || At(kConf);
  }

  void Show(ActivityField field, std::string_view text) {
    if (view_ != nullptr) view_->Show(field, text);
  }
  void ShowNumber(ActivityField field, int64_t value) {
    if (view_ != nullptr) view_->ShowNumber(field, value);
  }
  void ShowPadded(ActivityField field, std::string_view text, int width) {
    if (view_ != nullptr) view_->ShowPadded(field, text, width);
  }

  // The sessions of one day carry the same date: the last text read is kept with its day.
  DayNumber LogDate(std::string_view text) {
    if (text != last_date_text_.view() || last_date_text_.empty()) {
      last_date_text_ = text;
      last_date_ = ParseDate(kLogDatePicture, last_date_text_, ctx_.calendar);
    }
    return last_date_;
  }

  // Reads no further line: the session line is taken by the caller.
  void HandleSessionStart() {
    const ActivityTotals& totals = store_.Totals();
    const std::string_view time = Columns(line_, 14, 21);
    const std::string_view date = Columns(line_, 24, 33);
    const bool first_session = totals.awaiting_first_session;
    const DayNumber day = LogDate(date);
    store_.BeginSession(time, date, day);
    if (first_session) {
      Show(ActivityField::kFirstStartDate, totals.first_start_date);
      Show(ActivityField::kFirstStartTime, totals.first_start_time);
    }
    Show(ActivityField::kLastStartDate, totals.last_start_date);
    Show(ActivityField::kLastStartTime, totals.last_start_time);
    ShowNumber(ActivityField::kSessionCount, totals.session_count);

    if (!BeginsNewDay(first_session, day)) return;
    if (ctx_.options.received_reports) CloseRecvdDay(first_session);
    state_.current_day = day;
    store_.BeginNextDay(day);
  }

  // A later calendar date begins a new day; a clock set back does not. Dates that do not read
  // as dates fall back to comparing the texts.
  [[nodiscard]] bool BeginsNewDay(bool first_session, DayNumber session) const {
    if (first_session) return true;
    const ActivityTotals& totals = store_.Totals();
    const DayNumber current = state_.current_day;
    if (current != kNoDate && session != kNoDate) return session > current;
    return totals.current_day_date.view() < totals.last_start_date.view();
  }

  // A node's report gets the totals of each day it had packets on. The first day is headed in
  // every report at once; a later day is headed just before the node's first packet of it, so
  // each packet stands under the day it was received.
  template <typename Visit>
  void ForEachRegularNode(Visit visit) {
    const int regular = std::min<int>(store_.Totals().regular_node_count, kNodeSlots);
    for (int slot = 1; slot <= regular; ++slot) {
      const NodeRecord& node = store_.Node(slot);
      if (!node.visiting && !node.address.empty()) visit(slot, node);
    }
  }

  void CloseRecvdDay(bool first_session) {
    ForEachRegularNode([&](int slot, const NodeRecord& node) {
      if (node.day_pkts > 0) {
        recvd_.WriteDayTotals(node);
        store_.CloseNodeDay(slot);
      }
      state_.day_headed[static_cast<std::size_t>(slot)] = first_session;
      if (first_session) recvd_.WriteDayHeader(store_.Totals().last_start_date, node);
    });
  }

  // The end of the log closes the last day of every report.
  void CloseRecvdDays() {
    ForEachRegularNode([&](int, const NodeRecord& node) {
      if (node.day_pkts > 0) recvd_.WriteDayTotals(node);
    });
  }

  // Packets before the log's first session belong to no day and get no heading.
  void HeadRecvdDay(int slot, const NodeRecord& node) {
    bool& headed = state_.day_headed[static_cast<std::size_t>(slot)];
    if (headed || store_.Totals().awaiting_first_session) return;
    recvd_.WriteDayHeader(store_.Totals().current_day_date, node);
    headed = true;
  }

  void HandleNetmailScan() {
    const ActivityTotals& totals = store_.Totals();
    state_.extract_seen = false;
    NextLine();
    if (At(kExtracting)) {
      NextLine();
      // The block ends at its "extracted" line, or before a line of a shape of its own.
      while (has_line_ && !state_.extract_seen) {
        if (AtOwnShape()) break;
        if (BlankWordIs<5>(line_, "extracted")) {
          store_.AddTotals({.netmail_extracted = LogNumber(FirstBytes(BlankWord<2>(line_), 8))});
          ShowNumber(ActivityField::kNetmailExtracted, totals.netmail_extracted_total);
          state_.extract_seen = true;
        }
        NextLine();
      }
    }
    while (At(kConf)) {
      const std::string_view tag = ConfTag(line_);
      const int32_t extracted = FieldNumber<49, 52>(line_);
      const int32_t forwarded = FieldNumber<63, 66>(line_);
      store_.AddTotals({.echo_extracted = extracted, .echo_forwarded = forwarded});
      store_.AddConferenceCounts(tag, {.forwarded = forwarded, .extracted = extracted});
      ShowNumber(ActivityField::kEchoExtracted, totals.echo_extracted_total);
      ShowNumber(ActivityField::kEchoForwarded, totals.echo_forwarded_total);
      NextLine();
    }
  }

  // Each optional step after the packet line takes its line only when the line has its shape.
  void HandlePacket() {
    TakePacketLine();
    TakeOrigin();
    TakeDuplicates();
    while (At(kImported)) {
      store_.AddTotals({.netmail_imported = 1});
      ShowNumber(ActivityField::kNetmailImported, store_.Totals().netmail_imported_total);
      NextLine();
    }
    while (At(kConf)) TakePacketConf();
    if (state_.from_slot != 0) store_.AddDailyTossed(state_.from_slot, state_.packet_tossed);
    if (ctx_.options.received_reports) WritePacketDetail();
    if (At(kTossRate)) TakeTossRate();
  }

  void TakePacketLine() {
    const ActivityTotals& totals = store_.Totals();
    ScanState& s = state_;
    s.packet_confs = 0;
    s.packet_tossed = 0;
    s.packet_name = WordOf<2, ' ', '!'>(line_);
    s.packet_size_text = WordOf<3, ' ', '!', '-'>(line_);
    s.packet_size = LogNumber(s.packet_size_text);
    s.from_address.Clear();
    s.from_slot = 0;
    s.to_address.Clear();
    store_.AddTotals({.pkts_rcvd = 1, .bytes_rcvd = s.packet_size});
    ShowPadded(ActivityField::kPacketName, s.packet_name, 12);
    ShowPadded(ActivityField::kPacketSize, s.packet_size_text, 12);
    ShowNumber(ActivityField::kPktsRcvd, totals.pkts_rcvd_total);
    ShowNumber(ActivityField::kBytesRcvd, totals.bytes_rcvd_total);
    NextLine();
  }

  // Notes the node credited with the packet: none without an origin line or a From word.
  void TakeOrigin() {
    if (!At(kOrigin)) return;
    ScanState& s = state_;
    const std::string_view from = WordOf<2, ' ', '!', '-'>(line_);
    s.from_address = from;
    s.to_address = WordOf<4, ' ', '!', '-'>(line_);
    if (!s.from_address.empty()) {
      s.from_slot =
          store_.AddNodeCounts(from, {.pkts_rcvd = 1, .bytes_rcvd = s.packet_size, .day_pkts = 1});
    }
    ShowPadded(ActivityField::kFromAddress, s.from_address, 25);
    ShowPadded(ActivityField::kToAddress, s.to_address, 25);
    NextLine();
  }

  void TakeDuplicates() {
    if (!has_line_ || !BlankWordIs<3>(line_, "duplicate")) return;
    store_.AddTotals({.duplicates = LogNumber(FirstBytes(BlankWord<2>(line_), 8))});
    ShowNumber(ActivityField::kDuplicates, store_.Totals().duplicates_total);
    NextLine();
  }

  void TakePacketConf() {
    const ActivityTotals& totals = store_.Totals();
    const std::string_view tag = ConfTag(line_);
    const int32_t tossed = FieldNumber<46, 51>(line_);
    const int32_t forwarded = FieldNumber<63, 68>(line_);
    store_.AddTotals({.echo_tossed = tossed, .echo_forwarded = forwarded});
    AddInto(state_.packet_confs, 1);
    AddInto(state_.packet_tossed, tossed);
    store_.AddConferenceCounts(tag, {.tossed = tossed, .forwarded = forwarded});
    ShowNumber(ActivityField::kEchoTossed, totals.echo_tossed_total);
    ShowNumber(ActivityField::kEchoForwarded, totals.echo_forwarded_total);
    NextLine();
  }

  // With /D: the packet's day amounts for its node and, for a regular node, its RECVD line.
  void WritePacketDetail() {
    const ActivityTotals& totals = store_.Totals();
    ScanState& s = state_;
    // The node credited at the origin line, or none when the table had no room for it.
    const int slot = s.from_slot;
    if (slot != 0) {
      store_.AddSlotCounts(slot, {.day_bytes = s.packet_size, .day_tossed = s.packet_tossed});
      if (!store_.Node(slot).visiting) {
        HeadRecvdDay(slot, store_.Node(slot));
        const std::string_view time_column = totals.last_start_time == s.last_detail_time.view()
                                                 ? kBlankTime
                                                 : totals.last_start_time.view();
        recvd_.WriteDetailLine(time_column, s.packet_name, s.packet_size, s.packet_confs,
                               s.packet_tossed, s.to_address, store_.Node(slot));
      }
    }
    s.last_detail_time = totals.last_start_time.view();
  }

  void TakeTossRate() {
    store_.AddTossRate(LogRate(FirstBytes(WordOf<4, ' ', '(', '/'>(line_), 8)));
    if (view_ != nullptr) {
      view_->ShowRate(ActivityField::kTossRate, store_.Totals().toss_rate_average);
    }
    NextLine();
  }

  void HandleMailFor() {
    const ActivityTotals& totals = store_.Totals();
    for (;;) {
      // Lines that start as the last plain one are told by that alone.
      const bool repeats = has_line_ && mail_for_start_.Repeats(line_);
      if (!repeats && !AtMailFor()) break;
      std::string_view address;
      int32_t bytes = 0;
      if (!(repeats || mail_for_start_.IsPlain(line_)) || !QuickMailFor(line_, address, bytes)) {
        const std::string_view address_word = BlankWord<5>(line_);
        address = FirstBytes(address_word, 25);
        bytes = LogNumber(FirstBytes(MailForBytesWord(line_, address_word), 10));
      }
      store_.AddTotals({.pkts_sent = 1, .bytes_sent = bytes});
      if (!address.empty()) {
        store_.AddNodeCounts(address, {.pkts_sent = 1, .bytes_sent = bytes});
      }
      ShowNumber(ActivityField::kPktsSent, totals.pkts_sent_total);
      ShowNumber(ActivityField::kBytesSent, totals.bytes_sent_total);
      NextLine();
    }
  }

  const RunContext& ctx_;
  ActivityStore& store_;
  InputFile& log_;
  LogLines lines_{log_};
  ActivityView* view_;
  ReceivedMailView& recvd_;
  ScanState state_;
  MailForStart mail_for_start_;
  FixedText<10> last_date_text_;  // a session's date is at most 10 columns
  DayNumber last_date_ = kNoDate;
  std::string_view line_;
  bool has_line_ = false;
};

}  // namespace

InputFile OpenLog(const RunContext& ctx, std::string_view log_name) {
  // No name at all is a missing file, never standard input.
  if (log_name.empty()) StopWithErrorBox(ctx, DosError::kFileNotFound, log_name);
  InputFile log = InputFile::Open(ctx, log_name);
  // A report, display file or month file that is the log under another name or through a link
  // would empty it.
  ctx.fs.ProtectFile(log_name);
  return log;
}

void ScanLog(const RunContext& ctx, ActivityStore& store, InputFile& log, ActivityView* view,
             ReceivedMailView& recvd) {
  LogScanner(ctx, store, log, view, recvd).Run();
}

}  // namespace tallix
