/*
 * Fills the activity store from the area list, then marks the nodes and conferences named in two
 * optional exclusion lists. Each area line gives one conference and the nodes linked to it, and
 * shortened node addresses are completed from the addresses before them, so lines and words must
 * be read in file order. The exclusions come last because they only mark entries the store already
 * holds. Running out of room in the store ends the load with an error box.
 */
#include "config/area_list.h"

#include <string>

#include "common/fatal.h"
#include "common/input_file.h"
#include "common/run_context.h"
#include "common/text.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"

namespace tallix {

namespace {

// Area-list lines are read whole, so node addresses far to the right are still linked.
constexpr std::size_t kAreaLineCapacity = 4096;
constexpr std::size_t kListLineCapacity = 80;
constexpr std::string_view kNodeExclusionList = "EX-NODES.LST";
constexpr std::string_view kConferenceExclusionList = "EX-CONFS.LST";
// Splits a full address into zone, net, node and point: "1:123/45.6" gives 1, 123, 45 and 6.
constexpr std::string_view kAddressParts = "./:";

void LoadAreaLine(const RunContext& ctx, ActivityStore& store, NodeAddressCarry& carry,
                  const TosserConfig& config, const RegularNodeCreated& created,
                  std::string_view line) {
  const std::string_view area_file = ctx.options.area_file_name.view();
  const int word_count = CountWords(line, " ");
  // A line without any node after its first two words adds no conference either; empty lines end
  // here too.
  if (word_count <= 2) return;

  const std::optional<int> conference = store.AddConference(
      UpperCase(WordAt(2, line, " ")), UpperCase(WordAt(1, line, " ")), word_count);
  if (!conference) StopWithErrorBox(ctx, DosError::kInsufficientMemory, area_file);
  Words words(line, " ");
  words.Next();
  words.Next();
  // Starts at 3 because CompleteNodeAddress treats the third word, the first node of the line, in
  // its own way.
  for (int i = 3; i <= word_count; ++i) {
    const FixedText<25> address =
        CompleteNodeAddress(carry, config.default_zone.view(), words.Next(), i);
    const AddedNode added = store.AddNode(address.view(), NodeKind::kRegular, conference);
    if (added.result == AddNodeResult::kTooManyNodes) {
      StopWithErrorBox(ctx, DosError::kTooManyNodes, area_file);
    }
    // A node that is already known from an earlier line is linked again but not reported, so the
    // callback sees it once.
    if (added.result == AddNodeResult::kCreatedRegular && created) {
      created(store.Node(added.slot));
    }
  }
}

}  // namespace

// With default zone 1, a line holding "123/45 46 200/7.3" gives "1:123/45", "1:123/46" and
// "1:200/7". Each address with a net updates the carry, which the shorter ones after it rely on.
FixedText<25> CompleteNodeAddress(NodeAddressCarry& carry, std::string_view default_zone,
                                  std::string_view word, int word_number) {
  FixedText<25> address(word);
  // The first node of a line without a zone gets the board's own zone.
  if (word_number == 3 && address.view().find(':') == std::string_view::npos) {
    address = std::string(default_zone) + ":" + address.str();
  }
  const std::string_view a = address.view();
  const bool has_zone = a.find(':') != std::string_view::npos;
  const bool has_net = a.find('/') != std::string_view::npos;
  if (has_zone && has_net) {
    carry.current_zone = WordAt(1, a, kAddressParts);
    carry.current_net = WordAt(2, a, kAddressParts);
    return address;
  }
  if (has_net) {
    // net/node: the node part ends at a '.', so a point is not kept here.
    carry.current_net = WordAt(1, a, kAddressParts);
    return FixedText<25>(carry.current_zone.str() + ":" + carry.current_net.str() + "/" +
                         std::string(WordAt(2, a, kAddressParts)));
  }
  // A bare node takes both zone and net from the carry and, unlike net/node, keeps its point.
  return FixedText<25>(carry.current_zone.str() + ":" + carry.current_net.str() + "/" +
                       std::string(a));
}

void LoadAreaList(const RunContext& ctx, ActivityStore& store, const TosserConfig& config,
                  const RegularNodeCreated& created) {
  const std::string_view area_file = ctx.options.area_file_name.view();
  ctx.console.Write("Reading in " + UpperCase(area_file) + "... ");

  InputFile file = InputFile::Open(ctx, area_file);
  file.ReadLine(kAreaLineCapacity);  // the first line is not an area

  // Lives across all lines, so a net stays in force until another address replaces it.
  NodeAddressCarry carry;
  // Reading at the end of the file gives an empty line, which loads nothing.
  do {
    std::string_view line = file.ReadLine(kAreaLineCapacity);
    while (!line.empty() && line.front() == ';') line = file.ReadLine(kAreaLineCapacity);
    // The end of the file is tested only after loading, so the last line is not lost.
    LoadAreaLine(ctx, store, carry, config, created, line);
  } while (!file.AtEnd());
  file.Close();

  LoadNodeExclusions(ctx, store);
  LoadConferenceExclusions(ctx, store);
  ctx.console.WriteLine(" Done!");
}

// A missing file means no exclusions. Only the first word of a line counts, and an address the
// store does not know is skipped, not added.
void LoadNodeExclusions(const RunContext& ctx, ActivityStore& store) {
  if (!ctx.fs.FileExists(kNodeExclusionList)) return;
  InputFile file = InputFile::Open(ctx, kNodeExclusionList);
  while (!file.AtEnd()) {
    const std::string_view line = file.ReadLine(kListLineCapacity);
    // Words are split at blanks only, so a tab can still cling to the address and has to be
    // trimmed.
    const std::string_view word = TrimWhite(WordAt(1, line, " "));
    // An empty entry would match the first free slot.
    if (word.empty()) continue;
    const FixedText<23> address(word);
    if (const int slot = store.FindNode(address.view()); slot != 0) store.ExcludeNode(slot);
  }
}

// Tags are put in capitals because LoadAreaLine stores them that way. "Not found" is an empty
// optional here, not 0 as it is for nodes.
void LoadConferenceExclusions(const RunContext& ctx, ActivityStore& store) {
  if (!ctx.fs.FileExists(kConferenceExclusionList)) return;
  InputFile file = InputFile::Open(ctx, kConferenceExclusionList);
  while (!file.AtEnd()) {
    const std::string_view line = file.ReadLine(kListLineCapacity);
    // The whole line is the tag.
    const FixedText<25> tag(TrimWhite(UpperCase(line)));
    if (tag.empty()) continue;
    if (const std::optional<int> position = store.FindConference(tag.view())) {
      store.ExcludeConference(*position);
    }
  }
}

}  // namespace tallix
