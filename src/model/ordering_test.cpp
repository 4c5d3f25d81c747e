/*
 * Checks the sort keys, the two sorts and the store's lookups after a sort. The fixture fills a
 * real store through its own add calls and uses the editor for state those calls would not give
 * directly. Tests then read back numbers, tags or addresses in store order and compare them with
 * the expected sequence. Progress output is read from the fake console that the run context writes
 * to.
 */
#include "model/ordering.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/fake/fake_run.h"
#include "common/run_context.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

class OrderingTest : public ::testing::Test {
 protected:
  // A failed ASSERT in a helper leaves only the helper: the test is marked failed but goes on with
  // a shorter list.
  void AddConf(std::string_view number, std::string_view tag) {
    ASSERT_NE(store.AddConference(tag, number, 3), std::nullopt);
  }
  [[nodiscard]] std::vector<std::string> Numbers() const {
    std::vector<std::string> numbers;
    for (const ConferenceRecord& c : store.Conferences()) numbers.push_back(c.conf_number.str());
    return numbers;
  }
  [[nodiscard]] std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (const ConferenceRecord& c : store.Conferences()) tags.push_back(c.area_tag.str());
    return tags;
  }
  // Puts the addresses into slots 1.. in the given order, as the log would.
  void AddNodes(const std::vector<std::string>& addresses) {
    // Cleared before the first add, as the loop expects every address to be created as a visiting
    // node.
    ActivityStoreEditor(store).Totals().awaiting_first_session = false;
    for (const std::string& address : addresses) {
      ASSERT_EQ(store.AddNode(address, NodeKind::kVisiting).result,
                AddNodeResult::kCreatedVisiting);
    }
  }
  [[nodiscard]] std::vector<std::string> SlotAddresses() const {
    std::vector<std::string> addresses;
    // Slots count from 1, so the upper bound is included.
    for (int slot = 1; slot <= store.Totals().node_count; ++slot) {
      addresses.push_back(store.Node(slot).address.str());
    }
    return addresses;
  }

  // The references below bind to parts of this object, so it has to be declared before them:
  // members are initialized in declaration order.
  FakeRun run;
  FakeConsole& console = run.console;
  FakeFileSystem& fs = run.fs;
  RunContext& ctx = run.ctx;
  ActivityStore store;
};

// The keys are 100, 00P, 010, 009 and 001; P lands between 9 and 10 because its letter is compared
// with the 9 of 009 but its leading 00 is below the 01 of 010.
TEST_F(OrderingTest, ConferencesSortByPaddedNumber) {
  for (std::string_view number : {"100", "P", "10", "9", "1"}) AddConf(number, number);
  SortConferenceList(store, false);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "9", "P", "10", "100"}));
}

// 001, 1 and 01 all pad to 001, so these three tie and must stay in the order they were added,
// while 2 becomes 002 and goes last.
TEST_F(OrderingTest, EqualNumbersKeepTheirListOrder) {
  AddConf("001", "FIRST");
  AddConf("2", "SECOND");
  AddConf("1", "THIRD");
  AddConf("01", "FOURTH");
  SortConferenceList(store, false);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"FIRST", "THIRD", "FOURTH", "SECOND"}));
}

// All records share the number 1, so only the tags can decide the order. The C of the last tag is
// written as \x43 because a hex escape takes in every hex digit that follows, and a plain C would
// become part of it.
TEST_F(OrderingTest, WithAreaNamesConferencesSortByTagBytes) {
  // Bytes compare unsigned: a code page 437 letter sorts after Z.
  for (std::string_view tag : {"B", "\x8E\x43HO", "ABCD", "ABC", "Z"}) AddConf("1", tag);
  SortConferenceList(store, true);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"ABC", "ABCD", "B", "Z", "\x8E\x43HO"}));
}

// The marked record starts at position 0 and must arrive at position 1 with its tag, count and
// node list together; sorting the keys alone would leave them behind.
TEST_F(OrderingTest, SortingMovesWholeRecords) {
  AddConf("2", "TWO");
  AddConf("1", "ONE");
  ActivityStoreEditor(store).Conference(0).tossed = 7;
  ActivityStoreEditor(store).Conference(0).node_list[1] = 3;
  SortConferenceList(store, false);
  EXPECT_EQ(store.Conference(1).area_tag.view(), "TWO");
  EXPECT_EQ(store.Conference(1).tossed, 7);
  EXPECT_EQ(store.Conference(1).node_list[1], 3);
}

TEST_F(OrderingTest, EmptyAndSingleListsStayAsTheyAre) {
  SortConferenceList(store, false);
  EXPECT_TRUE(store.Conferences().empty());
  AddConf("5", "ONLY");
  SortConferenceList(store, true);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"ONLY"}));
}

// The number changes from case to case while the area key stays the same, which shows that each
// mode ignores the other field.
TEST_F(OrderingTest, ConferenceSortKeys) {
  ConferenceRecord conference;
  conference.area_tag = "SOME_ECHO";
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"5", "005"}, {"12", "012"}, {"P", "00P"}, {"100", "100"}};
  for (const auto& [number, key] : cases) {
    conference.conf_number = number;
    EXPECT_EQ(ConferenceSortKey(conference, false), key) << number;
    EXPECT_EQ(ConferenceSortKey(conference, true), "SOME_ECHO");
  }
}

// Padding never cuts: the six-digit net 123456 stays whole and makes the key 16 characters long.
// Missing parts become 00000, so an empty address gives fifteen zeros.
TEST_F(OrderingTest, NodeSortKeys) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"1:123/45", "000010012300045"}, {"123/45", "001230004500000"},
      {"1:2/3.4", "0000100002003.4"},  {"1:123456/7", "0000112345600007"},
      {"", "000000000000000"},
  };
  for (const auto& [address, key] : cases) {
    NodeRecord node;
    node.address = address;
    EXPECT_EQ(NodeSortKey(node), key) << address;
  }
}

// Comparing the bare addresses would put 1:200/5 before 1:30/7, as 2 is below 3; the padded nets
// 00030 and 00200 put them right.
TEST_F(OrderingTest, NodesSortByZoneNetAndNode) {
  AddNodes({"2:10/1", "1:200/5", "1:30/7"});
  SortNodeTable(ctx, store);
  EXPECT_EQ(SlotAddresses(), (std::vector<std::string>{"1:30/7", "1:200/5", "2:10/1"}));
  EXPECT_EQ(console.Transcript(), " Sorting 3 Node Addresses Found\n");
}

// The node parts are 00300, 003.4, 00100, 00010 and 00003. A dot is below the digit 0 in ASCII, so
// 003.4 comes just before 00300 but after 00100.
TEST_F(OrderingTest, APointAddressSortsAfterSmallerNodeNumbers) {
  AddNodes({"1:2/300", "1:2/3.4", "1:2/100", "1:2/10", "1:2/3"});
  SortNodeTable(ctx, store);
  EXPECT_EQ(SlotAddresses(),
            (std::vector<std::string>{"1:2/3", "1:2/10", "1:2/100", "1:2/3.4", "1:2/300"}));
}

// 1:1/1 was added second, so after moving to slot 1 it still carries slot_number 2 and the report
// name made from it. Position in the table and slot_number therefore differ after a sort.
TEST_F(OrderingTest, NodesKeepTheirSlotNumbersAndCounts) {
  AddNodes({"1:9/9", "1:1/1", "1:5/5"});
  ActivityStoreEditor(store).Node(1).pkts_rcvd = 11;
  SortNodeTable(ctx, store);
  EXPECT_EQ(store.Node(1).address.view(), "1:1/1");
  EXPECT_EQ(store.Node(1).slot_number, 2);
  EXPECT_EQ(store.Node(1).recvd_report_name.view(), "RECVD-02.RPT");
  EXPECT_EQ(store.Node(3).address.view(), "1:9/9");
  EXPECT_EQ(store.Node(3).slot_number, 1);
  EXPECT_EQ(store.Node(3).pkts_rcvd, 11);
}

TEST_F(OrderingTest, EqualNodeKeysCanChangePlacesInTheSelectionSort) {
  // 1:2/3 and 1:02/3 have the same key; swapping 1:1/1 to the front carries 1:02/3 (slot 1)
  // behind 1:2/3 (slot 2), and equal keys are never swapped back.
  AddNodes({"1:02/3", "1:2/3", "1:1/1"});
  SortNodeTable(ctx, store);
  EXPECT_EQ(SlotAddresses(), (std::vector<std::string>{"1:1/1", "1:2/3", "1:02/3"}));
}

// Lookups after a sort find what a walk of the new order finds: the first record of a tag in
// the sorted list, the slot a node moved to.
TEST_F(OrderingTest, LookupsFollowTheSortedOrder) {
  AddConf("20", "TWICE");
  AddConf("10", "TWICE");
  AddConf("5", "ONCE");
  // Looked up before the sort too, so that an answer remembered from the old order would show: the
  // first TWICE is at 0 now and at 1 afterwards.
  ASSERT_EQ(store.FindConference("TWICE"), 0);

  SortConferenceList(store, false);  // 5, 10, 20
  ASSERT_EQ(Numbers(), (std::vector<std::string>{"5", "10", "20"}));
  const struct {
    std::string_view tag;
    std::optional<int> position;
  } conference_cases[] = {{"TWICE", 1}, {"ONCE", 0}, {"NONE", std::nullopt}};
  for (const auto& c : conference_cases) {
    EXPECT_EQ(store.FindConference(c.tag), c.position) << c.tag;
  }
  // The counts go to the first TWICE in the new order, number 10, and the one with number 20 stays
  // at zero.
  store.AddConferenceCounts("TWICE", {.tossed = 7});
  EXPECT_EQ(store.Conference(1).tossed, 7);
  EXPECT_EQ(store.Conference(2).tossed, 0);

  AddNodes({"2:10/1", "1:200/5", "1:30/7"});
  SortNodeTable(ctx, store);
  const struct {
    std::string_view address;
    int slot;
  } node_cases[] = {{"1:30/7", 1}, {"1:200/5", 2}, {"2:10/1", 3}};
  for (const auto& c : node_cases) {
    EXPECT_EQ(store.FindNode(c.address), c.slot) << c.address;
  }
  // Slot 0 means not found, as real slots start at 1. Adding the same address then takes slot 4,
  // behind the three sorted nodes.
  EXPECT_EQ(store.FindNode("3:3/3"), 0);
  EXPECT_EQ(store.AddNode("3:3/3", NodeKind::kVisiting).slot, 4);
}

TEST_F(OrderingTest, ProgressLineWithFewNodesAndNoneInQuietMode) {
  AddNodes({"1:1/1"});
  SortNodeTable(ctx, store);
  EXPECT_EQ(console.Transcript(), " Sorting 1 Node Addresses Found\n");
  EXPECT_EQ(SlotAddresses(), (std::vector<std::string>{"1:1/1"}));

  // Emptied so that the transcript below holds the quiet run alone.
  console.Clear();
  ctx.options.quiet_mode = true;
  SortNodeTable(ctx, store);
  EXPECT_EQ(console.Transcript(), "");
}

}  // namespace
}  // namespace tallix
