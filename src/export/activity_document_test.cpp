/*
 * Builds documents from stores filled through the store's own calls and compares them member by
 * member. TwoDayStore lays out a small board with two sessions on two days, and the first test
 * reads the parts of its document; the others take a log without sessions, badly written dates and
 * times, and 40 days of sessions. Build supplies the same configuration, options and start stamp
 * to them all, so just the store and the warnings vary.
 */
#include "export/activity_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_options.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

using json = nlohmann::ordered_json;

constexpr CalendarDefaults kCalendar{3, 2026};
// 9 * 3600 + 5 * 60 + 7 is 32707 seconds, expected back as T09:05:07.
const Stamp kStart{DayNumberOf(15, 3, 2026), 9 * 3600 + 5 * 60 + 7};

json Build(const ActivityStore& store, const std::vector<std::string>& warnings = {}) {
  TosserConfig config;
  config.own_address = "1:3645/10";
  RunOptions options;
  options.log_file_name = "QP.LOG";
  options.log_size = 4096;
  return BuildActivityDocument({.store = store,
                                .config = config,
                                .options = options,
                                .calendar = kCalendar,
                                .start = kStart,
                                .warnings = warnings});
}

// Two days of a board with an echo, a pass-thru area listed first, a regular and a visiting node.
ActivityStore TwoDayStore() {
  ActivityStore store;
  (void)store.AddConference("PASS_AREA", "P", 3);
  (void)store.AddConference("K\x84SE", "7", 4);  // CP437 0x84 is a-umlaut
  store.AddNode("1:1/2", NodeKind::kRegular, 1);
  store.AddNode("1:1/3", NodeKind::kRegular, 1);
  // Set through the editor, as the document takes forward_nodes from this total and not from
  // counting the nodes.
  ActivityStoreEditor(store).Totals().regular_node_count = 2;
  // The order matters: BeginNextDay opens the day slot that the counts after it go into, so the
  // 500 bytes land in the first day and the 5,000,000,000 sent bytes in the second.
  store.BeginSession("02:15:40", "03/11/1994", DayNumberOf(11, 3, 1994));
  store.BeginNextDay(DayNumberOf(11, 3, 1994));
  // This address was not added as a node, so the store takes it in as a visiting one; the FindNode
  // call below relies on that.
  store.AddNodeCounts("2:9/9", {.pkts_rcvd = 1, .bytes_rcvd = 500});
  store.AddDailyTossed(store.FindNode("2:9/9"), 4);
  // The first day's messages come out as 4 tossed + 1 extracted = 5.
  store.AddConferenceCounts("K\x84SE", {.tossed = 4, .forwarded = 8, .extracted = 1});
  store.AddConferenceCounts("NOT_LISTED", {.tossed = 2});
  store.BeginSession("20:14:03", "03/12/1994", DayNumberOf(12, 3, 1994));
  store.BeginNextDay(DayNumberOf(12, 3, 1994));
  // Past 32 bits: the export never cuts a count to a picture.
  store.AddNodeCounts("1:1/2", {.pkts_sent = 1, .bytes_sent = int64_t{5'000'000'000}});
  // Totals are added by a call of their own: 6 is the 4 of the listed conference plus the 2 of
  // NOT_LISTED.
  store.AddTotals({.bytes_sent = int64_t{5'000'000'000}, .echo_tossed = 6, .duplicates = 3});
  store.AddTossRate(184.3973);
  return store;
}

TEST(ActivityDocument, HoldsTheNumbersOfTheRun) {
  const json doc = Build(TwoDayStore(), {"one warning"});
  EXPECT_EQ(doc["format"], "tallix-activity");
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["program"], "TALLIX! v1.02");
  EXPECT_EQ(doc["generated"], "2026-03-15T09:05:07");
  // ordered_json compares its members in order, so the expected objects must name them in the
  // order the document writes.
  EXPECT_EQ(doc["board"], json({{"address", "1:3645/10"}, {"log", "QP.LOG"}, {"log_bytes", 4096}}));
  EXPECT_EQ(doc["period"], json({{"first_session", "1994-03-11T02:15:40"},
                                 {"last_session", "1994-03-12T20:14:03"},
                                 {"more_than_31_days", false}}));
  EXPECT_EQ(doc["days"], json({"1994-03-11", "1994-03-12"}));

  const json& totals = doc["totals"];
  EXPECT_EQ(totals["sessions"], 2);
  EXPECT_EQ(totals["duplicates"], 3);
  EXPECT_EQ(totals["echomail"]["tossed"], 6);
  EXPECT_EQ(totals["packets"]["sent_bytes"], int64_t{5'000'000'000});
  EXPECT_EQ(totals["packets"]["forwarded"], 0);
  EXPECT_EQ(totals["netmail"]["forwarded"], 0);
  EXPECT_DOUBLE_EQ(totals["toss_rate_per_minute"].get<double>(), 184.40);
  EXPECT_EQ(totals["echo_conferences"], 1);
  EXPECT_EQ(totals["pass_thru_conferences"], 1);
  EXPECT_EQ(totals["forward_nodes"], 2);

  // The board's own conferences before the pass-thru ones, as TALLIX4 and TALLIX5 list them.
  const json& conferences = doc["conferences"];
  ASSERT_EQ(conferences.size(), 2u);
  EXPECT_EQ(conferences[0]["tag"], "K\u00e4SE");
  EXPECT_EQ(conferences[0]["number"], "7");
  EXPECT_EQ(conferences[0]["nodes"], 2);
  EXPECT_EQ(conferences[0]["forwarded"], 8);
  EXPECT_EQ(conferences[0]["days"], json::parse(R"([{"messages":5,"extracted":1},
                                                    {"messages":0,"extracted":0}])"));
  EXPECT_EQ(conferences[1]["tag"], "PASS_AREA");
  EXPECT_EQ(conferences[1]["pass_thru"], true);

  // Regular nodes, then visiting ones; only a regular node has report files.
  const json& nodes = doc["nodes"];
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0]["address"], "1:1/2");
  EXPECT_EQ(nodes[0]["report"], "01");
  EXPECT_EQ(nodes[0]["bytes_sent"], int64_t{5'000'000'000});
  EXPECT_EQ(nodes[0]["days"][1]["bytes_sent"], int64_t{5'000'000'000});
  EXPECT_EQ(nodes[2]["address"], "2:9/9");
  EXPECT_EQ(nodes[2]["regular"], false);
  EXPECT_TRUE(nodes[2]["report"].is_null());
  EXPECT_EQ(nodes[2]["days"][0],
            json({{"packets", 1}, {"bytes", 500}, {"tossed", 4}, {"bytes_sent", 0}}));

  EXPECT_EQ(doc["unknown_conferences"], json::parse(R"([{"tag":"NOT_LISTED","messages":2}])"));
  EXPECT_EQ(doc["warnings"], json({"one warning"}));
}

TEST(ActivityDocument, LogWithoutSessionHasNoPeriodAndNoDays) {
  ActivityStore store;
  (void)store.AddConference("ECHO", "1", 3);
  const json doc = Build(store);
  EXPECT_TRUE(doc["period"]["first_session"].is_null());
  EXPECT_TRUE(doc["period"]["last_session"].is_null());
  EXPECT_TRUE(doc["days"].empty());
  // The area list still gives one conference, which shows up with an empty days array.
  EXPECT_TRUE(doc["conferences"][0]["days"].empty());
  EXPECT_TRUE(doc["nodes"].empty());
}

// A session start the log wrote badly is no date-time, and the day slot it dated has no date.
TEST(ActivityDocument, UnreadableSessionTimesAreNull) {
  // Each one fails a different check of SecondsOf: hour above 23, minute above 59, no colon at the
  // third character, letters in place of digits.
  const char* times[] = {"25:00:00", "12:60:00", "1:00:00 ", "ab:cd:ef"};
  for (const char* time : times) {
    SCOPED_TRACE(time);
    ActivityStore store;
    store.BeginSession(time, "03/11/1994", DayNumberOf(11, 3, 1994));
    EXPECT_TRUE(Build(store)["period"]["first_session"].is_null());
  }
  ActivityStore store;
  store.BeginSession("10:00:00", "13/45/1994", kNoDate);
  const json doc = Build(store);
  EXPECT_TRUE(doc["period"]["first_session"].is_null());
  // The slot stays in the list as null.
  EXPECT_EQ(doc["days"], json::parse("[null]"));
}

TEST(ActivityDocument, MoreThan31DaysShowsTheFirst31) {
  ActivityStore store;
  // The day numbers run from 2 January to 10 February 1994, 40 different days, while the text date
  // stays the same: the slots follow the number.
  for (int day = 1; day <= 40; ++day) {
    const DayNumber number = DayNumberOf(1, 1, 1994) + static_cast<DayNumber>(day);
    store.BeginSession("10:00:00", "01/01/1994", number);
    store.BeginNextDay(number);
  }
  const json doc = Build(store);
  EXPECT_EQ(doc["period"]["more_than_31_days"], true);
  EXPECT_EQ(doc["days"].size(), 31u);
  EXPECT_EQ(doc["totals"]["sessions"], 40);
}

}  // namespace
}  // namespace tallix
