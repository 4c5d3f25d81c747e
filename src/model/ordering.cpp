/*
 * Rearranges the activity store by string keys padded with zeros, so that plain byte comparison
 * gives numeric order. Both sorts shuffle a list of positions or slots and hand the finished
 * permutation to the store, which does the moving. Keys are built before sorting and stay in the
 * original order, so they are looked up through the old position or slot.
 */
#include "model/ordering.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "common/run_context.h"
#include "common/text.h"

namespace tallix {

std::string NodeSortKey(const NodeRecord& node) {
  constexpr std::string_view kParts = ":/";
  const std::string_view address = node.address.view();
  // Parts are taken by position, so an address without a zone shifts left: 123/45 gives 00123,
  // 00045 and 00000.
  std::string key = PadLeftWith(WordAt(1, address, kParts), '0', 5);
  key += PadLeftWith(WordAt(2, address, kParts), '0', 5);
  key += PadLeftWith(WordAt(3, address, kParts), '0', 5);
  return key;
}

std::string ConferenceSortKey(const ConferenceRecord& conference, bool by_area_name) {
  if (by_area_name) return conference.area_tag.str();
  // Letters compare above digits, so P (00P) falls after 9 (009) and before 10 (010).
  return PadLeftWith(conference.conf_number.view(), '0', 3);
}

void SortConferenceList(ActivityStore& store, bool by_area_name) {
  const std::vector<ConferenceRecord>& list = store.Conferences();
  // Keys are built once; only the positions are sorted. std::string compares bytes unsigned.
  std::vector<std::string> keys;
  keys.reserve(list.size());
  for (const ConferenceRecord& conference : list) {
    keys.push_back(ConferenceSortKey(conference, by_area_name));
  }
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  store.ReorderConferences(order);
}

void SortNodeTable(const RunContext& ctx, ActivityStore& store) {
  const int64_t node_count = store.Totals().node_count;
  if (!ctx.options.quiet_mode) {
    ctx.console.WriteLine(" Sorting " + LongToText(node_count) + " Node Addresses Found");
  }
  // Clamped before the cast so that slots 1..n lie within the table; the progress line prints the
  // count unclamped.
  const int n = static_cast<int>(std::clamp<int64_t>(node_count, 0, kNodeSlots));
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::vector<std::string> keys;  // slot 1 first
  keys.reserve(order.size());
  for (const int slot : order) keys.push_back(NodeSortKey(store.Node(slot)));
  const auto key_of = [&keys](int slot) -> const std::string& {
    return keys[static_cast<std::size_t>(slot - 1)];
  };
  // Selection sort, each smallest key swapped into place: not stable, so nodes with equal keys
  // can change places when a swap carries one of them behind the other.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    std::size_t smallest = i;
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      if (key_of(order[j]) < key_of(order[smallest])) smallest = j;
    }
    std::swap(order[i], order[smallest]);
  }
  // Entry i holds the old slot whose record goes to slot i + 1.
  store.ReorderNodes(order);
}

}  // namespace tallix
