#pragma once
// Everything the run learns: the 75-slot node table, the conference list with its day slots,
// and the run-wide totals. The area-list load fills conferences and regular nodes; the log scan
// adds visiting nodes and every count; the reports read it after the scan.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/fixed_text.h"

namespace tallix {

constexpr int kNodeSlots = 75;
constexpr int kDaySlots = 32;
// The conference sort index has 1200 entries and needs one for its end mark.
constexpr std::size_t kMaxConferences = 1199;

struct NodeRecord {
  FixedText<25> Address;  // empty: the slot is free
  FixedText<12> RecvdReportName;
  uint16_t PktsRcvd = 0;
  uint16_t PktsSent = 0;
  uint16_t DayPkts = 0;
  uint16_t DayTossed = 0;
  int32_t BytesRcvd = 0;
  int32_t BytesSent = 0;
  int32_t DayBytes = 0;
  uint8_t SlotNumber = 0;
  uint8_t Excluded = 0;
  uint8_t Visiting = 0;
  std::array<int32_t, kDaySlots + 1> DayBytesSent{};  // index 1..32
};

struct DaySlot {
  DayNumber DayDate = 0;
  uint16_t DayMsgs = 0;
};

struct ConferenceRecord {
  FixedText<3> ConfNumber;
  FixedText<25> AreaTag;
  uint16_t Tossed = 0;
  uint16_t Extracted = 0;
  uint16_t Forwarded = 0;
  uint8_t NodeLinkCount = 0;
  uint8_t Active = 0;
  std::array<DaySlot, kDaySlots + 1> Days{};           // index 1..32
  std::array<uint8_t, kDaySlots + 1> DayExtracted{};   // index 1..32
  std::array<uint8_t, kNodeSlots + 1> NodeList{};      // index 1..75, ended by the first 0
  uint8_t Excluded = 0;
};

struct ActivityTotals {
  uint16_t SessionCount = 0;
  uint16_t EchoConfCount = 0;
  uint16_t PassThruConfCount = 0;
  uint16_t RegularNodeCount = 0;
  int32_t NodeCount = 0;
  int32_t PktsRcvdTotal = 0;
  int32_t BytesRcvdTotal = 0;
  int32_t PktsSentTotal = 0;
  int32_t BytesSentTotal = 0;
  int32_t EchoTossedTotal = 0;
  int32_t EchoExtractedTotal = 0;
  int32_t EchoForwardedTotal = 0;
  int32_t NetmailImportedTotal = 0;
  int32_t NetmailExtractedTotal = 0;
  int32_t DuplicatesTotal = 0;
  int32_t TossRateSamples = 0;
  double TossRateSum = 0;
  double TossRateAverage = 0;
  FixedText<10> FirstStartDate;
  FixedText<10> FirstStartTime;
  FixedText<10> LastStartDate;
  FixedText<10> LastStartTime;
  FixedText<10> CurrentDayDate{"01/01/80"};
  uint16_t DayIndex = 1;
  bool MoreThan31Days = false;
  bool AwaitingFirstSession = true;
};

// What AddNode did, so the caller can stop the run or create the node's RECVD report.
enum class AddNodeResult {
  kFound,            // already in the table
  kCreatedRegular,   // a new regular node (area-list load)
  kCreatedVisiting,  // a new visiting node (first seen in the log)
  kNotCreated,       // no free slot, or a regular node once the scan has begun
  kTooManyNodes,     // a 76th regular node: the caller stops the run with 254
};

class ActivityStore {
 public:
  // Slots 1..75; slot 0 is unused.
  std::array<NodeRecord, kNodeSlots + 1> Nodes{};
  // In list order; the conference sort rearranges it.
  std::vector<ConferenceRecord> Conferences;
  ActivityTotals Totals;

  // Working fields shared with the operations.
  FixedText<25> CurrentNodeAddress;
  FixedText<30> CurrentAreaTag;
  FixedText<3> CurrentConfNumber;
  int NodeCursor = 0;          // the slot FindNode found
  int FreeSlot = 0;            // the first empty slot FindNode saw, 0 for none
  int CurrentConference = -1;  // index into Conferences, -1 for none

  bool FindNode();
  AddNodeResult AddNode(bool visiting);
  // Amounts in this order: pktsRcvd, pktsSent, bytesRcvd, bytesSent, dayPkts, dayBytes, dayTossed.
  // Returns the slot credited, 0 when the amounts were dropped.
  int AddNodeCounts(int32_t pkts_rcvd, int32_t pkts_sent, int32_t bytes_rcvd, int32_t bytes_sent,
                    int32_t day_pkts, int32_t day_bytes, int32_t day_tossed);
  bool FindConference();
  // False when the list is full (the caller stops the run with 255).
  bool AddConference(int word_count);
  void AddConferenceCounts(int32_t tossed, int32_t forwarded, int32_t extracted);
  void SetDayDate(DayNumber day);
  void FreeConferenceList();
};

}  // namespace tallix
