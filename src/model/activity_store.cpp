#include "model/activity_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "common/text.h"

namespace tallix {

std::string ReportNumber(int slot_number) { return PadLeftWith(LongToText(slot_number), '0', 2); }

namespace {

// A node_list holds at most 75 slot numbers; a full list takes no more.
void AppendToNodeList(ConferenceRecord& conference, int slot) {
  for (int i = 1; i <= kNodeSlots; ++i) {
    if (conference.node_list[i] == 0) {
      conference.node_list[i] = static_cast<uint8_t>(slot);
      return;
    }
  }
}

std::string RecvdReportNameFor(int slot) { return "RECVD-" + ReportNumber(slot) + ".RPT"; }

}  // namespace

void ActivityStore::ReindexNodes() {
  node_index_.fill(0);
  used_slots_ = 0;
  while (used_slots_ < kNodeSlots && !nodes_[used_slots_ + 1].address.empty()) {
    IndexNode(++used_slots_);
  }
}

// Among equal addresses the lowest slot stays the one found.
void ActivityStore::IndexNode(int slot) {
  const NameKey key = KeyOf(nodes_[static_cast<std::size_t>(slot)].address.view());
  node_keys_[static_cast<std::size_t>(slot)] = key;
  constexpr std::size_t kMask = (std::size_t{1} << kNodeIndexBits) - 1;
  for (std::size_t at = HashOf<kNodeIndexBits>(key);; at = (at + 1) & kMask) {
    const int entry = node_index_[at];
    if (entry == 0) {
      node_index_[at] = static_cast<uint8_t>(slot);
      return;
    }
    if (node_keys_[static_cast<std::size_t>(entry)] == key) return;
  }
}

AddedNode ActivityStore::AddNode(std::string_view address, NodeKind kind,
                                 std::optional<int> conference) {
  const std::string_view name = NodeName(address);
  ConferenceRecord* linked = kind == NodeKind::kRegular && conference && *conference >= 0 &&
                                     static_cast<std::size_t>(*conference) < conferences_.size()
                                 ? &conferences_[static_cast<std::size_t>(*conference)]
                                 : nullptr;

  if (const int slot = FindNode(name); slot != 0) {
    if (linked != nullptr) AppendToNodeList(*linked, slot);
    return {AddNodeResult::kFound, slot};
  }
  // A slot with an empty address counts as free, so such a node would be lost and its slot
  // taken again.
  if (name.empty()) return {AddNodeResult::kNotCreated, 0};
  const int free_slot = used_slots_ < kNodeSlots ? used_slots_ + 1 : 0;

  if (kind == NodeKind::kRegular) {
    // Regular nodes come only from the area list, before the log's first session.
    if (!totals_.awaiting_first_session) return {AddNodeResult::kNotCreated, 0};
    if (totals_.regular_node_count >= kNodeSlots || free_slot == 0) {
      return {AddNodeResult::kTooManyNodes, 0};
    }
    if (linked != nullptr) AppendToNodeList(*linked, free_slot);
    ++totals_.regular_node_count;
  } else if (free_slot == 0) {
    // A node first seen in the log, also one named before the log's first session.
    return {AddNodeResult::kNotCreated, 0};
  }
  NodeRecord& node = nodes_[static_cast<std::size_t>(free_slot)];
  node.address = name;
  node.recvd_report_name = RecvdReportNameFor(free_slot);
  node.visiting = kind == NodeKind::kVisiting;
  node.excluded = false;
  node.slot_number = static_cast<uint8_t>(free_slot);
  AddInto(totals_.node_count, 1);
  used_slots_ = free_slot;
  IndexNode(free_slot);
  return {
      kind == NodeKind::kRegular ? AddNodeResult::kCreatedRegular : AddNodeResult::kCreatedVisiting,
      free_slot};
}

// A node not in the table: created as a visiting one when a slot is free.
int ActivityStore::AddVisitingNodeCounts(std::string_view name, const NodeAmounts& amounts) {
  const AddedNode added = AddNode(name, NodeKind::kVisiting);
  if (added.result != AddNodeResult::kCreatedVisiting) return 0;
  CountIntoNode(nodes_[static_cast<std::size_t>(added.slot)], amounts);
  return added.slot;
}

void ActivityStore::NoteUnlisted(std::string_view tag, int64_t messages) {
  // A log whose tags the area list lacks altogether meets this for every Conf line: a hashed
  // lookup, as for the listed conferences.
  const NameKey key = KeyOf(tag.substr(0, decltype(UnlistedConference::area_tag)::kCapacity));
  constexpr std::size_t kMask = (std::size_t{1} << kUnlistedIndexBits) - 1;
  for (std::size_t at = HashOf<kUnlistedIndexBits>(key);; at = (at + 1) & kMask) {
    const std::size_t entry = unlisted_index_[at];
    if (entry != 0 && unlisted_keys_[entry - 1] == key) {
      AddInto(unlisted_.named[entry - 1].messages, messages);
      return;
    }
    if (entry != 0) continue;
    if (unlisted_.named.size() < kUnlistedConferenceLimit) {
      unlisted_.named.push_back(UnlistedConference{FixedText<25>(tag), messages});
      unlisted_keys_.push_back(key);
      unlisted_index_[at] = static_cast<uint8_t>(unlisted_.named.size());
      return;
    }
    // Beyond the limit a tag is not told from the ones seen before: each line counts once more.
    ++unlisted_.others;
    AddInto(unlisted_.other_messages, messages);
    return;
  }
}

void ActivityStore::ReindexConferences() {
  conference_index_.fill(0);
  conference_keys_.clear();
  conference_keys_.reserve(conferences_.size());
  for (std::size_t i = 0; i < conferences_.size(); ++i) IndexConference(i);
}

// Positions are indexed in list order and an equal tag already indexed is kept, so the first
// record of a tag in list order is the one found.
void ActivityStore::IndexConference(std::size_t position) {
  const NameKey key = KeyOf(conferences_[position].area_tag.view());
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

std::optional<int> ActivityStore::AddConference(std::string_view tag, std::string_view number,
                                                int word_count) {
  if (conferences_.size() >= kMaxConferences) return std::nullopt;
  try {
    // Room for its key first, so that a record once in the list is in the index too.
    conference_keys_.reserve(conferences_.size() + 1);
    conferences_.emplace_back();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  ConferenceRecord& conference = conferences_.back();
  conference.area_tag = tag;
  conference.conf_number = number;
  IndexConference(conferences_.size() - 1);
  // A byte: a line with more than 257 words still counts as 255 links.
  if (word_count > 2) {
    conference.node_link_count = static_cast<uint8_t>(std::min(word_count - 2, 255));
  }
  conference.excluded = false;
  if (totals_.awaiting_first_session) {
    if (conference.PassThru()) {
      ++totals_.pass_thru_conf_count;
    } else {
      ++totals_.echo_conf_count;
    }
  }
  return static_cast<int>(conferences_.size() - 1);
}

void ActivityStore::SetDayDate(DayNumber day) {
  const std::size_t slot = DaySlot();
  totals_.day_dates[slot] = day;
  for (ConferenceRecord& conference : conferences_) conference.days[slot].day_date = day;
}

void ActivityStore::BeginSession(std::string_view time, std::string_view date, DayNumber day) {
  if (totals_.awaiting_first_session) {
    totals_.first_start_time = time;
    totals_.first_start_date = date;
    totals_.awaiting_first_session = false;
    SetDayDate(day);
  }
  AddInto(totals_.session_count, 1);
  totals_.last_start_time = time;
  totals_.last_start_date = date;
}

void ActivityStore::BeginNextDay(DayNumber day) {
  totals_.current_day_date = totals_.last_start_date.view();
  if (totals_.session_count == 1) return;  // the first session's day keeps slot 1
  if (totals_.day_index < kDaySlots) ++totals_.day_index;
  if (totals_.day_index == kDaySlots) totals_.more_than_31_days = true;
  SetDayDate(day);
}

void ActivityStore::CloseNodeDay(int slot) {
  NodeRecord& node = nodes_[static_cast<std::size_t>(slot)];
  node.day_pkts = 0;
  node.day_tossed = 0;
  node.day_bytes = 0;
}

void ActivityStore::AddTossRate(double rate) {
  if (rate != 0) AddInto(totals_.toss_rate_samples, 1);
  totals_.toss_rate_sum += rate;
  if (totals_.toss_rate_samples > 0 && totals_.toss_rate_sum > 0) {
    totals_.toss_rate_average =
        totals_.toss_rate_sum / static_cast<double>(totals_.toss_rate_samples);
  }
}

void ActivityStore::FreeConferenceList() {
  std::vector<ConferenceRecord>().swap(conferences_);
  conference_index_.fill(0);
  conference_keys_.clear();
}

void ActivityStore::ReorderConferences(const std::vector<std::size_t>& order) {
  std::vector<ConferenceRecord> reordered;
  reordered.reserve(order.size());
  for (std::size_t position : order) reordered.push_back(conferences_[position]);
  conferences_ = std::move(reordered);
  ReindexConferences();
}

void ActivityStore::ReorderNodes(const std::vector<int>& order) {
  std::array<NodeRecord, kNodeSlots + 1> reordered = nodes_;
  for (std::size_t i = 0; i < order.size(); ++i) {
    reordered[i + 1] = nodes_[static_cast<std::size_t>(order[i])];
  }
  nodes_ = reordered;
  ReindexNodes();
}

}  // namespace tallix
