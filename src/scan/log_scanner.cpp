#include "scan/log_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/dates.h"
#include "common/fatal.h"
#include "common/fixed_text.h"
#include "common/run_context.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "scan/activity_store.h"
#include "scan/activity_view.h"
#include "scan/recvd_report.h"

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

// Columns first..last (1-based) of a line, as much of them as the line holds.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

std::string_view Cut(std::string_view text, std::size_t length) {
  return text.substr(0, std::min(text.size(), length));
}

template <char... Delimiters>
constexpr std::array<bool, 256> kDelimiterTable = [] {
  std::array<bool, 256> table{};
  ((table[static_cast<unsigned char>(Delimiters)] = true), ...);
  return table;
}();

// The first N words of `text` between the delimiter bytes `Delimiters`, counted as WordAt
// counts words (missing words are empty), found in one pass over the bytes in place: it runs
// for every packet and every "mail for" line.
template <std::size_t N, char... Delimiters>
std::array<std::string_view, N> WordsOf(std::string_view text) {
  const auto is_delimiter = [](char c) {
    return kDelimiterTable<Delimiters...>[static_cast<unsigned char>(c)];
  };
  std::array<std::string_view, N> words{};
  std::size_t i = 0;
  const std::size_t size = text.size();
  for (std::size_t n = 0; n < N; ++n) {
    while (i < size && is_delimiter(text[i])) ++i;
    if (i == size) break;
    const std::size_t start = i;
    while (i < size && !is_delimiter(text[i])) ++i;
    words[n] = text.substr(start, i - start);
  }
  return words;
}

template <std::size_t N, char... Delimiters>
std::string_view WordOf(std::string_view text) {
  return WordsOf<N, Delimiters...>(text)[N - 1];
}

template <std::size_t N>
std::string_view BlankWord(std::string_view text) {
  return WordOf<N, ' '>(text);
}

// Word 6 of a "mail for" line with blank and '(' as separators. While no '(' stands in the
// first five blank words, those are its first five words too, so the search goes on from the
// end of the 5th (`address_word`, a view into `line`).
std::string_view MailForBytesWord(std::string_view line, std::string_view address_word) {
  if (address_word.empty()) return WordOf<6, ' ', '('>(line);
  const std::size_t end = static_cast<std::size_t>(address_word.data() - line.data()) +
                          address_word.size();
  if (line.substr(0, end).find('(') != std::string_view::npos) {
    return WordOf<6, ' ', '('>(line);
  }
  return WordOf<1, ' ', '('>(line.substr(end));
}

// Whether the N-th blank word is `word`; a line without the word anywhere, nearly every line,
// is told by one search.
template <std::size_t N>
bool BlankWordIs(std::string_view line, std::string_view word) {
  return line.find(word) != std::string_view::npos && BlankWord<N>(line) == word;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number field that does not read as a clean number counts as 0. Plain digits between
// blanks, nearly every field of a log, are read in place; anything else goes through ParseLong.
int32_t LogNumber(std::string_view field) {
  std::size_t first = 0;
  std::size_t last = field.size();
  while (first < last && field[first] == ' ') ++first;
  while (last > first && field[last - 1] == ' ') --last;
  if (last > first && last - first <= 9) {
    int32_t value = 0;
    std::size_t i = first;
    for (; i < last && IsDigit(field[i]); ++i) value = value * 10 + (field[i] - '0');
    if (i == last) return value;
  }
  int32_t value = 0;
  return ParseLong(field, value) ? value : 0;
}

// An area tag: its columns with the blanks on both ends removed.
std::string_view TagOf(std::string_view columns) {
  constexpr std::string_view kEightBlanks = "        ";
  std::size_t first = 0;
  std::size_t last = columns.size();
  // Tags are short and their columns blank-filled: drop the blanks eight at a time.
  while (last - first >= kEightBlanks.size() &&
         std::memcmp(columns.data() + last - kEightBlanks.size(), kEightBlanks.data(),
                     kEightBlanks.size()) == 0) {
    last -= kEightBlanks.size();
  }
  while (last > first && columns[last - 1] == ' ') --last;
  while (first < last && columns[first] == ' ') ++first;
  return columns.substr(first, last - first);
}

// A rate that does not read counts as 0. A plain decimal of at most 15 digits is read in place:
// its digits and the power of ten are exact doubles, so one division rounds as ParseReal does.
double LogRate(std::string_view field) {
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t first = 0;
  std::size_t last = field.size();
  while (first < last && field[first] == ' ') ++first;
  while (last > first && field[last - 1] == ' ') --last;
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;  // digits after the point, -1 without a point
  bool plain = last > first && IsDigit(field[first]) && IsDigit(field[last - 1]);
  for (std::size_t i = first; plain && i < last; ++i) {
    if (IsDigit(field[i])) {
      digits = digits * 10 + static_cast<uint64_t>(field[i] - '0');
      ++count;
      if (decimals >= 0) ++decimals;
    } else if (field[i] == '.' && decimals < 0) {
      decimals = 0;
    } else {
      plain = false;
    }
  }
  if (plain && count <= 15) {
    return static_cast<double>(digits) / kPowersOfTen[decimals < 0 ? 0 : decimals];
  }
  double value = 0;
  return ParseReal(field, value) ? value : 0;
}

// Run-wide totals are signed 32-bit and keep only the low 32 bits of their sums.
void AddInto(int32_t& total, int32_t amount) {
  total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(amount));
}

void AddInto(uint16_t& counter, int32_t amount) {
  counter = static_cast<uint16_t>(counter + static_cast<uint32_t>(amount));
}

// What the scanner carries from line to line besides the store.
struct ScanState {
  FixedText<12> PacketName;
  FixedText<10> PacketSizeText;  // the size word as written
  int32_t PacketSize = 0;
  FixedText<25> FromAddress;
  FixedText<25> ToAddress;
  int32_t PacketConfs = 0;
  int32_t PacketTossed = 0;
  FixedText<8> LastDetailTime{"00:00:00"};  // session time of the last packet under /D
  bool ExtractSeen = false;
  uint16_t LinesSinceMeter = 0;
  DayNumber CurrentDay = kNoDate;  // CurrentDayDate read as a date
};

class LogScanner {
 public:
  LogScanner(RunContext& ctx, ActivityStore& store, TextReader& log, ActivityView* view,
             RecvdReports& recvd)
      : ctx_(ctx), store_(store), log_(log), view_(view), recvd_(recvd) {
    state_.CurrentDay = LogDate(store_.Totals.CurrentDayDate);
  }

  void Run() {
    NextLine();
    // A line a handler stopped on without taking it is tested again from the first shape.
    while (has_line_) {
      if (At(kSessionStart)) {
        HandleSessionStart();
        NextLine();
      } else if (At(kNetmailScan)) {
        HandleNetmailScan();
      } else if (At(kPacket)) {
        HandlePacket();
      } else if (At(kMailFor, kMailForColumn)) {
        HandleMailFor();
      } else {
        NextLine();
      }
    }
    if (view_ != nullptr) view_->MeterUpdate(log_.Position());
    recvd_.Flush();
  }

 private:
  // Moves to the next line of the log; when none is left, has_line_ turns false.
  void NextLine() {
    if (log_.AtEnd()) {
      StopOnReadError();
      has_line_ = false;
      line_ = {};
      return;
    }
    line_ = log_.ReadLine(kLogLineLength);
    StopOnReadError();
    has_line_ = true;
    if (view_ != nullptr) {
      if (state_.LinesSinceMeter == kLinesPerMeterMove) {
        view_->MeterUpdate(log_.Position());
        state_.LinesSinceMeter = 0;
      }
      ++state_.LinesSinceMeter;
    }
  }

  void StopOnReadError() {
    if (const uint16_t error = log_.Error(); error != kDosOk) {
      StopWithErrorBox(ctx_, error, ctx_.options.LogFileName);
    }
  }

  bool At(std::string_view prefix, int column = 1) const {
    return has_line_ && HasPrefixAt(prefix, line_, column);
  }

  // The lines that end an extract block which has no "extracted" line.
  bool AtOwnShape() const {
    return At(kSessionStart) || At(kNetmailScan) || At(kPacket) || At(kMailFor, kMailForColumn) ||
           At(kConf);
  }

  void Show(ActivityField field, std::string_view text) {
    if (view_ != nullptr) view_->Show(field, text);
  }
  void ShowNumber(ActivityField field, int32_t value) {
    if (view_ != nullptr) view_->Show(field, LongToText(value));
  }
  void ShowPadded(ActivityField field, std::string_view text, int width) {
    if (view_ != nullptr) view_->Show(field, PadRight(text, width));
  }

  DayNumber LogDate(std::string_view text) const {
    return ParseDate(kLogDatePicture, text, ctx_.calendar);
  }

  // Reads no further line: the session line is taken by the caller.
  void HandleSessionStart() {
    ActivityTotals& totals = store_.Totals;
    const std::string_view time = Columns(line_, 14, 21);
    const std::string_view date = Columns(line_, 24, 33);
    const bool first_session = totals.AwaitingFirstSession;
    const DayNumber day = LogDate(date);
    if (first_session) {
      totals.FirstStartTime = time;
      totals.FirstStartDate = date;
      totals.AwaitingFirstSession = false;
      store_.SetDayDate(day);
      Show(ActivityField::kFirstStartDate, totals.FirstStartDate);
      Show(ActivityField::kFirstStartTime, totals.FirstStartTime);
    }
    AddInto(totals.SessionCount, 1);
    totals.LastStartTime = time;
    totals.LastStartDate = date;
    Show(ActivityField::kLastStartDate, totals.LastStartDate);
    Show(ActivityField::kLastStartTime, totals.LastStartTime);
    ShowNumber(ActivityField::kSessionCount, totals.SessionCount);

    if (!BeginsNewDay(first_session, day)) return;
    if (ctx_.options.ReceivedReports) CloseRecvdDay(first_session);
    totals.CurrentDayDate = totals.LastStartDate.view();
    state_.CurrentDay = day;
    if (first_session) return;  // the first day keeps slot 1
    if (totals.DayIndex < kDaySlots) ++totals.DayIndex;
    // From the 32nd day on, slot 32 collects every later day too.
    if (totals.DayIndex == kDaySlots) totals.MoreThan31Days = true;
    store_.SetDayDate(day);
  }

  // A later calendar date begins a new day; a clock set back does not. Dates that do not read
  // as dates fall back to comparing the texts.
  bool BeginsNewDay(bool first_session, DayNumber session) const {
    if (first_session) return true;
    const ActivityTotals& totals = store_.Totals;
    const DayNumber current = state_.CurrentDay;
    if (current != kNoDate && session != kNoDate) return session > current;
    return totals.CurrentDayDate.view() < totals.LastStartDate.view();
  }

  // Ends the day in every regular node's RECVD report and heads the new one.
  void CloseRecvdDay(bool first_session) {
    const int regular = std::min<int>(store_.Totals.RegularNodeCount, kNodeSlots);
    for (int slot = 1; slot <= regular; ++slot) {
      NodeRecord& node = store_.Nodes[static_cast<std::size_t>(slot)];
      if (node.Visiting || node.Address.empty()) continue;
      bool heading = first_session;
      if (node.DayPkts > 0) {
        store_.NodeCursor = slot;
        recvd_.WriteDayTotals(node);
        node.DayPkts = 0;
        node.DayTossed = 0;
        node.DayBytes = 0;
        heading = true;
      }
      if (heading) recvd_.WriteDayHeader(store_.Totals.LastStartDate, node.RecvdReportName);
    }
  }

  void HandleNetmailScan() {
    ActivityTotals& totals = store_.Totals;
    state_.ExtractSeen = false;
    NextLine();
    if (At(kExtracting)) {
      NextLine();
      // The block ends at its "extracted" line, or before a line of a shape of its own.
      while (has_line_ && !state_.ExtractSeen) {
        if (AtOwnShape()) break;
        if (BlankWordIs<5>(line_, "extracted")) {
          AddInto(totals.NetmailExtractedTotal, LogNumber(Cut(BlankWord<2>(line_), 8)));
          ShowNumber(ActivityField::kNetmailExtracted, totals.NetmailExtractedTotal);
          state_.ExtractSeen = true;
        }
        NextLine();
      }
    }
    while (At(kConf)) {
      store_.CurrentAreaTag = TagOf(Columns(line_, 12, 36));
      const int32_t extracted = LogNumber(Columns(line_, 49, 52));
      const int32_t forwarded = LogNumber(Columns(line_, 63, 66));
      AddInto(totals.EchoExtractedTotal, extracted);
      AddInto(totals.EchoForwardedTotal, forwarded);
      store_.AddConferenceCounts(0, forwarded, extracted);
      ShowNumber(ActivityField::kEchoExtracted, totals.EchoExtractedTotal);
      ShowNumber(ActivityField::kEchoForwarded, totals.EchoForwardedTotal);
      NextLine();
    }
  }

  // Each optional step after the packet line takes its line only when the line has its shape.
  void HandlePacket() {
    ActivityTotals& totals = store_.Totals;
    ScanState& s = state_;
    s.PacketConfs = 0;
    s.PacketTossed = 0;
    s.PacketName = WordOf<2, ' ', '!'>(line_);
    s.PacketSizeText = WordOf<3, ' ', '!', '-'>(line_);
    s.PacketSize = LogNumber(s.PacketSizeText);
    s.FromAddress.Clear();
    s.ToAddress.Clear();
    AddInto(totals.BytesRcvdTotal, s.PacketSize);
    AddInto(totals.PktsRcvdTotal, 1);
    ShowPadded(ActivityField::kPacketName, s.PacketName, 12);
    ShowPadded(ActivityField::kPacketSize, s.PacketSizeText, 12);
    ShowNumber(ActivityField::kPktsRcvd, totals.PktsRcvdTotal);
    ShowNumber(ActivityField::kBytesRcvd, totals.BytesRcvdTotal);
    NextLine();

    // Without an origin line (or a From word) the packet credits no node.
    bool from_node = false;
    if (At(kOrigin)) {
      const auto words = WordsOf<4, ' ', '!', '-'>(line_);
      s.FromAddress = words[1];
      s.ToAddress = words[3];
      if (!s.FromAddress.empty()) {
        store_.CurrentNodeAddress = s.FromAddress.view();
        store_.AddNodeCounts(1, 0, s.PacketSize, 0, 1, 0, 0);
        from_node = true;
      }
      ShowPadded(ActivityField::kFromAddress, s.FromAddress, 25);
      ShowPadded(ActivityField::kToAddress, s.ToAddress, 25);
      NextLine();
    }
    if (has_line_ && BlankWordIs<3>(line_, "duplicate")) {
      AddInto(totals.DuplicatesTotal, LogNumber(Cut(BlankWord<2>(line_), 8)));
      ShowNumber(ActivityField::kDuplicates, totals.DuplicatesTotal);
      NextLine();
    }
    while (At(kImported)) {
      AddInto(totals.NetmailImportedTotal, 1);
      ShowNumber(ActivityField::kNetmailImported, totals.NetmailImportedTotal);
      NextLine();
    }
    while (At(kConf)) {
      store_.CurrentAreaTag = TagOf(Columns(line_, 12, 36));
      const int32_t tossed = LogNumber(Columns(line_, 46, 51));
      const int32_t forwarded = LogNumber(Columns(line_, 63, 68));
      AddInto(totals.EchoTossedTotal, tossed);
      AddInto(totals.EchoForwardedTotal, forwarded);
      AddInto(s.PacketConfs, 1);
      AddInto(s.PacketTossed, tossed);
      store_.AddConferenceCounts(tossed, forwarded, 0);
      ShowNumber(ActivityField::kEchoTossed, totals.EchoTossedTotal);
      ShowNumber(ActivityField::kEchoForwarded, totals.EchoForwardedTotal);
      NextLine();
    }
    if (ctx_.options.ReceivedReports) {
      if (from_node) {
        store_.CurrentNodeAddress = s.FromAddress.view();
        const int slot = store_.AddNodeCounts(0, 0, 0, 0, 0, s.PacketSize, s.PacketTossed);
        if (slot != 0 && !store_.Nodes[static_cast<std::size_t>(slot)].Visiting) {
          const std::string_view time_column =
              totals.LastStartTime == s.LastDetailTime.view() ? kBlankTime
                                                               : totals.LastStartTime.view();
          recvd_.WriteDetailLine(time_column, s.PacketName, s.PacketSize, s.PacketConfs,
                                 s.PacketTossed, s.ToAddress,
                                 store_.Nodes[static_cast<std::size_t>(slot)].RecvdReportName);
        }
      }
      s.LastDetailTime = totals.LastStartTime.view();
    }
    if (At(kTossRate)) {
      const double rate = LogRate(Cut(WordOf<4, ' ', '(', '/'>(line_), 8));
      // A rate of 0 is no sample.
      if (rate != 0) AddInto(totals.TossRateSamples, 1);
      totals.TossRateSum += rate;
      if (totals.TossRateSamples > 0 && totals.TossRateSum > 0) {
        totals.TossRateAverage = totals.TossRateSum / totals.TossRateSamples;
      }
      if (view_ != nullptr) {
        view_->Show(ActivityField::kTossRate,
                    PadRight(RealToText(totals.TossRateAverage, 5, 2), 6));
      }
      NextLine();
    }
  }

  void HandleMailFor() {
    ActivityTotals& totals = store_.Totals;
    while (At(kMailFor, kMailForColumn)) {
      const std::string_view address_word = BlankWord<5>(line_);
      const std::string_view address = Cut(address_word, 25);
      const int32_t bytes = LogNumber(Cut(MailForBytesWord(line_, address_word), 10));
      AddInto(totals.PktsSentTotal, 1);
      AddInto(totals.BytesSentTotal, bytes);
      if (!address.empty()) {
        store_.CurrentNodeAddress = address;
        store_.AddNodeCounts(0, 1, 0, bytes, 0, 0, 0);
      }
      ShowNumber(ActivityField::kPktsSent, totals.PktsSentTotal);
      ShowNumber(ActivityField::kBytesSent, totals.BytesSentTotal);
      NextLine();
    }
  }

  RunContext& ctx_;
  ActivityStore& store_;
  TextReader& log_;
  ActivityView* view_;
  RecvdReports& recvd_;
  ScanState state_;
  std::string_view line_;
  bool has_line_ = false;
};

}  // namespace

void ScanLog(RunContext& ctx, ActivityStore& store, TextReader& log, ActivityView* view,
             RecvdReports& recvd) {
  LogScanner(ctx, store, log, view, recvd).Run();
}

}  // namespace tallix
