#include "scan/log_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/dates.h"
#include "common/fatal.h"
#include "common/fixed_text.h"
#include "common/run_context.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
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

// A number field that does not read as a clean number counts as 0.
int32_t LogNumber(std::string_view field) {
  int32_t value = 0;
  return ParseLong(field, value) ? value : 0;
}

// A rate that does not read counts as 0.
double LogRate(std::string_view field) {
  double value = 0;
  return ParseReal(field, value) ? value : 0;
}

// ---- Lines read eight or sixteen bytes at a time --------------------------------------------
//
// "mail for" and "#    Conf:" lines are most of a log. Their words and number fields are found
// from bit masks over eight or sixteen bytes at once instead of a branch per byte, so the time
// per line does not depend on how long the address, the tag or the number is. Whatever does not
// have the plain form (a sign, a '(' inside a word, a very long word) takes the general way
// above. Only bytes of the line are read.

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

constexpr uint64_t Repeated(char c) { return kOnes * static_cast<uint8_t>(c); }

// The bytes in line order from the low end, whatever the host's byte order.
uint64_t LoadWord(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The bytes of a line shorter than a word, `filler` after them.
[[gnu::noinline]] uint64_t BytesOfShortLine(std::string_view line, std::size_t at, char filler) {
  uint64_t word = Repeated(filler);
  for (std::size_t i = 0; at + i < line.size() && i < 8; ++i) {
    word &= ~(uint64_t{0xFF} << (8 * i));
    word |= uint64_t{static_cast<uint8_t>(line[at + i])} << (8 * i);
  }
  return word;
}

// The 8 bytes of `line` from `at` on; places past the end of the line hold `filler`. Only bytes
// of the line are read.
[[gnu::always_inline]] inline uint64_t BytesFrom(std::string_view line, std::size_t at,
                                                 char filler) {
  const std::size_t size = line.size();
  if (at + 8 <= size) [[likely]] return LoadWord(line.data() + at);
  if (size < 8) return BytesOfShortLine(line, at, filler);
  if (at >= size) return Repeated(filler);
  // The line's last eight bytes, moved down.
  const std::size_t shift = 8 * (at + 8 - size);
  return (LoadWord(line.data() + size - 8) >> shift) | (Repeated(filler) << (64 - shift));
}

// The high bit of every byte of `word` that is `c`, and no other bit.
uint64_t BytesThatAre(uint64_t word, char c) {
  const uint64_t x = word ^ Repeated(c);
  return ~(((x & ~kHighBits) + ~kHighBits) | x | ~kHighBits);
}

// The high bits of the eight bytes gathered into bits 0..7, byte 0 in bit 0.
uint32_t ByteBits(uint64_t high_bits) {
  return static_cast<uint32_t>(((high_bits >> 7) * 0x0102040810204080u) >> 56);
}

// The 16 bytes of `line` from `at` on; places past the end of the line hold blanks.
[[gnu::noinline]] Bytes16 Bytes16AtEndOf(std::string_view line, std::size_t at) {
  uint64_t words[2] = {BytesFrom(line, at, ' '), BytesFrom(line, at + 8, ' ')};
  if constexpr (std::endian::native == std::endian::big) {
    words[0] = __builtin_bswap64(words[0]);
    words[1] = __builtin_bswap64(words[1]);
  }
  Bytes16 v;
  std::memcpy(&v, words, sizeof v);
  return v;
}

[[gnu::always_inline]] inline Bytes16 Bytes16From(std::string_view line, std::size_t at) {
  if (at + 16 <= line.size()) [[likely]] return Load16(line.data() + at);
  return Bytes16AtEndOf(line, at);
}

// Bit i set when byte at + i of the line is one of `Bytes`, or lies past the line's end. Near
// the end of a line the sixteen bytes that end with it are read and their bits moved down.
template <char... Bytes>
[[gnu::always_inline]] inline uint32_t MatchBits16(std::string_view line, std::size_t at) {
  const std::size_t size = line.size();
  if (at + 16 <= size) [[likely]] {
    const Bytes16 v = Load16(line.data() + at);
    return BitsOf(((v == Bytes) | ...));
  }
  if (at >= size) return 0xFFFFu;
  const std::size_t count = size - at;  // bytes of the line among the sixteen
  const uint32_t past_end = (0xFFFFu << count) & 0xFFFFu;
  if (size >= 16) {
    const Bytes16 v = Load16(line.data() + size - 16);
    return (BitsOf(((v == Bytes) | ...)) >> (16 - count)) | past_end;
  }
  const Bytes16 v = Bytes16AtEndOf(line, at);
  return (BitsOf(((v == Bytes) | ...)) & ~past_end) | past_end;
}

// Bit i set when byte at + i of the line is not a blank (past its end: a blank).
[[gnu::always_inline]] inline uint32_t FilledBytes16(std::string_view line, std::size_t at) {
  return ~MatchBits16<' '>(line, at) & 0xFFFFu;
}

// The value of eight decimal digits, the most significant in the low byte, all at once.
int32_t EightDigitsValue(uint64_t digits) {
  uint64_t v = digits - Repeated('0');
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32)))) >>
      32;
  return static_cast<int32_t>(v);
}

// True when no byte of `digits` lies outside '0'..'9'. A byte outside sets its high bit in one
// of the two (a carry or borrow it passes on only makes more bytes fail).
bool AllDigits(uint64_t digits) {
  return (((digits + Repeated(0x46)) | (digits - Repeated('0'))) & kHighBits) == 0;
}

// The value of the `count` (1..8) decimal digits in the low bytes of `bytes`; false when one of
// them is not a digit.
[[gnu::always_inline]] inline bool DigitsValue(uint64_t bytes, std::size_t count,
                                               int32_t& value) {
  const uint64_t keep = count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
  const uint64_t digits = (bytes & keep) | (Repeated('0') & ~keep);
  if (!AllDigits(digits)) return false;
  // Most significant digit in the low byte, leading zeros below it.
  value = EightDigitsValue(count >= 8 ? digits
                                      : digits << (8 * (8 - count)) | Repeated('0') >> (8 * count));
  return true;
}

// A number field of columns first..last (at most 8 of them), read as LogNumber reads it:
// blanks, one run of digits and blanks are read from masks, anything else by LogNumber.
[[gnu::noinline]] int32_t AnyFieldNumber(std::string_view line, std::size_t first,
                                         std::size_t last) {
  const std::string_view field = Columns(line, first, last);
  const std::size_t width = field.size();
  const uint64_t keep = width >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
  const uint64_t bytes = (BytesFrom(line, first - 1, ' ') & keep) | (Repeated(' ') & ~keep);
  const uint64_t filled = ~BytesThatAre(bytes, ' ') & kHighBits;
  if (filled != 0) {
    // Blanks, then one run of digits, then blanks.
    const auto from = static_cast<std::size_t>(std::countr_zero(filled)) / 8;
    const auto to = static_cast<std::size_t>(63 - std::countl_zero(filled)) / 8;
    const std::size_t count = to - from + 1;
    const uint64_t run = (count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1)
                         << (8 * from);
    int32_t value = 0;
    if ((filled & run) == (kHighBits & run) && DigitsValue(bytes >> (8 * from), count, value)) {
      return value;
    }
  }
  return LogNumber(field);
}

// The same for a field at fixed columns. The usual field, blanks and then digits up to its
// last column, is read from the word that ends with the field: its blanks read as leading
// zeros, and so do the columns in front of it.
template <std::size_t First, std::size_t Last>
int32_t FieldNumber(std::string_view line) {
  static_assert(First >= 1 && First <= Last && Last - First < 8 && Last >= 8);
  constexpr std::size_t kWidth = Last - First + 1;
  if (line.size() >= Last) [[likely]] {
    const uint64_t word = LoadWord(line.data() + Last - 8);  // the field in its top bytes
    constexpr uint64_t kInFront = kWidth == 8 ? 0 : ~uint64_t{0} >> (8 * kWidth);
    const uint64_t blanks = BytesThatAre(word, ' ') | (kHighBits & kInFront);
    const uint64_t digits = (word & ~kInFront) | (Repeated('0') & kInFront) | (blanks >> 3);
    const uint64_t leading = (blanks >> 7) * 0xFF;  // 0xFF in each byte read as a zero
    if ((leading & (leading + 1)) == 0 && AllDigits(digits)) return EightDigitsValue(digits);
  }
  return AnyFieldNumber(line, First, Last);
}

// The tag of a "#    Conf:" line: columns 12 to 36 with the blanks on both ends removed.
// Columns past the end of the line read as blanks, so a short line needs no other way.
[[gnu::always_inline]] inline std::string_view ConfTag(std::string_view line) {
  const uint32_t filled = (FilledBytes16(line, 11) | FilledBytes16(line, 27) << 16) &
                          ((uint32_t{1} << 25) - 1);
  if (filled == 0) return {};
  const auto from = static_cast<std::size_t>(std::countr_zero(filled));
  const auto to = static_cast<std::size_t>(31 - std::countl_zero(filled));
  return line.substr(11 + from, to - from + 1);
}

// Columns 1 to 10 of a "mail for" line hold two blank words and end in a blank, and nothing up
// to the end of "for" is a '(': the tosser's "+  Packed mail for". Then the 5th blank word is
// the first word after "for", and no '(' splits the words before it.
bool PlainMailForStart(std::string_view line) {
  if (line.size() < 20 || line[18] != ' ') return false;
  const Bytes16 start = Bytes16From(line, 0);
  const uint32_t filled = ~BitsOf(start == ' ') & 0x3FF;
  const uint32_t starts = filled & ~(filled << 1);
  const uint32_t after_first = starts & (starts - 1);
  const bool two_words = after_first != 0 && (after_first & (after_first - 1)) == 0;
  return two_words && (filled & 0x200) == 0 && BitsOf(start == '(') == 0;
}

// The first 19 bytes of the last line found plain, as three words: the lines of one packing run
// start alike, so most are told by three compares.
struct MailForStart {
  uint64_t words[3] = {};
  bool known = false;

  // The line starts as the last plain one did (so it has "mail for" at column 11 too).
  bool Repeats(std::string_view line) const {
    return known && line.size() >= 20 &&
           ((LoadWord(line.data()) ^ words[0]) | (LoadWord(line.data() + 8) ^ words[1]) |
            (LoadWord(line.data() + 11) ^ words[2])) == 0;
  }

  // For a line with "mail for" at column 11.
  bool IsPlain(std::string_view line) {
    if (line.size() < 20) return false;
    const uint64_t a = LoadWord(line.data());
    const uint64_t b = LoadWord(line.data() + 8);
    const uint64_t c = LoadWord(line.data() + 11);
    if (known && ((a ^ words[0]) | (b ^ words[1]) | (c ^ words[2])) == 0) return true;
    if (!PlainMailForStart(line)) return false;
    words[0] = a;
    words[1] = b;
    words[2] = c;
    known = true;
    return true;
  }
};

// The address (5th blank word) and the byte count (word 6 with blank and '(' as separators) of a
// plain "mail for" line, read in place; false when the line needs the general way.
bool QuickMailFor(std::string_view line, std::string_view& address, int32_t& bytes) {
  constexpr std::size_t kAfterFor = 19;
  const uint32_t filled = FilledBytes16(line, kAfterFor);
  if (filled == 0) return false;
  const auto from = static_cast<std::size_t>(std::countr_zero(filled));
  const auto to = static_cast<std::size_t>(std::countr_zero(~filled >> from)) + from;
  if (to >= 16) return false;  // a long address: the general way
  if ((MatchBits16<'('>(line, kAfterFor) & ((uint32_t{1} << to) - 1)) != 0) return false;
  address = line.substr(kAfterFor + from, to - from);

  // The count: after the address, past blanks and '(', up to the next blank or '('.
  const std::size_t after = kAfterFor + to;
  const uint64_t rest = BytesFrom(line, after, ' ');
  const uint32_t word = ByteBits(~(BytesThatAre(rest, ' ') | BytesThatAre(rest, '(')) & kHighBits);
  if (word == 0) return false;
  const auto first = static_cast<std::size_t>(std::countr_zero(word));
  const auto end = static_cast<std::size_t>(std::countr_zero(~word >> first)) + first;
  if (end >= 8) return false;  // runs on past these bytes: the general way
  if (!DigitsValue(rest >> (8 * first), end - first, bytes)) {
    bytes = LogNumber(line.substr(after + first, end - first));
  }
  return true;
}

// ---- Words ---------------------------------------------------------------------------------

template <char... Delimiters>
constexpr char kDelimiterSet[] = {Delimiters...};

// The delimiters of a log line (at most 80 bytes) as bit masks made sixteen bytes at a time:
// bit i for byte i, set for a delimiter or a byte past the end of the text.
template <char... Delimiters>
struct DelimiterBits {
  static_assert(((Delimiters == ' ') || ...), "the blank pads the masks");
  static_assert(kLogLineLength <= 80, "a line's masks are two words");

  explicit DelimiterBits(std::string_view text) {
    for (std::size_t k = 0; k < 4; ++k) {
      gaps[0] |= uint64_t{MatchBits16<Delimiters...>(text, 16 * k)} << (16 * k);
    }
    gaps[1] |= MatchBits16<Delimiters...>(text, 64);
  }
  // The first byte from `from` on that is a delimiter (`flip` 0) or is not one (`flip` ~0).
  std::size_t Next(std::size_t from, uint64_t flip) const {
    if (from < 64) {
      const uint64_t bits = (gaps[0] ^ flip) >> from;
      if (bits != 0) return from + static_cast<std::size_t>(std::countr_zero(bits));
      from = 64;
    }
    const uint64_t bits = (gaps[1] ^ flip) >> (from - 64);
    return bits != 0 ? from + static_cast<std::size_t>(std::countr_zero(bits)) : 128;
  }

  uint64_t gaps[2] = {0, ~uint64_t{0} << 16};  // bytes 0..63, then 64..127
};

// Word N of `text` between the delimiter bytes `Delimiters`, counted as WordAt counts words
// (empty when the text has fewer), found from the masks without a branch per byte.
template <std::size_t N, char... Delimiters>
std::string_view WordOf(std::string_view text) {
  if (text.size() > kLogLineLength) [[unlikely]] {
    return WordAt(N, text, std::string_view(kDelimiterSet<Delimiters...>, sizeof...(Delimiters)));
  }
  const DelimiterBits<Delimiters...> bits(text);
  std::size_t i = 0;
  for (std::size_t n = 1;; ++n) {
    const std::size_t start = bits.Next(i, ~uint64_t{0});
    if (start >= text.size()) return {};
    i = std::min(bits.Next(start, 0), text.size());
    if (n == N) return text.substr(start, i - start);
  }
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

// Whether the N-th blank word is `word`.
template <std::size_t N>
bool BlankWordIs(std::string_view line, std::string_view word) {
  return BlankWord<N>(line) == word;
}

// What the scanner carries from line to line besides the store.
struct ScanState {
  FixedText<12> PacketName;
  FixedText<10> PacketSizeText;  // the size word as written
  int32_t PacketSize = 0;
  FixedText<25> FromAddress;
  FixedText<25> ToAddress;
  int64_t PacketConfs = 0;
  int64_t PacketTossed = 0;
  FixedText<8> LastDetailTime{"00:00:00"};  // session time of the last packet under /D
  bool ExtractSeen = false;
  uint16_t LinesSinceMeter = 0;
  DayNumber CurrentDay = kNoDate;  // CurrentDayDate read as a date
  // Per slot, with /D: the report holds the heading of the current day.
  std::array<bool, kNodeSlots + 1> DayHeaded{};
};

class LogScanner {
 public:
  LogScanner(RunContext& ctx, ActivityStore& store, InputFile& log, ActivityView* view,
             RecvdReports& recvd)
      : ctx_(ctx), store_(store), log_(log), view_(view), recvd_(recvd) {
    state_.CurrentDay = LogDate(store_.Totals.CurrentDayDate);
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
    if (ctx_.options.ReceivedReports) CloseRecvdDays();
    recvd_.Flush();
  }

 private:
  // Moves to the next line of the log; when none is left, has_line_ turns false.
  void NextLine() {
    const bool more = log_.NextLine(kLogLineLength, line_);
    if (!more) [[unlikely]] {
      has_line_ = false;
      line_ = {};
      return;
    }
    has_line_ = true;
    if (view_ != nullptr) {
      if (state_.LinesSinceMeter == kLinesPerMeterMove) {
        view_->MeterUpdate(log_.Position());
        state_.LinesSinceMeter = 0;
      }
      ++state_.LinesSinceMeter;
    }
  }

  bool At(std::string_view prefix, int column = 1) const {
    return has_line_ && HasPrefixAt(prefix, line_, column);
  }
  // Column 11 is 'm' on hardly any other line.
  bool AtMailFor() const {
    return line_.size() > kMailForColumn - 1 && line_[kMailForColumn - 1] == 'm' &&
           At(kMailFor, kMailForColumn);
  }

  // The lines that end an extract block which has no "extracted" line.
  bool AtOwnShape() const {
    return At(kSessionStart) || At(kNetmailScan) || At(kPacket) || AtMailFor() || At(kConf);
  }

  void Show(ActivityField field, std::string_view text) {
    if (view_ != nullptr) view_->Show(field, text);
  }
  void ShowNumber(ActivityField field, int64_t value) {
    if (view_ != nullptr) view_->Show(field, LongToText(value));
  }
  void ShowPadded(ActivityField field, std::string_view text, int width) {
    if (view_ != nullptr) view_->Show(field, PadRight(text, width));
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

  // A node's report gets the totals of each day it had packets on. The first day is headed in
  // every report at once; a later day is headed just before the node's first packet of it, so
  // each packet stands under the day it was received.
  template <typename Visit>
  void ForEachRegularNode(Visit visit) {
    const int regular = std::min<int>(store_.Totals.RegularNodeCount, kNodeSlots);
    for (int slot = 1; slot <= regular; ++slot) {
      NodeRecord& node = store_.Node(slot);
      if (!node.Visiting && !node.Address.empty()) visit(slot, node);
    }
  }

  void CloseRecvdDay(bool first_session) {
    ForEachRegularNode([&](int slot, NodeRecord& node) {
      if (node.DayPkts > 0) {
        recvd_.WriteDayTotals(node);
        node.DayPkts = 0;
        node.DayTossed = 0;
        node.DayBytes = 0;
      }
      state_.DayHeaded[static_cast<std::size_t>(slot)] = first_session;
      if (first_session) recvd_.WriteDayHeader(store_.Totals.LastStartDate, node.RecvdReportName);
    });
  }

  // The end of the log closes the last day of every report.
  void CloseRecvdDays() {
    ForEachRegularNode([&](int, const NodeRecord& node) {
      if (node.DayPkts > 0) recvd_.WriteDayTotals(node);
    });
  }

  // Packets before the log's first session belong to no day and get no heading.
  void HeadRecvdDay(int slot, const NodeRecord& node) {
    bool& headed = state_.DayHeaded[static_cast<std::size_t>(slot)];
    if (headed || store_.Totals.AwaitingFirstSession) return;
    recvd_.WriteDayHeader(store_.Totals.CurrentDayDate, node.RecvdReportName);
    headed = true;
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
      const std::string_view tag = ConfTag(line_);
      const int32_t extracted = FieldNumber<49, 52>(line_);
      const int32_t forwarded = FieldNumber<63, 66>(line_);
      AddInto(totals.EchoExtractedTotal, extracted);
      AddInto(totals.EchoForwardedTotal, forwarded);
      store_.AddConferenceCounts(tag, {.forwarded = forwarded, .extracted = extracted});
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
      const std::string_view from = WordOf<2, ' ', '!', '-'>(line_);
      s.FromAddress = from;
      s.ToAddress = WordOf<4, ' ', '!', '-'>(line_);
      if (!s.FromAddress.empty()) {
        store_.AddNodeCounts(from, {.pkts_rcvd = 1, .bytes_rcvd = s.PacketSize, .day_pkts = 1});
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
      const std::string_view tag = ConfTag(line_);
      const int32_t tossed = FieldNumber<46, 51>(line_);
      const int32_t forwarded = FieldNumber<63, 68>(line_);
      AddInto(totals.EchoTossedTotal, tossed);
      AddInto(totals.EchoForwardedTotal, forwarded);
      AddInto(s.PacketConfs, 1);
      AddInto(s.PacketTossed, tossed);
      store_.AddConferenceCounts(tag, {.tossed = tossed, .forwarded = forwarded});
      ShowNumber(ActivityField::kEchoTossed, totals.EchoTossedTotal);
      ShowNumber(ActivityField::kEchoForwarded, totals.EchoForwardedTotal);
      NextLine();
    }
    if (ctx_.options.ReceivedReports) {
      if (from_node) {
        const int slot = store_.AddNodeCounts(
            s.FromAddress, {.day_bytes = s.PacketSize, .day_tossed = s.PacketTossed});
        if (slot != 0 && !store_.Node(slot).Visiting) {
          HeadRecvdDay(slot, store_.Node(slot));
          const std::string_view time_column =
              totals.LastStartTime == s.LastDetailTime.view() ? kBlankTime
                                                               : totals.LastStartTime.view();
          recvd_.WriteDetailLine(time_column, s.PacketName, s.PacketSize, s.PacketConfs,
                                 s.PacketTossed, s.ToAddress,
                                 store_.Node(slot).RecvdReportName);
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
        totals.TossRateAverage =
            totals.TossRateSum / static_cast<double>(totals.TossRateSamples);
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
    for (;;) {
      // Lines that start as the last plain one are told by that alone.
      const bool repeats = has_line_ && mail_for_start_.Repeats(line_);
      if (!repeats && !AtMailFor()) break;
      std::string_view address;
      int32_t bytes = 0;
      if (!(repeats || mail_for_start_.IsPlain(line_)) || !QuickMailFor(line_, address, bytes)) {
        const std::string_view address_word = BlankWord<5>(line_);
        address = Cut(address_word, 25);
        bytes = LogNumber(Cut(MailForBytesWord(line_, address_word), 10));
      }
      AddInto(totals.PktsSentTotal, 1);
      AddInto(totals.BytesSentTotal, bytes);
      if (!address.empty()) {
        store_.AddNodeCounts(address, {.pkts_sent = 1, .bytes_sent = bytes});
      }
      ShowNumber(ActivityField::kPktsSent, totals.PktsSentTotal);
      ShowNumber(ActivityField::kBytesSent, totals.BytesSentTotal);
      NextLine();
    }
  }

  RunContext& ctx_;
  ActivityStore& store_;
  InputFile& log_;
  ActivityView* view_;
  RecvdReports& recvd_;
  ScanState state_;
  MailForStart mail_for_start_;
  FixedText<10> last_date_text_;  // a session's date is at most 10 columns
  DayNumber last_date_ = kNoDate;
  std::string_view line_;
  bool has_line_ = false;
};

}  // namespace

InputFile OpenLog(RunContext& ctx, std::string_view log_name) {
  // No name at all is a missing file, never standard input.
  if (log_name.empty()) StopWithErrorBox(ctx, kDosFileNotFound, log_name);
  InputFile log = InputFile::Open(ctx, log_name);
  // A report, display file or month file that is the log under another name or through a link
  // would empty it.
  ctx.fs.ProtectFile(log_name);
  return log;
}

void ScanLog(RunContext& ctx, ActivityStore& store, InputFile& log, ActivityView* view,
             RecvdReports& recvd) {
  LogScanner(ctx, store, log, view, recvd).Run();
}

}  // namespace tallix
