#include "scan/activity_store.h"

#include <algorithm>
#include <new>
#include <string>

#include "common/text.h"

namespace tallix {

namespace {

// Counters keep only the low bits of their sums; the amounts are longs.
void AddInto(uint16_t& counter, int32_t amount) {
  counter = static_cast<uint16_t>(counter + static_cast<uint32_t>(amount));
}

void AddInto(uint8_t& counter, int32_t amount) {
  counter = static_cast<uint8_t>(counter + static_cast<uint32_t>(amount));
}

void AddInto(int32_t& total, int32_t amount) {
  total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(amount));
}

// The log's day slot, kept inside 1..32 whatever DayIndex holds.
std::size_t DaySlotOf(uint16_t day_index) {
  return std::clamp<std::size_t>(day_index, 1, kDaySlots);
}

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
  return "RECVD-" + PadLeftWith(LongToText(slot), '0', 2) + ".RPT";
}

}  // namespace

bool ActivityStore::FindNode() {
  FreeSlot = 0;
  for (int slot = 1; slot <= kNodeSlots; ++slot) {
    const NodeRecord& node = Nodes[slot];
    if (node.Address.empty()) {
      FreeSlot = slot;
      return false;
    }
    if (node.Address == CurrentNodeAddress) {
      NodeCursor = slot;
      return true;
    }
  }
  return false;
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
  return AddNodeResult::kCreatedVisiting;
}

int ActivityStore::AddNodeCounts(int32_t pkts_rcvd, int32_t pkts_sent, int32_t bytes_rcvd,
                                 int32_t bytes_sent, int32_t day_pkts, int32_t day_bytes,
                                 int32_t day_tossed) {
  if (!FindNode()) {
    const AddNodeResult result = AddNode(true);
    if (result != AddNodeResult::kCreatedVisiting) return 0;
  }
  NodeRecord& node = Nodes[NodeCursor];
  AddInto(node.PktsRcvd, pkts_rcvd);
  AddInto(node.PktsSent, pkts_sent);
  AddInto(node.BytesRcvd, bytes_rcvd);
  AddInto(node.BytesSent, bytes_sent);
  AddInto(node.DayPkts, day_pkts);
  AddInto(node.DayBytes, day_bytes);
  AddInto(node.DayTossed, day_tossed);
  AddInto(node.DayBytesSent[DaySlotOf(Totals.DayIndex)], bytes_sent);
  return NodeCursor;
}

bool ActivityStore::FindConference() {
  const std::string_view tag = CurrentAreaTag.view();
  for (std::size_t i = 0; i < Conferences.size(); ++i) {
    if (Conferences[i].AreaTag.view() == tag) {
      CurrentConference = static_cast<int>(i);
      return true;
    }
  }
  CurrentConference = -1;
  return false;
}

bool ActivityStore::AddConference(int word_count) {
  if (Conferences.size() >= kMaxConferences) return false;
  try {
    Conferences.emplace_back();
  } catch (const std::bad_alloc&) {
    return false;
  }
  ConferenceRecord& conference = Conferences.back();
  CurrentConference = static_cast<int>(Conferences.size() - 1);
  conference.AreaTag = CurrentAreaTag.view();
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
  if (!FindConference()) return;
  ConferenceRecord& conference = Conferences[static_cast<std::size_t>(CurrentConference)];
  const std::size_t day = DaySlotOf(Totals.DayIndex);
  AddInto(conference.Tossed, tossed);
  AddInto(conference.Forwarded, forwarded);
  AddInto(conference.Extracted, extracted);
  conference.Active = 1;
  AddInto(conference.Days[day].DayMsgs,
          static_cast<int32_t>(static_cast<uint32_t>(tossed) + static_cast<uint32_t>(extracted)));
  AddInto(conference.DayExtracted[day], extracted);
}

void ActivityStore::SetDayDate(DayNumber day) {
  const std::size_t slot = DaySlotOf(Totals.DayIndex);
  for (ConferenceRecord& conference : Conferences) conference.Days[slot].DayDate = day;
}

void ActivityStore::FreeConferenceList() {
  std::vector<ConferenceRecord>().swap(Conferences);
  CurrentConference = -1;
}

}  // namespace tallix
