#pragma once
// The one order every report walks: the conference list by conference number (or by area tag
// with /E) and the node table by zone, net and node. Both rearrange the activity store itself.

#include <string>

#include "model/activity_store.h"

namespace tallix {

struct RunContext;

// Zone, net and node of the address, each left-padded with '0' to 5: 1:123/45 gives
// 000010012300045. A point suffix stays on the node part.
std::string NodeSortKey(const NodeRecord& node);

// The conference number left-padded with '0' to 3 (P gives 00P), or the area tag with /E.
std::string ConferenceSortKey(const ConferenceRecord& conference, bool by_area_name);

// Stable: conferences with equal keys keep their list order.
void SortConferenceList(ActivityStore& store, bool by_area_name);

// Prints the progress line (not with /Q), then orders slots 1..node_count. Records move whole,
// slot_number included, so report names and node_list entries still name the same nodes.
void SortNodeTable(const RunContext& ctx, ActivityStore& store);

}  // namespace tallix
