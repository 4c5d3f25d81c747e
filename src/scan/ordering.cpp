/*
 * Puts the conference list and the node table of an ActivityStore into the order of a text key
 * built from each record. Numbers in a key are padded with zeros, so that plain string comparison
 * gives numeric order. Both sorts move records to new positions and therefore end by having the
 * store rebuild the matching index.
 */
#include "scan/ordering.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

std::string NodeSortKey(const NodeRecord& node) {
  constexpr std::string_view kParts = ":/";
  const std::string_view address = node.Address.view();
  // 1:234/5 becomes 000010023400005. Unpadded text would put net 1000 before net 234.
  std::string key = PadLeftWith(WordAt(1, address, kParts), '0', 5);
  key += PadLeftWith(WordAt(2, address, kParts), '0', 5);
  key += PadLeftWith(WordAt(3, address, kParts), '0', 5);
  return key;
}

std::string ConferenceSortKey(const ConferenceRecord& conference, bool by_area_name) {
  if (by_area_name) return conference.AreaTag.str();
  // 7 becomes 007 and so sorts before 010.
  return PadLeftWith(conference.ConfNumber.view(), '0', 3);
}

void SortConferenceList(ActivityStore& store, bool by_area_name) {
  std::vector<ConferenceRecord>& list = store.Conferences;
  // Keys are built once; only the references are sorted. std::string compares bytes unsigned.
  std::vector<std::string> keys;
  keys.reserve(list.size());
  for (const ConferenceRecord& conference : list) {
    keys.push_back(ConferenceSortKey(conference, by_area_name));
  }
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Conferences with equal keys must keep their order, since the reindexing below depends on which
  // comes first.
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

  std::vector<ConferenceRecord> sorted;
  sorted.reserve(list.size());
  // The order holds each index once, so no record is moved from twice.
  for (std::size_t index : order) sorted.push_back(std::move(list[index]));
  list = std::move(sorted);
  store.CurrentConference = -1;
  // The first record of a tag in the new order is the one found from now on.
  store.ReindexConferences();
}

void SortNodeTable(RunContext& ctx, ActivityStore& store) {
  const int32_t node_count = store.Totals.NodeCount;
  if (!ctx.options.QuietMode) {
    ctx.console.WriteLine(" Sorting " + LongToText(node_count) + " Node Addresses Found");
  }
  // Records sit in slots 1 to n and slot 0 is left alone; a negative count gives 0 and sorts
  // nothing.
  const int n = static_cast<int>(std::clamp<int32_t>(node_count, 0, kNodeSlots));
  // Selection sort: among equal keys the lowest slot is taken first.
  for (int i = 1; i < n; ++i) {
    int smallest = i;
    std::string smallest_key = NodeSortKey(store.Nodes[i]);
    for (int j = i + 1; j <= n; ++j) {
      std::string key = NodeSortKey(store.Nodes[j]);
      if (key < smallest_key) {
        smallest = j;
        smallest_key = std::move(key);
      }
    }
    if (smallest != i) std::swap(store.Nodes[i], store.Nodes[smallest]);
  }
  store.ReindexNodes();
}

}  // namespace tallix
