#pragma once
// Everything the run learns: the 75-slot node table, the conference list with its day slots,
// and the run-wide totals. The area-list load fills conferences and regular nodes; the log scan
// adds visiting nodes and every count; the reports read it after the scan.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/fixed_text.h"
#include "platform/bytes.h"

namespace tallix {

constexpr int kNodeSlots = 75;
constexpr int kDaySlots = 32;
// The conference sort index has 1200 entries and needs one for its end mark.
constexpr std::size_t kMaxConferences = 1199;

// Counts are signed 64-bit, so a busy month never wraps them; a count wider than its picture
// prints the picture's overflow form.
struct NodeRecord {
  FixedText<25> address;  // empty: the slot is free
  FixedText<12> recvd_report_name;
  int64_t pkts_rcvd = 0;
  int64_t pkts_sent = 0;
  int64_t day_pkts = 0;
  int64_t day_tossed = 0;
  int64_t bytes_rcvd = 0;
  int64_t bytes_sent = 0;
  int64_t day_bytes = 0;
  uint8_t slot_number = 0;
  bool excluded = false;
  bool visiting = false;
  std::array<int64_t, kDaySlots + 1> day_bytes_sent{};  // index 1..32
  // What each day slot (1..32) took from the node: packets, their bytes, messages tossed.
  std::array<int64_t, kDaySlots + 1> daily_pkts_rcvd{};
  std::array<int64_t, kDaySlots + 1> daily_bytes_rcvd{};
  std::array<int64_t, kDaySlots + 1> daily_tossed{};
};

// Adds an amount into a count. No log can hold enough lines to leave 64 bits; should one, the
// sum wraps rather than being undefined.
constexpr void AddInto(int64_t& count, int64_t amount) {
  count = static_cast<int64_t>(static_cast<uint64_t>(count) + static_cast<uint64_t>(amount));
}

// The "nn" of a node's report files (RECVD-nn.RPT, NDMSG-nn.RPT, SUMRY-nn.RPT): the slot the
// node was created in, as two digits with a leading zero. It stays with the node when the node
// table is sorted.
std::string ReportNumber(int slot_number);
inline std::string ReportNumber(const NodeRecord& node) { return ReportNumber(node.slot_number); }

struct DaySlot {
  DayNumber day_date = 0;
  int64_t day_msgs = 0;
};

struct ConferenceRecord {
  FixedText<3> conf_number;
  FixedText<25> area_tag;
  int64_t tossed = 0;
  int64_t extracted = 0;
  int64_t forwarded = 0;
  uint8_t node_link_count = 0;
  bool active = false;
  std::array<DaySlot, kDaySlots + 1> days{};           // index 1..32
  std::array<int64_t, kDaySlots + 1> day_extracted{};  // index 1..32
  std::array<uint8_t, kNodeSlots + 1> node_list{};     // index 1..75, ended by the first 0
  bool excluded = false;

  // Number "P": passed on to other nodes, not read on this board.
  [[nodiscard]] bool PassThru() const { return conf_number == "P"; }
};

struct ActivityTotals {
  int64_t session_count = 0;
  uint16_t echo_conf_count = 0;
  uint16_t pass_thru_conf_count = 0;
  uint16_t regular_node_count = 0;
  int64_t node_count = 0;
  int64_t pkts_rcvd_total = 0;
  int64_t bytes_rcvd_total = 0;
  int64_t pkts_sent_total = 0;
  int64_t bytes_sent_total = 0;
  int64_t echo_tossed_total = 0;
  int64_t echo_extracted_total = 0;
  int64_t echo_forwarded_total = 0;
  int64_t netmail_imported_total = 0;
  int64_t netmail_extracted_total = 0;
  int64_t duplicates_total = 0;
  int64_t toss_rate_samples = 0;
  double toss_rate_sum = 0;
  double toss_rate_average = 0;
  FixedText<10> first_start_date;
  FixedText<10> first_start_time;
  FixedText<10> last_start_date;
  FixedText<10> last_start_time;
  FixedText<10> current_day_date{"01/01/80"};
  uint16_t day_index = 1;
  std::array<DayNumber, kDaySlots + 1> day_dates{};  // index 1..32, as each slot was dated
  bool more_than_31_days = false;
  bool awaiting_first_session = true;
};

// What AddNode did, so the caller can stop the run or create the node's RECVD report.
enum class AddNodeResult {
  kFound,            // already in the table
  kCreatedRegular,   // a new regular node (area-list load)
  kCreatedVisiting,  // a new visiting node (first seen in the log)
  kNotCreated,       // no free slot, or a regular node once the scan has begun
  kTooManyNodes,     // a 76th regular node: the caller stops the run with 254
};

enum class NodeKind { kRegular, kVisiting };

struct AddedNode {
  AddNodeResult result;
  int slot;  // the node's slot, 0 when it is not in the table
};

// What one log event credits a node with.
struct NodeAmounts {
  int64_t pkts_rcvd = 0;
  int64_t pkts_sent = 0;
  int64_t bytes_rcvd = 0;
  int64_t bytes_sent = 0;
  int64_t day_pkts = 0;
  int64_t day_bytes = 0;
  int64_t day_tossed = 0;
};

// What one log line adds to the run-wide totals.
struct TotalAmounts {
  int64_t pkts_rcvd = 0;
  int64_t bytes_rcvd = 0;
  int64_t pkts_sent = 0;
  int64_t bytes_sent = 0;
  int64_t echo_tossed = 0;
  int64_t echo_extracted = 0;
  int64_t echo_forwarded = 0;
  int64_t netmail_imported = 0;
  int64_t netmail_extracted = 0;
  int64_t duplicates = 0;
};

// What one "#    Conf:" line credits a conference with.
struct ConferenceAmounts {
  int64_t tossed = 0;
  int64_t forwarded = 0;
  int64_t extracted = 0;
};

// A conference the log names and the area list does not (a bad echo): its messages count in
// the run's totals and in no conference.
struct UnlistedConference {
  FixedText<25> area_tag;
  int64_t messages = 0;  // tossed and extracted, as a conference's day count takes them
};
// How many bad echoes are told apart; the messages of any further ones are summed.
inline constexpr std::size_t kUnlistedConferenceLimit = 100;  // at most half the index
struct UnlistedConferences {
  std::vector<UnlistedConference> named;  // in the order the log first names them
  int64_t others = 0;                     // further conferences beyond the limit
  int64_t other_messages = 0;
};

// Nodes and conferences are created, found, counted and reordered only through the store, which
// keeps its lookup tables and the day cursor beside them; others read const records.
class ActivityStore {
 public:
  [[nodiscard]] const ActivityTotals& Totals() const { return totals_; }

  // The node in `slot` (1..75); an empty Address marks a free slot.
  [[nodiscard]] const NodeRecord& Node(int slot) const {
    return nodes_[static_cast<std::size_t>(slot)];
  }
  // The conference at `position` of the list (0 is its head).
  [[nodiscard]] const ConferenceRecord& Conference(int position) const {
    return conferences_[static_cast<std::size_t>(position)];
  }
  // In list order; the conference sort rearranges it.
  [[nodiscard]] const std::vector<ConferenceRecord>& Conferences() const { return conferences_; }

  // The slot holding `address` (cut to 25 characters), 0 for none. Exact comparison.
  [[nodiscard]] int FindNode(std::string_view address) const;
  // Creates the node in the first free slot unless it is there already. A regular node is
  // linked into the node_list of the conference at `conference` (found or created).
  AddedNode AddNode(std::string_view address, NodeKind kind,
                    std::optional<int> conference = std::nullopt);
  // Credits the node holding `address` (cut to 25 characters), created as a visiting node when
  // new. Returns the slot credited, 0 when the amounts were dropped.
  int AddNodeCounts(std::string_view address, const NodeAmounts& amounts);
  // Credits the node in `slot` (1..75), as AddNodeCounts returned it for the same address.
  void AddSlotCounts(int slot, const NodeAmounts& amounts) {
    CountIntoNode(nodes_[static_cast<std::size_t>(slot)], amounts);
  }

  // The position of the first conference in list order tagged `tag`, nothing for none. A
  // record keeps at most 25 characters, so a longer tag is in no record.
  [[nodiscard]] std::optional<int> FindConference(std::string_view tag) const;
  // Appends a conference for an area-list line of `word_count` words; its position, or
  // nothing when the list is full (the caller stops the run with 255).
  [[nodiscard]] std::optional<int> AddConference(std::string_view tag, std::string_view number,
                                                 int word_count);
  // Credits the conference tagged `tag` in the current day slot; an unknown tag's messages are
  // noted among the unlisted conferences.
  void AddConferenceCounts(std::string_view tag, const ConferenceAmounts& amounts);
  [[nodiscard]] const UnlistedConferences& Unlisted() const { return unlisted_; }
  void FreeConferenceList();

  // A session of the log starts at `time` on `date` (texts as the log writes them): counted and
  // kept as the latest start. The first one is the first start too, ends the wait for the first
  // session and dates day slot 1 `day`.
  void BeginSession(std::string_view time, std::string_view date, DayNumber day);
  // The session just begun starts a later day: its date becomes the current day's. After the
  // first day the next slot is taken and dated `day`; slot 32 takes the 32nd day and every later
  // one, and marks the log as longer than 31 days.
  void BeginNextDay(DayNumber day);
  // The messages tossed from one packet of the node in `slot` (1..75), kept for the day slot.
  void AddDailyTossed(int slot, int64_t tossed) {
    AddInto(nodes_[static_cast<std::size_t>(slot)].daily_tossed[DaySlot()], tossed);
  }
  // A node's day is closed in its RECVD report: its day counts start again.
  void CloseNodeDay(int slot);
  // Adds a log line's amounts to the run-wide totals.
  void AddTotals(const TotalAmounts& amounts);
  // A tossing speed from the log; 0 is no sample. The average is over the samples.
  void AddTossRate(double rate);
  // Listed in EX-NODES.LST or EX-CONFS.LST: left out of the reports.
  void ExcludeNode(int slot) { nodes_[static_cast<std::size_t>(slot)].excluded = true; }
  void ExcludeConference(int position) {
    conferences_[static_cast<std::size_t>(position)].excluded = true;
  }

  // Reorders the list: new position i holds the record that was at `order[i]`. Among equal
  // tags the first in the new order is the one found from then on.
  void ReorderConferences(const std::vector<std::size_t>& order);
  // Reorders slots 1..n: new slot i + 1 holds the record that was in slot `order[i]`.
  void ReorderNodes(const std::vector<int>& order);

 private:
  friend class ActivityStoreEditor;  // tests set records and totals directly

  // A node address or area tag (at most 25 bytes) zero-padded into four words, its length in the
  // last: two names are the same when their keys are, four word compares.
  struct NameKey {
    std::array<uint64_t, 4> words{};
    bool operator==(const NameKey& other) const {
      return ((words[0] ^ other.words[0]) | (words[1] ^ other.words[1]) |
              (words[2] ^ other.words[2]) | (words[3] ^ other.words[3])) == 0;
    }
  };
  // Reads only the bytes of `name` (at most 25 of them), with no branch on its length once it
  // has a word's worth: names of many lengths follow each other in a log.
  static NameKey KeyOf(std::string_view name) {
    NameKey key;
    const std::size_t length = name.size();
    const char* bytes = name.data();
    if (length >= 8) [[likely]] {
      key.words[0] = LoadWord(bytes);
      for (std::size_t k = 1; k < 3; ++k) {
        // The word from byte 8k, read as the eight bytes ending at the name's end when the
        // name ends before it does, moved down; nothing when the name ends before byte 8k.
        const std::size_t at = std::min(8 * k, length - 8);
        const std::size_t skip = 8 * k - at;  // bytes of the read that lie before byte 8k
        const uint64_t word = LoadWord(bytes + at);
        key.words[k] = skip >= 8 ? 0 : word >> (8 * skip);
      }
      const uint64_t last = static_cast<uint8_t>(bytes[std::min<std::size_t>(24, length - 1)]);
      key.words[3] = length > 24 ? last : 0;
    } else if (length >= 4) {
      // Two overlapping 4-byte reads.
      uint32_t low = 0;
      uint32_t high = 0;
      std::memcpy(&low, bytes, 4);
      std::memcpy(&high, bytes + length - 4, 4);
      if constexpr (std::endian::native == std::endian::big) {
        low = __builtin_bswap32(low);
        high = __builtin_bswap32(high);
      }
      key.words[0] = uint64_t{low} | uint64_t{high} << (8 * (length - 4));
    } else if (length > 0) {
      key.words[0] = uint64_t{static_cast<uint8_t>(bytes[0])} |
                     uint64_t{static_cast<uint8_t>(bytes[length / 2])} << (8 * (length / 2)) |
                     uint64_t{static_cast<uint8_t>(bytes[length - 1])} << (8 * (length - 1));
    }
    key.words[3] |= uint64_t{length} << 8;
    return key;
  }
  template <int Bits>
  static std::size_t HashOf(const NameKey& key) {
    const uint64_t mixed = MixWords(key.words[0], key.words[1], key.words[2], key.words[3]);
    return static_cast<std::size_t>(mixed >> (64 - Bits));
  }
  // The log's day slot, kept inside 1..32 whatever day_index holds.
  [[nodiscard]] std::size_t DaySlot() const {
    return totals_.day_index < 1           ? 1
           : totals_.day_index > kDaySlots ? kDaySlots
                                           : totals_.day_index;
  }
  void SetDayDate(DayNumber day);

  // Open addressing over slot numbers and list positions (no pointers), so that a copied store
  // keeps a right index.
  static constexpr int kNodeIndexBits = 8;         // 256 entries for 75 slots
  static constexpr int kConferenceIndexBits = 12;  // 4096 entries for 1199 records

  static std::string_view NodeName(std::string_view address) {
    constexpr std::size_t kKept = decltype(NodeRecord::address)::kCapacity;
    return address.size() > kKept ? address.substr(0, kKept) : address;
  }
  void CountIntoNode(NodeRecord& node, const NodeAmounts& amounts);
  int AddVisitingNodeCounts(std::string_view name, const NodeAmounts& amounts);
  void NoteUnlisted(std::string_view tag, int64_t messages);
  void IndexNode(int slot);
  void IndexConference(std::size_t position);
  void ReindexNodes();
  void ReindexConferences();

  ActivityTotals totals_;
  // Slots 1..75; slot 0 is unused.
  std::array<NodeRecord, kNodeSlots + 1> nodes_{};
  std::vector<ConferenceRecord> conferences_;

  std::array<uint8_t, std::size_t{1} << kNodeIndexBits> node_index_{};  // slot, 0 for none
  std::array<NameKey, kNodeSlots + 1> node_keys_{};  // the Address of each used slot
  // Slots are taken in order and never emptied during the scan, so the used ones are 1..n.
  int used_slots_ = 0;
  std::array<uint16_t, std::size_t{1} << kConferenceIndexBits> conference_index_{};  // position + 1
  std::vector<NameKey> conference_keys_;  // the area_tag of each record, in list order
  UnlistedConferences unlisted_;
  static constexpr int kUnlistedIndexBits = 8;  // 256 entries for kUnlistedConferenceLimit
  std::array<uint8_t, std::size_t{1} << kUnlistedIndexBits> unlisted_index_{};  // position + 1
  std::vector<NameKey> unlisted_keys_;
};

// The lookups and the counting run for nearly every line of a log: they are inline here so the
// scan's loops hold them whole.

inline int ActivityStore::FindNode(std::string_view address) const {
  const std::string_view name = NodeName(address);
  if (name.empty()) return 0;
  const NameKey key = KeyOf(name);
  constexpr std::size_t kMask = (std::size_t{1} << kNodeIndexBits) - 1;
  for (std::size_t at = HashOf<kNodeIndexBits>(key);; at = (at + 1) & kMask) {
    const int slot = node_index_[at];
    if (slot == 0 || node_keys_[slot] == key) return slot;
  }
}

inline void ActivityStore::CountIntoNode(NodeRecord& node, const NodeAmounts& amounts) {
  AddInto(node.pkts_rcvd, amounts.pkts_rcvd);
  AddInto(node.pkts_sent, amounts.pkts_sent);
  AddInto(node.bytes_rcvd, amounts.bytes_rcvd);
  AddInto(node.bytes_sent, amounts.bytes_sent);
  AddInto(node.day_pkts, amounts.day_pkts);
  AddInto(node.day_bytes, amounts.day_bytes);
  AddInto(node.day_tossed, amounts.day_tossed);
  const std::size_t day = DaySlot();
  AddInto(node.daily_pkts_rcvd[day], amounts.pkts_rcvd);
  AddInto(node.daily_bytes_rcvd[day], amounts.bytes_rcvd);
  AddInto(node.day_bytes_sent[day], amounts.bytes_sent);
}

inline int ActivityStore::AddNodeCounts(std::string_view address, const NodeAmounts& amounts) {
  const int slot = FindNode(address);
  if (slot == 0) [[unlikely]]
    return AddVisitingNodeCounts(NodeName(address), amounts);
  CountIntoNode(nodes_[static_cast<std::size_t>(slot)], amounts);
  return slot;
}

inline void ActivityStore::AddTotals(const TotalAmounts& amounts) {
  AddInto(totals_.pkts_rcvd_total, amounts.pkts_rcvd);
  AddInto(totals_.bytes_rcvd_total, amounts.bytes_rcvd);
  AddInto(totals_.pkts_sent_total, amounts.pkts_sent);
  AddInto(totals_.bytes_sent_total, amounts.bytes_sent);
  AddInto(totals_.echo_tossed_total, amounts.echo_tossed);
  AddInto(totals_.echo_extracted_total, amounts.echo_extracted);
  AddInto(totals_.echo_forwarded_total, amounts.echo_forwarded);
  AddInto(totals_.netmail_imported_total, amounts.netmail_imported);
  AddInto(totals_.netmail_extracted_total, amounts.netmail_extracted);
  AddInto(totals_.duplicates_total, amounts.duplicates);
}

inline std::optional<int> ActivityStore::FindConference(std::string_view tag) const {
  if (tag.size() > decltype(ConferenceRecord::area_tag)::kCapacity) return std::nullopt;
  const NameKey key = KeyOf(tag);
  constexpr std::size_t kMask = (std::size_t{1} << kConferenceIndexBits) - 1;
  for (std::size_t at = HashOf<kConferenceIndexBits>(key);; at = (at + 1) & kMask) {
    const std::size_t entry = conference_index_[at];
    if (entry == 0) return std::nullopt;
    if (conference_keys_[entry - 1] == key) return static_cast<int>(entry - 1);
  }
}

inline void ActivityStore::AddConferenceCounts(std::string_view tag,
                                               const ConferenceAmounts& amounts) {
  const std::optional<int> position = FindConference(tag);
  if (!position) [[unlikely]] {
    NoteUnlisted(tag, int64_t{amounts.tossed} + amounts.extracted);
    return;
  }
  ConferenceRecord& conference = conferences_[static_cast<std::size_t>(*position)];
  const std::size_t day = DaySlot();
  AddInto(conference.tossed, amounts.tossed);
  AddInto(conference.forwarded, amounts.forwarded);
  AddInto(conference.extracted, amounts.extracted);
  conference.active = true;
  AddInto(conference.days[day].day_msgs, int64_t{amounts.tossed} + amounts.extracted);
  AddInto(conference.day_extracted[day], amounts.extracted);
}

}  // namespace tallix
