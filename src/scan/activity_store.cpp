#include "scan/activity_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "common/text.h"

namespace tallix {

std::string ReportNumber(int slot_number) { return PadLeftWith(LongToText(slot_number), '0', 2); }

namespace {

// A NodeList holds at most 75 slot numbers; a full list takes no more.
void AppendToNodeList(ConferenceRecord& conference, int slot) {
  for (int i = 1; i <= kNodeSlots; ++i) {
    if (conference.NodeList[i] == 0) {
      conference.NodeList[i] = static_cast<uint8_t>(slot);
      return;
    }
  }
}

std::string RecvdReportNameFor(int slot) {
  return "RECVD-" + ReportNumber(slot) + ".RPT";
}

}  // namespace

bool ActivityStore::FindNode() { return FindNodeNamed(CurrentNodeAddress.view()); }

void ActivityStore::ReindexNodes() {
  node_index_.fill(0);
  indexed_nodes_ = 0;
  // A walk from slot 1 stops at the first empty slot; slots behind it are never found.
  while (indexed_nodes_ < kNodeSlots && !Nodes[indexed_nodes_ + 1].Address.empty()) {
    IndexNode(++indexed_nodes_);
  }
}

// Among equal addresses the lowest slot stays the one found.
void ActivityStore::IndexNode(int slot) {
  const NameKey key = KeyOf(Nodes[slot].Address.view());
  node_keys_[slot] = key;
  constexpr std::size_t kMask = (std::size_t{1} << kNodeIndexBits) - 1;
  for (std::size_t at = HashOf<kNodeIndexBits>(key);; at = (at + 1) & kMask) {
    const int entry = node_index_[at];
    if (entry == 0) {
      node_index_[at] = static_cast<uint8_t>(slot);
      return;
    }
    if (node_keys_[entry] == key) return;
  }
}

AddNodeResult ActivityStore::AddNode(bool visiting) {
  ConferenceRecord* conference =
      CurrentConference >= 0 && static_cast<std::size_t>(CurrentConference) < Conferences.size()
          ? &Conferences[static_cast<std::size_t>(CurrentConference)]
          : nullptr;

  if (FindNode()) {
    if (!visiting && conference != nullptr) AppendToNodeList(*conference, NodeCursor);
    return AddNodeResult::kFound;
  }
  // A slot with an empty address counts as free, so such a node would be lost and its slot
  // taken again.
  if (CurrentNodeAddress.empty()) return AddNodeResult::kNotCreated;

  if (!visiting) {
    // Regular nodes come only from the area list, before the log's first session.
    if (!Totals.AwaitingFirstSession) return AddNodeResult::kNotCreated;
    if (Totals.RegularNodeCount >= kNodeSlots || FreeSlot == 0) return AddNodeResult::kTooManyNodes;
    NodeRecord& node = Nodes[FreeSlot];
    node.Address = CurrentNodeAddress.view();
    node.RecvdReportName = RecvdReportNameFor(FreeSlot);
    node.Visiting = 0;
    node.Excluded = 0;
    node.SlotNumber = static_cast<uint8_t>(FreeSlot);
    if (conference != nullptr) AppendToNodeList(*conference, FreeSlot);
    AddInto(Totals.RegularNodeCount, 1);
    AddInto(Totals.NodeCount, 1);
    NodeCursor = FreeSlot;
    indexed_nodes_ = FreeSlot;
    IndexNode(FreeSlot);
    return AddNodeResult::kCreatedRegular;
  }

  // A node first seen in the log, also one named before the log's first session.
  if (FreeSlot == 0) return AddNodeResult::kNotCreated;
  NodeRecord& node = Nodes[FreeSlot];
  node.Address = CurrentNodeAddress.view();
  node.RecvdReportName = RecvdReportNameFor(FreeSlot);
  node.Visiting = 1;
  node.SlotNumber = static_cast<uint8_t>(FreeSlot);
  AddInto(Totals.NodeCount, 1);
  NodeCursor = FreeSlot;
  indexed_nodes_ = FreeSlot;
  IndexNode(FreeSlot);
  return AddNodeResult::kCreatedVisiting;
}

int ActivityStore::AddNodeCounts(int32_t pkts_rcvd, int32_t pkts_sent, int32_t bytes_rcvd,
                                 int32_t bytes_sent, int32_t day_pkts, int32_t day_bytes,
                                 int32_t day_tossed) {
  if (!FindNode()) {
    return CountIntoNewNode(pkts_rcvd, pkts_sent, bytes_rcvd, bytes_sent, day_pkts, day_bytes,
                            day_tossed);
  }
  return CountIntoNode(pkts_rcvd, pkts_sent, bytes_rcvd, bytes_sent, day_pkts, day_bytes,
                       day_tossed);
}

// A node not in the table: created as a visiting one when a slot is free.
int ActivityStore::CountIntoNewNode(int32_t pkts_rcvd, int32_t pkts_sent, int32_t bytes_rcvd,
                                    int32_t bytes_sent, int32_t day_pkts, int32_t day_bytes,
                                    int32_t day_tossed) {
  if (AddNode(true) != AddNodeResult::kCreatedVisiting) return 0;
  return CountIntoNode(pkts_rcvd, pkts_sent, bytes_rcvd, bytes_sent, day_pkts, day_bytes,
                       day_tossed);
}

bool ActivityStore::FindConference() { return FindConferenceNamed(CurrentAreaTag.view()); }

// The list changed behind the index (records put in by hand), or holds more records than
// AddConference allows, which the index does not take: walked from its head.
bool ActivityStore::FindConferenceByWalk(std::string_view tag) {
  if (Conferences.size() <= kMaxConferences) {
    ReindexConferences();
    return FindConferenceNamed(tag);
  }
  CurrentConference = -1;
  for (std::size_t i = 0; i < Conferences.size(); ++i) {
    if (Conferences[i].AreaTag.view() == tag) {
      CurrentConference = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void ActivityStore::ReindexConferences() {
  conference_index_.fill(0);
  conference_keys_.clear();
  if (Conferences.size() > kMaxConferences) return;  // FindConference walks such a list
  conference_keys_.reserve(Conferences.size());
  for (std::size_t i = 0; i < Conferences.size(); ++i) IndexConference(i);
}

// Positions are indexed in list order and an equal tag already indexed is kept, so the first
// record of a tag in list order is the one found.
void ActivityStore::IndexConference(std::size_t position) {
  const NameKey key = KeyOf(Conferences[position].AreaTag.view());
  conference_keys_.push_back(key);
  constexpr std::size_t kMask = (std::size_t{1} << kConferenceIndexBits) - 1;
  for (std::size_t at = HashOf<kConferenceIndexBits>(key);; at = (at + 1) & kMask) {
    const std::size_t entry = conference_index_[at];
    if (entry == 0) {
      conference_index_[at] = static_cast<uint16_t>(position + 1);
      return;
    }
    if (conference_keys_[entry - 1] == key) return;
  }
}

bool ActivityStore::AddConference(int word_count) {
  if (Conferences.size() >= kMaxConferences) return false;
  try {
    // Room for its key first, so that a record once in the list is in the index too.
    conference_keys_.reserve(Conferences.size() + 1);
    Conferences.emplace_back();
  } catch (const std::bad_alloc&) {
    return false;
  }
  ConferenceRecord& conference = Conferences.back();
  CurrentConference = static_cast<int>(Conferences.size() - 1);
  conference.AreaTag = CurrentAreaTag.view();
  if (conference_keys_.size() + 1 == Conferences.size()) IndexConference(Conferences.size() - 1);
  conference.ConfNumber = CurrentConfNumber.view();
  // A byte: a line with more than 257 words still counts as 255 links.
  if (word_count > 2) conference.NodeLinkCount = static_cast<uint8_t>(std::min(word_count - 2, 255));
  conference.Excluded = 0;
  if (Totals.AwaitingFirstSession) {
    if (conference.ConfNumber == "P") {
      AddInto(Totals.PassThruConfCount, 1);
    } else {
      AddInto(Totals.EchoConfCount, 1);
    }
  }
  return true;
}

void ActivityStore::AddConferenceCounts(int32_t tossed, int32_t forwarded, int32_t extracted) {
  if (FindConference()) CountIntoConference(tossed, forwarded, extracted);
}

void ActivityStore::SetDayDate(DayNumber day) {
  const std::size_t slot = DaySlot();
  for (ConferenceRecord& conference : Conferences) conference.Days[slot].DayDate = day;
}

void ActivityStore::FreeConferenceList() {
  std::vector<ConferenceRecord>().swap(Conferences);
  CurrentConference = -1;
  conference_index_.fill(0);
  conference_keys_.clear();
}

}  // namespace tallix
