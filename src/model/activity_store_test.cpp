/*
 * Exercises the store in the order a run uses it: conferences and regular nodes are loaded first,
 * a session then starts the scan, and log amounts are credited after that. The order matters,
 * because starting a session stops the creation of regular nodes and the counting of conference
 * kinds. Expected results are read back through the const records and totals. Where a test needs a
 * certain day slot without walking through the days, it sets the cursor through the editor.
 * Several tests fill the node table or conference list to its limit and check both the last entry
 * accepted and the first one refused.
 */
#include "model/activity_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

// GoogleTest builds a new fixture for every test, so the store starts empty and slot numbers and
// list positions can be written as constants. The helpers share the conference member: AddConf
// sets it and Regular passes it on as the link target.
class ActivityStoreTest : public ::testing::Test {
 protected:
  // The conference of an area-list line, which the next regular nodes are linked to.
  void AddConf(std::string_view tag, std::string_view number = "1", int word_count = 3) {
    // The position is kept even when it is empty, so a failed add also clears the previous link
    // target.
    conference = store.AddConference(tag, number, word_count);
    // A fatal assertion in a helper returns from the helper only. The calling test carries on
    // after the failure is recorded.
    ASSERT_NE(conference, std::nullopt);
  }
  // Drops the slot and returns the result alone. Tests that need the slot call AddNode directly.
  AddNodeResult Regular(std::string_view address) {
    return store.AddNode(address, NodeKind::kRegular, conference).result;
  }
  // Leaves the three day_ amounts at zero, so a test of the RECVD day counts must call
  // AddNodeCounts itself. The 32-bit arguments widen to the 64-bit fields of NodeAmounts.
  int Count(std::string_view address, int32_t pkts_rcvd, int32_t pkts_sent, int32_t bytes_rcvd,
            int32_t bytes_sent) {
    return store.AddNodeCounts(address, {.pkts_rcvd = pkts_rcvd,
                                         .pkts_sent = pkts_sent,
                                         .bytes_rcvd = bytes_rcvd,
                                         .bytes_sent = bytes_sent});
  }
  [[nodiscard]] std::vector<int> NodeListOf(int position) const {
    std::vector<int> slots;
    const auto& list = store.Conference(position).node_list;
    // Both conditions are needed: a short list ends at its first 0, while a list with all 75
    // entries in use has no 0 to stop at. Index 0 is skipped because entries start at 1.
    for (int i = 1; i <= kNodeSlots && list[i] != 0; ++i) slots.push_back(list[i]);
    return slots;
  }
  // 75 regular nodes 1:1/1 .. 1:1/75, all linked to one conference.
  void FillWithRegularNodes() {
    AddConf("FULL");
    for (int n = 1; n <= kNodeSlots; ++n) {
      // The addresses are distinct, so node n lands in slot n, and the conference's node_list is
      // full afterwards too.
      ASSERT_EQ(Regular("1:1/" + std::to_string(n)), AddNodeResult::kCreatedRegular);
    }
  }
  // The first call ends the wait for the first session, which is the state the node and conference
  // creation rules look at. Day number 0 will do because the tests using this helper do not check
  // dates.
  void StartScan() { store.BeginSession("09:00:00", "03/14/1993", 0); }

  ActivityStore store;
  std::optional<int> conference;
};

TEST_F(ActivityStoreTest, StartsAsTheRunBeginsIt) {
  EXPECT_EQ(store.Totals().day_index, 1);
  EXPECT_EQ(store.Totals().current_day_date.view(), "01/01/80");
  EXPECT_TRUE(store.Totals().awaiting_first_session);
  EXPECT_FALSE(store.Totals().more_than_31_days);
  // Looking up a name in an empty table must stop at once on an empty index entry.
  EXPECT_EQ(store.FindNode("1:1/1"), 0);
  EXPECT_TRUE(store.Conferences().empty());
}

// The day cursor: the first session's day is slot 1, each later day takes the next slot, and
// slot 32 takes the 32nd day and every one after it; a session on the same day moves nothing.
TEST_F(ActivityStoreTest, SessionsAndDaysMoveTheDayCursor) {
  AddConf("ECHO");
  store.BeginSession("09:00:00", "03/01/1993", 100);
  // On the first day this keeps slot 1 and only sets the current date, so day_index is still 1
  // below.
  store.BeginNextDay(100);
  store.AddConferenceCounts("ECHO", {.tossed = 1});
  EXPECT_EQ(store.Totals().first_start_date.view(), "03/01/1993");
  EXPECT_FALSE(store.Totals().awaiting_first_session);
  EXPECT_EQ(store.Totals().day_index, 1);
  EXPECT_EQ(store.Totals().current_day_date.view(), "03/01/1993");
  store.BeginSession("21:00:00", "03/01/1993", 100);  // the same day: no new slot
  store.AddConferenceCounts("ECHO", {.tossed = 2});
  // Day 2 takes slot 2 and so on up to day 32 in slot 32; day 33 stays there. The date texts run
  // on to "04/33/1993", which is no calendar date, but the store is expected to keep the text as
  // given. The day number is passed separately, from 102 to 133.
  for (int day = 2; day <= 33; ++day) {
    const std::string date =
        "04/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/1993";
    const auto day_number = static_cast<DayNumber>(100 + day);
    store.BeginSession("09:00:00", date, day_number);
    store.BeginNextDay(day_number);
    store.AddConferenceCounts("ECHO", {.tossed = 10});
    // The flag must turn on with the 32nd day, when slot 32 is first taken, and not wait until a
    // second day shares that slot.
    EXPECT_EQ(store.Totals().more_than_31_days, day >= 32) << day;
  }
  const ActivityTotals& totals = store.Totals();
  // Two sessions on the first day and 32 in the loop make 34.
  EXPECT_EQ(totals.session_count, 34);
  EXPECT_EQ(totals.day_index, kDaySlots);
  EXPECT_EQ(totals.first_start_time.view(), "09:00:00");
  EXPECT_EQ(totals.last_start_date.view(), "04/33/1993");
  EXPECT_EQ(totals.current_day_date.view(), "04/33/1993");
  const ConferenceRecord& echo = store.Conference(0);
  // The two sessions of the first day toss 1 and 2 messages into the same slot.
  EXPECT_EQ(echo.days[1].day_msgs, 3);
  EXPECT_EQ(echo.days[1].day_date, 100);
  EXPECT_EQ(echo.days[31].day_msgs, 10);
  EXPECT_EQ(echo.days[32].day_msgs, 20);  // the 32nd and the 33rd day
  // Slot 32 was dated 132 first; the 33rd day dates it again, so the later day number remains.
  EXPECT_EQ(echo.days[32].day_date, 133);
  // 1 + 2 from the first day and 32 times 10 from the loop.
  EXPECT_EQ(echo.tossed, 323);
  // The slots' dates stay with the store even when no conference could hold them.
  EXPECT_EQ(totals.day_dates[1], 100);
  EXPECT_EQ(totals.day_dates[2], 102);
  EXPECT_EQ(totals.day_dates[32], 133);
}

TEST_F(ActivityStoreTest, TotalsTossRatesAndClosedNodeDays) {
  // Fields left out of the braces are zero, so a call adds only what it names.
  store.AddTotals({.pkts_rcvd = 1, .bytes_rcvd = 1500});
  store.AddTotals({.pkts_rcvd = 1, .bytes_rcvd = 500, .duplicates = 2});
  EXPECT_EQ(store.Totals().pkts_rcvd_total, 2);
  EXPECT_EQ(store.Totals().bytes_rcvd_total, 2000);
  EXPECT_EQ(store.Totals().duplicates_total, 2);
  store.AddTossRate(0);  // no sample
  store.AddTossRate(30);
  store.AddTossRate(60);
  EXPECT_EQ(store.Totals().toss_rate_samples, 2);
  // (30 + 60) / 2 is 45. Had the 0 counted as a sample, the average would be 30.
  EXPECT_DOUBLE_EQ(store.Totals().toss_rate_average, 45);

  AddConf("ECHO");
  Regular("1:1/1");
  // The node already exists, so this credits its slot and creates nothing. The day counts must be
  // nonzero before CloseNodeDay for the zeros below to prove anything.
  const int slot = store.AddNodeCounts("1:1/1", {.day_pkts = 2, .day_bytes = 9, .day_tossed = 4});
  store.CloseNodeDay(slot);
  EXPECT_EQ(store.Node(slot).day_pkts, 0);
  EXPECT_EQ(store.Node(slot).day_bytes, 0);
  EXPECT_EQ(store.Node(slot).day_tossed, 0);
  store.ExcludeNode(slot);
  store.ExcludeConference(0);
  EXPECT_EQ(store.Node(slot).excluded, 1);
  EXPECT_EQ(store.Conference(0).excluded, 1);
}

TEST_F(ActivityStoreTest, FindNodeMatchesExactly) {
  AddConf("ECHO");
  Regular("1:123/45");
  Regular("1:123/46");
  EXPECT_EQ(store.FindNode("1:123/46"), 2);
  EXPECT_EQ(store.FindNode("1:123/4"), 0);  // a prefix is not the node
  // An empty name is answered with 0 before any key is built, so it cannot match a free slot's
  // empty address.
  EXPECT_EQ(store.FindNode(""), 0);
  // The next node takes the first free slot.
  EXPECT_EQ(store.AddNode("1:123/47", NodeKind::kRegular, conference).slot, 3);
}

TEST_F(ActivityStoreTest, RegularNodesTakeSlotsInOrderWithTheirReportNames) {
  AddConf("ECHO");
  for (int n = 1; n <= 10; ++n) Regular("1:2/" + std::to_string(n));

  EXPECT_EQ(store.Node(1).address.view(), "1:2/1");
  // The number in the name is the creation slot with a leading zero below 10; slots 7 and 10 below
  // cover both widths.
  EXPECT_EQ(store.Node(1).recvd_report_name.view(), "RECVD-01.RPT");
  EXPECT_EQ(store.Node(7).recvd_report_name.view(), "RECVD-07.RPT");
  EXPECT_EQ(store.Node(10).recvd_report_name.view(), "RECVD-10.RPT");
  EXPECT_EQ(store.Node(10).slot_number, 10);
  EXPECT_EQ(store.Node(10).visiting, 0);
  EXPECT_EQ(store.Totals().regular_node_count, 10);
  EXPECT_EQ(store.Totals().node_count, 10);
  EXPECT_EQ(NodeListOf(0), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(ActivityStoreTest, OneNodeOnSeveralLinesAndTwiceOnOneLine) {
  AddConf("FIRST");
  EXPECT_EQ(Regular("1:1/1"), AddNodeResult::kCreatedRegular);
  EXPECT_EQ(Regular("1:1/2"), AddNodeResult::kCreatedRegular);
  EXPECT_EQ(Regular("1:1/1"), AddNodeResult::kFound);
  AddConf("SECOND");
  EXPECT_EQ(Regular("1:1/2"), AddNodeResult::kFound);

  EXPECT_EQ(store.Totals().regular_node_count, 2);
  // A repeated address is linked again although no node is created: the third call returns kFound
  // and still appends slot 1. Links follow the calls and are not made unique.
  EXPECT_EQ(NodeListOf(0), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(NodeListOf(1), (std::vector<int>{2}));
}

TEST_F(ActivityStoreTest, ANodeListHoldsAtMost75Entries) {
  // 82 words stand for 80 node addresses, as the link count is the word count less 2.
  AddConf("BUSY", "1", 82);
  // The node is created once and linked on each call until the list is full. The last five links
  // are dropped without an error, and a full link list must not be reported as a full node table.
  for (int i = 0; i < 80; ++i) {
    EXPECT_NE(Regular("1:1/1"), AddNodeResult::kTooManyNodes);
  }
  EXPECT_EQ(NodeListOf(0).size(), 75u);
  EXPECT_EQ(store.Totals().regular_node_count, 1);
  // The node is still found, and a second conference still links it.
  AddConf("QUIET");
  EXPECT_EQ(Regular("1:1/1"), AddNodeResult::kFound);
  EXPECT_EQ(NodeListOf(1), (std::vector<int>{1}));
}

TEST_F(ActivityStoreTest, The76thRegularNodeIsRefused) {
  FillWithRegularNodes();
  // The refusal comes back as a result for the caller to act on; the node counts below stay at 75.
  EXPECT_EQ(Regular("1:1/76"), AddNodeResult::kTooManyNodes);
  EXPECT_EQ(Regular("1:1/75"), AddNodeResult::kFound);  // a known node is still linked
  EXPECT_EQ(store.Totals().regular_node_count, 75);
  EXPECT_EQ(store.Totals().node_count, 75);
}

TEST_F(ActivityStoreTest, ANodeFirstSeenInTheLogVisits) {
  AddConf("ECHO");
  Regular("1:1/1");
  StartScan();

  // Slot 1 belongs to the regular node, so the visitor takes slot 2. The amounts that caused its
  // creation are credited in the same call.
  EXPECT_EQ(Count("2:5/9", 1, 0, 1000, 0), 2);
  const NodeRecord& node = store.Node(2);
  EXPECT_EQ(node.address.view(), "2:5/9");
  EXPECT_EQ(node.visiting, 1);
  EXPECT_EQ(node.slot_number, 2);
  EXPECT_EQ(node.recvd_report_name.view(), "RECVD-02.RPT");
  EXPECT_EQ(node.pkts_rcvd, 1);
  EXPECT_EQ(node.bytes_rcvd, 1000);
  EXPECT_EQ(store.Totals().node_count, 2);
  EXPECT_EQ(store.Totals().regular_node_count, 1);
  // A visiting node is not linked to a conference.
  EXPECT_EQ(NodeListOf(0), (std::vector<int>{1}));
}

TEST_F(ActivityStoreTest, ANodeNamedBeforeTheFirstSessionVisitsToo) {
  ASSERT_TRUE(store.Totals().awaiting_first_session);
  // AddNodeCounts creates visiting nodes whether or not a session has begun, so a log line ahead
  // of the first session does not count as part of the area-list load.
  EXPECT_EQ(Count("1:9/9", 0, 1, 0, 50), 1);
  EXPECT_EQ(store.Node(1).visiting, 1);
  EXPECT_EQ(store.Totals().node_count, 1);
  EXPECT_EQ(store.Totals().regular_node_count, 0);
}

TEST_F(ActivityStoreTest, RegularNodesAreNotCreatedOnceTheScanBegan) {
  AddConf("ECHO");
  StartScan();
  EXPECT_EQ(Regular("1:1/1"), AddNodeResult::kNotCreated);
  // The refusal must leave the slot free, or the next visiting node would not get it.
  EXPECT_TRUE(store.Node(1).address.empty());
}

TEST_F(ActivityStoreTest, ANewNodeWithAllSlotsInUseIsDropped) {
  FillWithRegularNodes();
  StartScan();
  // Returned slot 0 tells the caller the amounts were dropped. Such a 0 must not be passed to
  // AddSlotCounts, which takes 1 to 75.
  EXPECT_EQ(Count("9:9/9", 1, 0, 500, 0), 0);
  EXPECT_EQ(store.Totals().node_count, 75);
  // A full table blocks new nodes only; known ones are still credited.
  EXPECT_EQ(Count("1:1/75", 1, 0, 500, 0), 75);
}

TEST_F(ActivityStoreTest, The76thNodeOfTheLogIsDropped) {
  AddConf("ECHO");
  for (int n = 1; n <= 70; ++n) Regular("1:1/" + std::to_string(n));
  StartScan();
  // Regular and visiting nodes share the 75 slots: 70 are taken by the load, so the visitors get
  // 71 to 75.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Count("2:2/" + std::to_string(n), 1, 0, 1, 0), 70 + n);
  EXPECT_EQ(Count("2:2/6", 1, 0, 1, 0), 0);
  EXPECT_EQ(store.FindNode("2:2/6"), 0);
  EXPECT_EQ(store.Totals().node_count, 75);
}

TEST_F(ActivityStoreTest, AnEmptyAddressIsNeverANode) {
  AddConf("ECHO");
  // Tried before the session starts, so the refusal comes from the empty address and not from the
  // scan having begun.
  EXPECT_EQ(Regular(""), AddNodeResult::kNotCreated);
  StartScan();
  EXPECT_EQ(Count("", 1, 0, 100, 0), 0);
  EXPECT_EQ(store.Totals().node_count, 0);
  EXPECT_TRUE(NodeListOf(0).empty());
}

TEST_F(ActivityStoreTest, NodeCountsGoIntoTheirFieldsAndTheDaySlot) {
  StartScan();
  // Moves the cursor straight to slot 3, so a count landing in slot 1 or 2 by mistake would show.
  ActivityStoreEditor(store).Totals().day_index = 3;
  ASSERT_EQ(store.AddNodeCounts("1:1/1", {.pkts_rcvd = 1,
                                          .pkts_sent = 2,
                                          .bytes_rcvd = 300,
                                          .bytes_sent = 400,
                                          .day_pkts = 5,
                                          .day_bytes = 600,
                                          .day_tossed = 7}),
            1);
  Count("1:1/1", 0, 1, 0, 10);
  // The reference stays good through the later calls because the nodes sit in a fixed array inside
  // the store.
  const NodeRecord& node = store.Node(1);
  EXPECT_EQ(node.pkts_rcvd, 1);
  EXPECT_EQ(node.pkts_sent, 3);
  EXPECT_EQ(node.bytes_rcvd, 300);
  EXPECT_EQ(node.bytes_sent, 410);
  EXPECT_EQ(node.day_pkts, 5);
  EXPECT_EQ(node.day_bytes, 600);
  EXPECT_EQ(node.day_tossed, 7);
  EXPECT_EQ(node.day_bytes_sent[3], 410);
  EXPECT_EQ(node.day_bytes_sent[2], 0);
  // The day slot keeps what the packets brought, whatever the RECVD day counts do.
  EXPECT_EQ(node.daily_pkts_rcvd[3], 1);
  EXPECT_EQ(node.daily_bytes_rcvd[3], 300);
  // The day_tossed amount above goes into the node's RECVD day count and not into daily_tossed.
  // That is why the slot holds 7 here and not 14, and why callers credit the two separately.
  store.AddDailyTossed(1, 7);
  // Closing the day clears the RECVD day counts but must leave the per-slot figures for the other
  // reports.
  store.CloseNodeDay(1);
  EXPECT_EQ(node.daily_tossed[3], 7);
  EXPECT_EQ(node.daily_pkts_rcvd[2], 0);
}

// A busy month passes 65,535 packets or messages and 2^31 bytes; no count wraps.
TEST_F(ActivityStoreTest, CountsGoPastSixteenAndThirtyTwoBits) {
  StartScan();
  // 70,000 packets of 40,000 bytes give 2,800,000,000 bytes, past both the 16-bit packet limit and
  // the signed 32-bit byte limit.
  for (int packet = 0; packet < 70000; ++packet) {
    store.AddNodeCounts("1:1/1", {.pkts_rcvd = 1, .bytes_rcvd = 40000, .day_pkts = 1});
  }
  const NodeRecord& node = store.Node(1);
  EXPECT_EQ(node.pkts_rcvd, 70000);
  EXPECT_EQ(node.day_pkts, 70000);
  EXPECT_EQ(node.bytes_rcvd, int64_t{2800000000});
  Count("1:1/1", 0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
  Count("1:1/1", 0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
  // Two credits of 2,147,483,647 give 4,294,967,294. The multiplication is done in 64 bits so the
  // expected value does not overflow itself.
  EXPECT_EQ(node.bytes_sent, int64_t{2} * std::numeric_limits<int32_t>::max());
  EXPECT_EQ(node.day_bytes_sent[1], node.bytes_sent);
  Count("1:1/1", -70001, 0, 0, 0);  // a negative amount subtracts
  EXPECT_EQ(node.pkts_rcvd, -1);

  AddConf("ECHO");
  // With the next line, tossed is 65535 + 4465 = 70000, forwarded 65535 + 2 = 65537 and extracted
  // 255 + 45 = 300. The day slot takes tossed and extracted, 70300.
  store.AddConferenceCounts("ECHO", {.tossed = 65535, .forwarded = 65535, .extracted = 255});
  store.AddConferenceCounts("ECHO", {.tossed = 4465, .forwarded = 2, .extracted = 45});
  const ConferenceRecord& echo = store.Conference(0);
  EXPECT_EQ(echo.tossed, 70000);
  EXPECT_EQ(echo.forwarded, 65537);
  EXPECT_EQ(echo.extracted, 300);
  EXPECT_EQ(echo.day_extracted[1], 300);
  EXPECT_EQ(echo.days[1].day_msgs, 70300);
}

TEST_F(ActivityStoreTest, ConferenceCountsGoToTheTaggedConferenceAndDay) {
  AddConf("FIRST");
  AddConf("SECOND");
  ActivityStoreEditor(store).Totals().day_index = 2;
  store.AddConferenceCounts("SECOND", {.tossed = 10, .forwarded = 3});
  store.AddConferenceCounts("SECOND", {.forwarded = 1, .extracted = 4});

  const ConferenceRecord& second = store.Conference(1);
  EXPECT_EQ(second.tossed, 10);
  EXPECT_EQ(second.forwarded, 4);
  EXPECT_EQ(second.extracted, 4);
  EXPECT_EQ(second.active, 1);
  // 10 tossed and 4 extracted; the 4 forwarded messages are left out of the day count.
  EXPECT_EQ(second.days[2].day_msgs, 14);
  EXPECT_EQ(second.day_extracted[2], 4);
  EXPECT_EQ(second.days[1].day_msgs, 0);
  // A conference becomes active through its own counts, so one without traffic stays inactive.
  EXPECT_EQ(store.Conference(0).active, 0);
}

TEST_F(ActivityStoreTest, CountsForAnUnknownTagAreDropped) {
  AddConf(std::string(25, 'A'));
  // Three ways to miss a 25-character tag: another name, one character too many, and a different
  // first byte. The 26-character tag is refused by its length and not cut to fit, unlike a node
  // address.
  const std::vector<std::string> unknown = {"OTHER", std::string(26, 'A'),
                                            "a" + std::string(24, 'A')};
  for (const std::string& tag : unknown) {
    store.AddConferenceCounts(tag, {.tossed = 5, .forwarded = 5, .extracted = 5});
    EXPECT_EQ(store.FindConference(tag), std::nullopt) << tag;
  }
  EXPECT_EQ(store.Conference(0).tossed, 0);
  EXPECT_EQ(store.Conference(0).active, 0);
}

TEST_F(ActivityStoreTest, UnknownTagsAreNotedWithTheirMessagesInFirstSeenOrder) {
  AddConf("KNOWN");
  store.AddConferenceCounts("BADECHO", {.tossed = 3, .forwarded = 7});
  store.AddConferenceCounts("KNOWN", {.tossed = 1});
  store.AddConferenceCounts("known", {.extracted = 2});  // tags compare exactly
  store.AddConferenceCounts("BADECHO", {.tossed = 1, .extracted = 4});
  const UnlistedConferences& unlisted = store.Unlisted();
  ASSERT_EQ(unlisted.named.size(), 2u);
  EXPECT_EQ(unlisted.named[0].area_tag, "BADECHO");
  // 3 + 1 tossed and 4 extracted make 8; the 7 forwarded are ignored.
  EXPECT_EQ(unlisted.named[0].messages, 8);  // tossed and extracted, not forwarded
  EXPECT_EQ(unlisted.named[1].area_tag, "known");
  EXPECT_EQ(unlisted.named[1].messages, 2);
  EXPECT_EQ(unlisted.others, 0);
  EXPECT_EQ(store.Conference(0).tossed, 1);
}

TEST_F(ActivityStoreTest, UnknownTagsBeyondTheLimitAreSummed) {
  // Fills the named list exactly, with BAD0 to BAD99.
  for (std::size_t n = 0; n < kUnlistedConferenceLimit; ++n) {
    store.AddConferenceCounts("BAD" + std::to_string(n), {.tossed = 1});
  }
  store.AddConferenceCounts("BAD0", {.tossed = 1});  // still told apart
  store.AddConferenceCounts("LATE", {.tossed = 2});
  store.AddConferenceCounts("LATER", {.extracted = 3});
  const UnlistedConferences& unlisted = store.Unlisted();
  EXPECT_EQ(unlisted.named.size(), kUnlistedConferenceLimit);
  EXPECT_EQ(unlisted.named[0].messages, 2);
  // LATE and LATER are counted as two conferences with 2 + 3 = 5 messages between them, and the
  // named list does not grow.
  EXPECT_EQ(unlisted.others, 2);
  EXPECT_EQ(unlisted.other_messages, 5);
}

TEST_F(ActivityStoreTest, AddConferenceStoresTheLineAndCountsTheKind) {
  // One area-list line and what the store should keep of it. The link count is the word count less
  // 2, held to 255 because the field is one byte: 7 words give 5, and 300 words give 255 instead
  // of 298.
  struct Case {
    std::string_view number;
    std::string tag;
    int word_count;
    std::string_view stored_tag;
    int link_count;
  };
  // A named string, because stored_tag in the table below is a view into it and must stay valid
  // until the checks are done.
  const std::string long_tag(30, 'T');
  const std::vector<Case> cases = {
      {"100", "SOME_ECHO", 7, "SOME_ECHO", 5},
      {"P", "PASS_AREA", 3, "PASS_AREA", 1},
      {"12", long_tag, 4, std::string_view(long_tag).substr(0, 25), 2},
      {"5", "WIDE", 300, "WIDE", 255},
  };
  for (const Case& c : cases) AddConf(c.tag, c.number, c.word_count);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ConferenceRecord& added = store.Conferences()[i];
    EXPECT_EQ(added.conf_number.view(), cases[i].number);
    EXPECT_EQ(added.area_tag.view(), cases[i].stored_tag);
    EXPECT_EQ(added.node_link_count, cases[i].link_count);
    EXPECT_EQ(added.excluded, 0);
  }
  // Four conferences were added, so the last position is 3.
  EXPECT_EQ(conference, 3);
  // "P" is the only number counted as pass-through; the other three count as echo conferences.
  EXPECT_EQ(store.Totals().echo_conf_count, 3);
  EXPECT_EQ(store.Totals().pass_thru_conf_count, 1);

  StartScan();  // conferences added after the load are not counted
  AddConf("LATE", "P");
  EXPECT_EQ(store.Totals().pass_thru_conf_count, 1);
}

TEST_F(ActivityStoreTest, TheConferenceListHoldsAtMost1199Records) {
  for (std::size_t i = 0; i < kMaxConferences; ++i) AddConf("TAG" + std::to_string(i));
  // Calls the store directly, since the helper would treat the expected empty result as a failure.
  EXPECT_EQ(store.AddConference("ONE_TOO_MANY", "1", 3), std::nullopt);
  EXPECT_EQ(store.Conferences().size(), kMaxConferences);
}

TEST_F(ActivityStoreTest, SetDayDateDatesTheCurrentSlotOfEveryConference) {
  AddConf("FIRST");
  AddConf("SECOND");
  // Dates whichever slot the cursor is on: slot 1 here, then slot 32 once the cursor has been
  // moved. Slot 2 was never current and must keep 0.
  ActivityStoreEditor(store).SetDayDate(34000);
  ActivityStoreEditor(store).Totals().day_index = 32;
  ActivityStoreEditor(store).SetDayDate(34040);
  for (const ConferenceRecord& dated : store.Conferences()) {
    EXPECT_EQ(dated.days[1].day_date, 34000);
    EXPECT_EQ(dated.days[32].day_date, 34040);
    EXPECT_EQ(dated.days[2].day_date, 0);
  }
}

// The lookups answer from tables beside the records; they must find what a walk from slot 1 or
// from the head of the list finds.
TEST_F(ActivityStoreTest, TheFirstConferenceOfATagInListOrderIsFound) {
  AddConf("SAME");
  AddConf("OTHER");
  AddConf("SAME");
  store.AddConferenceCounts("SAME", {.tossed = 3});
  // Position 2 holds the same tag, but the lookup must give the lowest position, so all counts for
  // a repeated tag gather in the first record.
  EXPECT_EQ(store.FindConference("SAME"), 0);
  EXPECT_EQ(store.Conference(0).tossed, 3);
  EXPECT_EQ(store.Conference(2).tossed, 0);

  // A tag cut to 25 characters is found by its first 25 only.
  AddConf(std::string(25, 'L') + "TAIL");
  EXPECT_EQ(store.FindConference(std::string(25, 'L')), 3);
}

TEST_F(ActivityStoreTest, EveryConferenceOfAFullListIsFoundAtItsPosition) {
  for (std::size_t i = 0; i < kMaxConferences; ++i) AddConf("TAG" + std::to_string(i));
  // With 1199 names in 4096 index entries, some lookups may have to step past other names'
  // entries; the key comparison must still pick the right position.
  for (std::size_t i = 0; i < kMaxConferences; ++i) {
    ASSERT_EQ(store.FindConference("TAG" + std::to_string(i)), static_cast<int>(i));
  }
  // A miss ends at an empty index entry, so the index must keep free entries even when the list is
  // full.
  EXPECT_EQ(store.FindConference("TAG" + std::to_string(kMaxConferences)), std::nullopt);
}

// Names of every length from 1 to 25 that differ in one byte only are told apart.
TEST_F(ActivityStoreTest, NamesDifferingInOneByteAreDifferentConferences) {
  std::vector<std::string> tags;
  // These lengths cover every way KeyOf reads a name: 1 to 3 bytes, 4 to 7, 8 and more with
  // overlapping words, and the 25th byte kept in the last word. They make 350 tags, well under the
  // list limit.
  for (std::size_t length = 1; length <= 25; ++length) {
    tags.emplace_back(length, 'A');
    for (std::size_t at = 0; at < length; ++at) {
      std::string tag(length, 'A');
      tag[at] = 'B';
      tags.push_back(tag);
    }
  }
  for (const std::string& tag : tags) AddConf(tag);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    ASSERT_EQ(store.FindConference(tags[i]), static_cast<int>(i)) << tags[i];
    // Crediting 1 to each tag in turn shows that no earlier tag's count went to this record.
    store.AddConferenceCounts(tags[i], {.tossed = 1});
    EXPECT_EQ(store.Conferences()[i].tossed, 1) << tags[i];
  }
}

TEST_F(ActivityStoreTest, NodesCreatedDuringTheScanAreFoundInTheirSlots) {
  AddConf("ECHO");
  for (int n = 1; n <= 70; ++n) Regular("1:1/" + std::to_string(n));
  StartScan();
  for (int n = 1; n <= 5; ++n) Count("2:2/" + std::to_string(n), 0, 1, 0, 10);
  // Every node of the full table, regular and visiting, is found where it was created.
  for (int slot = 1; slot <= kNodeSlots; ++slot) {
    const std::string address =
        slot <= 70 ? "1:1/" + std::to_string(slot) : "2:2/" + std::to_string(slot - 70);
    // Credits each node again and uses the returned slot as proof of where it was found. The five
    // visitors were already credited at creation, so node 71 ends with 2 packets and 20 bytes.
    EXPECT_EQ(Count(address, 0, 1, 0, 10), slot) << address;
  }
  EXPECT_EQ(store.Node(71).pkts_sent, 2);
  EXPECT_EQ(store.Node(71).bytes_sent, 20);
  EXPECT_EQ(store.FindNode("2:2/6"), 0);

  // A copy of the store finds the same slots.
  const ActivityStore copy = store;
  // The third visitor follows 70 regular nodes, so its slot is 73 in the copy too.
  EXPECT_EQ(copy.FindNode("2:2/3"), 73);
}

TEST_F(ActivityStoreTest, FreeConferenceListEmptiesTheList) {
  AddConf("FIRST");
  store.FreeConferenceList();
  EXPECT_TRUE(store.Conferences().empty());
  // The lookup table must be emptied with the records; an entry left behind would lead to a
  // position that no longer exists.
  EXPECT_EQ(store.FindConference("FIRST"), std::nullopt);
}

}  // namespace
}  // namespace tallix
