#pragma once
// AREAS.BBS (or the /A: file) into the activity store: one conference per line with its node
// addresses, then the node and conference exclusion lists.

#include <functional>
#include <string_view>

#include "common/fixed_text.h"

namespace tallix {

struct RunContext;
struct TosserConfig;
class ActivityStore;
struct NodeRecord;

// The zone and net an abbreviated address borrows, carried from word to word and line to line.
struct NodeAddressCarry {
  FixedText<5> current_zone;
  FixedText<5> current_net;
};

// The full zone:net/node address of node word `word_number` (3 or more) of an area-list line,
// whose text is `word`; updates the carried zone and net.
FixedText<25> CompleteNodeAddress(NodeAddressCarry& carry, std::string_view default_zone,
                                  std::string_view word, int word_number);

// Told of each regular node the area list creates, as it is created (for its RECVD report).
using RegularNodeCreated = std::function<void(const NodeRecord& node)>;

// Loads the area list and both exclusion lists into the store, with the console line. A file
// error, a 76th node or a full conference list stops the run.
void LoadAreaList(const RunContext& ctx, ActivityStore& store, const TosserConfig& config,
                  const RegularNodeCreated& created);

// EX-NODES.LST and EX-CONFS.LST in the current directory; a missing list excludes nothing.
void LoadNodeExclusions(const RunContext& ctx, ActivityStore& store);
void LoadConferenceExclusions(const RunContext& ctx, ActivityStore& store);

}  // namespace tallix
