/*
 * Runs LoadAreaList over area lists kept in a fake file system and checks what lands in the store:
 * node slots, conference records, totals, exclusion marks and the console text. The fixture ties
 * one FakeRun, a config with default zone 1 and an empty store together, so a test normally only
 * writes a list body and compares the result. Files and options must be in place before the load,
 * because the load reads them at once. Stopping loads are caught as RunStop, and the error box is
 * then looked for in the transcript. CompleteNodeAddress is also called directly, with a carry the
 * test can inspect.
 */
#include "config/area_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fake/fake_run.h"
#include "common/fatal.h"
#include "common/run_context.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

// The loader never takes data from the first line of the file, so every body needs a line in front
// of it that may be lost.
constexpr std::string_view kHeader = "; AREAS.BBS of the board\r\n";
// Two blanks stand before "Done!": one ends the progress text, the other begins the closing text.
// A stopped load shows only the first, as in "... \n".
constexpr std::string_view kNormalTranscript = "Reading in AREAS.BBS...  Done!\n";

class AreaListTest : public ::testing::Test {
 protected:
  // Abbreviated addresses need a zone to borrow, so "123/45" becomes "1:123/45" in these tests.
  AreaListTest() { config.default_zone = "1"; }

  // Puts the header line first, so the body's own first line is loaded as data. Exclusion lists
  // must be added before this call, since the same load reads them.
  void Load(std::string_view body) {
    fs.AddFile("AREAS.BBS", std::string(kHeader) + std::string(body));
    LoadAreaList(ctx, store, config, created);
  }
  // Loads and expects the run to stop; returns the exit code.
  int LoadExpectingStop(std::string_view body) {
    // Only RunStop is caught; another exception still fails the test. The store keeps what was
    // loaded before the stop, so tests can look at it afterwards.
    try {
      Load(body);
    } catch (const RunStop& stop) {
      return stop.exit_code;
    }
    // Without a stop the test is marked failed, and the 0 returned also differs from the exit code
    // 1 the callers expect.
    ADD_FAILURE() << "the load did not stop";
    return 0;
  }
  [[nodiscard]] std::vector<std::string> Addresses() const {
    std::vector<std::string> addresses;
    // Slots count from 1 and are filled without gaps, so the first empty address ends the list.
    for (int slot = 1; slot <= kNodeSlots && !store.Node(slot).address.empty(); ++slot) {
      addresses.push_back(store.Node(slot).address.str());
    }
    return addresses;
  }
  [[nodiscard]] std::vector<int> NodeListOf(std::size_t conference) const {
    std::vector<int> slots;
    // Entries are node slot numbers starting at index 1, and 0 marks the end. A full list has no
    // 0, so the bound on `i` must be tested before the entry is read.
    const auto& list = store.Conferences().at(conference).node_list;
    for (int i = 1; i <= kNodeSlots && list[i] != 0; ++i) slots.push_back(list[i]);
    return slots;
  }
  [[nodiscard]] std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (const ConferenceRecord& c : store.Conferences()) tags.push_back(c.area_tag.str());
    return tags;
  }
  [[nodiscard]] bool TranscriptHas(std::string_view text) const {
    return console.Transcript().find(text) != std::string::npos;
  }

  // Must stay ahead of the three references below, which bind to its members in declaration order.
  FakeRun run;
  FakeConsole& console = run.console;
  FakeFileSystem& fs = run.fs;
  RunContext& ctx = run.ctx;
  TosserConfig config;
  ActivityStore store;
  // The regular nodes in the order the load told of them.
  std::vector<std::string> created_nodes;
  // Captures the fixture itself, so calls append to `created_nodes` however often Load runs in one
  // test.
  RegularNodeCreated created = [this](const NodeRecord& node) {
    created_nodes.push_back(node.address.str());
  };
};

TEST_F(AreaListTest, AbbreviatedAddressesBorrowZoneAndNet) {
  // 123/45 takes the default zone and 67 borrows 1:123. 2:200/1 replaces both carried parts, 300/9
  // keeps zone 2 but changes the net, and 5 then becomes 2:300/5.
  Load("100 SOME_ECHO 123/45 67 2:200/1 300/9 5\r\n");
  EXPECT_EQ(Addresses(),
            (std::vector<std::string>{"1:123/45", "1:123/67", "2:200/1", "2:300/9", "2:300/5"}));
  ASSERT_EQ(store.Conferences().size(), 1u);
  const ConferenceRecord& conference = store.Conference(0);
  EXPECT_EQ(conference.conf_number.view(), "100");
  EXPECT_EQ(conference.area_tag.view(), "SOME_ECHO");
  EXPECT_EQ(conference.node_link_count, 5);
  EXPECT_EQ(NodeListOf(0), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(store.Totals().regular_node_count, 5);
  EXPECT_EQ(store.Totals().echo_conf_count, 1);
  // Creating a node through the area list must leave its `visiting` at 0.
  for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(store.Node(slot).visiting, 0);
}

TEST_F(AreaListTest, EachLineStartsFromTheDefaultZone) {
  Load(
      "100 SOME_ECHO 123/45 67 2:200/1 300/9 5\r\n"
      "101 NEXT 400/1 2\r\n"
      "102 THIRD 3:10/1 11 4:20/2 21/5\r\n");
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"1:123/45", "1:123/67", "2:200/1", "2:300/9",
                                                   "2:300/5", "1:400/1", "1:400/2", "3:10/1",
                                                   "3:10/11", "4:20/2", "4:21/5"}));
}

TEST_F(AreaListTest, PointRulesOfCompleteNodeAddress) {
  struct Step {
    std::string_view word;
    int word_number;
    std::string_view address;
  };
  // One line's words in order: the zone and net carry from step to step.
  const std::vector<Step> steps = {
      {"123/45.1", 3, "1:123/45.1"},  // first word: gets the zone, then is complete
      {"123/46.1", 4, "1:123/46"},    // a later net/node.point loses its point
      {"47.2", 5, "1:123/47.2"},      // a node alone keeps it
      {"2:5/6.7", 6, "2:5/6.7"},      // a full address keeps it
      {"8", 7, "2:5/8"},
      {"3:9/1", 3, "3:9/1"},  // a first word with a zone keeps it
  };
  // One carry serves all steps, so their order matters: "8" is completed with the zone and net
  // that "2:5/6.7" left. Word number 3 in the last step begins a new line.
  NodeAddressCarry carry;
  for (const Step& step : steps) {
    EXPECT_EQ(CompleteNodeAddress(carry, "1", step.word, step.word_number).view(), step.address)
        << step.word;
  }
  // The last step's own zone and net stay in the carry, not the default zone.
  EXPECT_EQ(carry.current_zone.view(), "3");
  EXPECT_EQ(carry.current_net.view(), "9");
}

TEST_F(AreaListTest, CompleteNodeAddressCutsItsParts) {
  NodeAddressCarry carry;
  // The address is returned whole, but the carry holds five characters of each part. The next word
  // therefore borrows 12345 and 76543, not the seven digits written.
  EXPECT_EQ(CompleteNodeAddress(carry, "1", "1234567:7654321/1", 3).view(), "1234567:7654321/1");
  EXPECT_EQ(carry.current_zone.view(), "12345");
  EXPECT_EQ(carry.current_net.view(), "76543");
  EXPECT_EQ(CompleteNodeAddress(carry, "1", "2", 4).view(), "12345:76543/2");
  // "12345:76543/" takes 12 of the 25 characters an address can hold, leaving room for 13 of the
  // 30 nines.
  EXPECT_EQ(CompleteNodeAddress(carry, "1", std::string(30, '9'), 5).view(),
            "12345:76543/" + std::string(13, '9'));
}

TEST_F(AreaListTest, CommentsShortLinesAndTheFirstLineLoadNothing) {
  // Added directly instead of through Load, because here the first line must look like a valid
  // conference and still be ignored. "2 NO_NODES" is dropped for want of a third word. "p" and
  // "pass_area" are stored in capitals, and the P conference counts as pass-through, not echo.
  fs.AddFile("AREAS.BBS",
             "1 FIRST_LINE 1:1/1\r\n"
             ";5 COMMENTED 1:5/5\r\n"
             "2 NO_NODES\r\n"
             "\r\n"
             "p pass_area 1:2/2 ;remark\r\n"
             ";9 LAST 1:9/9\r\n");
  LoadAreaList(ctx, store, config, created);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"PASS_AREA"}));
  EXPECT_EQ(store.Conference(0).conf_number.view(), "P");
  // A ';' after the start of a line is part of an ordinary word.
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"1:2/2", "1:2/;remark"}));
  EXPECT_EQ(store.Totals().pass_thru_conf_count, 1);
  EXPECT_EQ(store.Totals().echo_conf_count, 0);
  EXPECT_EQ(console.Transcript(), kNormalTranscript);
}

TEST_F(AreaListTest, AFileOfOnlyItsFirstLineLoadsNothing) {
  for (std::string_view content : {"1 FIRST_LINE 1:1/1\r\n", "1 FIRST_LINE 1:1/1", ""}) {
    // A new store and a cleared console for each content, since both are compared as a whole and
    // would otherwise carry over from the previous round.
    ActivityStore fresh;
    console.Clear();
    fs.AddFile("AREAS.BBS", content);
    LoadAreaList(ctx, fresh, config, created);
    EXPECT_TRUE(fresh.Conferences().empty()) << content;
    EXPECT_EQ(fresh.Totals().node_count, 0) << content;
    EXPECT_EQ(console.Transcript(), kNormalTranscript) << content;
  }
}

TEST_F(AreaListTest, ALastLineWithoutLineEndIsLoaded) {
  Load("1 ONE 1:1/1\r\n2 TWO 1:2/2");
  EXPECT_EQ(Tags(), (std::vector<std::string>{"ONE", "TWO"}));
}

TEST_F(AreaListTest, OneNodeOnSeveralLinesAndTwiceOnOneLine) {
  Load(
      "1 FIRST 1:1/1 1:1/2 1:1/1\r\n"
      "2 SECOND 1:1/2\r\n");
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"1:1/1", "1:1/2"}));
  // Naming a node twice on one line links its slot twice, while the node itself is created once.
  EXPECT_EQ(NodeListOf(0), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(NodeListOf(1), (std::vector<int>{2}));
  EXPECT_EQ(store.Totals().regular_node_count, 2);
}

TEST_F(AreaListTest, NodesBeyondColumn80AreLinked) {
  std::string line = "1 WIDE_ECHO";
  for (int n = 1; n <= 30; ++n) line += " 1:100/" + std::to_string(n);
  // The line is 272 characters long, well past 80, so a reader with a short line limit would lose
  // nodes or take the rest for another conference.
  ASSERT_GT(line.size(), 200u);
  Load(line + "\r\n2 NEXT 1:100/30\r\n");
  EXPECT_EQ(store.Totals().regular_node_count, 30);
  EXPECT_EQ(store.Conference(0).node_link_count, 30);
  EXPECT_EQ(NodeListOf(0).size(), 30u);
  EXPECT_EQ(store.Node(30).address.view(), "1:100/30");
  // The following line finds slot 30 again, which shows both that the long line was used up
  // completely and that its last node was stored.
  EXPECT_EQ(NodeListOf(1), (std::vector<int>{30}));
}

TEST_F(AreaListTest, ALineNamingOneNodeManyTimesKeeps75LinksAndCounts255) {
  std::string line = "1 CROWDED";
  // The 260 words all name the same node, so the node limit stays out of play and only the limits
  // on links are tested.
  for (int n = 0; n < 260; ++n) line += " 1:1/1";
  Load(line + "\r\n2 AFTER 1:1/2\r\n");
  // The count stops at 255 rather than wrapping to a small number, and the list stops at its 75
  // entries without spilling into the next conference, whose single link is checked below.
  EXPECT_EQ(store.Conference(0).node_link_count, 255);
  EXPECT_EQ(NodeListOf(0).size(), 75u);
  EXPECT_EQ(Addresses(), (std::vector<std::string>{"1:1/1", "1:1/2"}));
  EXPECT_EQ(NodeListOf(1), (std::vector<int>{2}));
}

TEST_F(AreaListTest, Exactly75NodesLoad) {
  std::string body;
  // One conference per node, so the full node table is reached with short lines. This is the last
  // size that loads; the next test goes one further.
  for (int n = 1; n <= 75; ++n)
    body += "1 ECHO" + std::to_string(n) + " 1:1/" + std::to_string(n) + "\r\n";
  Load(body);
  EXPECT_EQ(store.Totals().regular_node_count, 75);
}

TEST_F(AreaListTest, The76thNodeStopsTheLoadWith254) {
  std::string body = "1 ECHO";
  for (int n = 1; n <= 70; ++n) body += " 1:1/" + std::to_string(n);
  // 1:1/1 is already known and takes no slot, so 71 to 75 fill the table and 1:1/76 is the one
  // refused. A count of words instead of new nodes would stop too early.
  body += "\r\n2 MORE 1:1/1 1:1/71 1:1/72 1:1/73 1:1/74 1:1/75 1:1/76 1:1/77\r\n";
  // The exit code of the run is 1; 254 appears only as the code in the error box.
  EXPECT_EQ(LoadExpectingStop(body), 1);
  EXPECT_TRUE(TranscriptHas("Reading in AREAS.BBS... \n"));
  EXPECT_TRUE(TranscriptHas("  ERROR CODE : 254 - Exceeded Maximum Nodes Supported"));
  EXPECT_TRUE(TranscriptHas("Assoc File : C:\\BOARD\\AREAS.BBS"));
  EXPECT_FALSE(TranscriptHas("Done!"));
  EXPECT_EQ(store.Totals().regular_node_count, 75);
}

TEST_F(AreaListTest, AFullConferenceListStopsTheLoadWith255) {
  std::string body;
  // The `<=` gives one conference more than the store holds. Each line names the same node, so the
  // node limit cannot stop the load first.
  for (std::size_t n = 0; n <= kMaxConferences; ++n)
    body += "1 ECHO" + std::to_string(n) + " 1:1/1\r\n";
  EXPECT_EQ(LoadExpectingStop(body), 1);
  EXPECT_TRUE(TranscriptHas("  ERROR CODE : 255 - Insufficient Memory"));
  EXPECT_TRUE(TranscriptHas("Assoc File : C:\\BOARD\\AREAS.BBS"));
}

TEST_F(AreaListTest, FileErrorsStopTheLoadNamingTheAreaList) {
  ctx.options.area_file_name = "NOAREAS.BBS";
  // A good AREAS.BBS is present, so the stop proves that the name in the options is used, with no
  // falling back to the usual file.
  fs.AddFile("AREAS.BBS", "header\r\n1 ECHO 1:1/1\r\n");
  try {
    LoadAreaList(ctx, store, config, created);
    ADD_FAILURE() << "a missing area list did not stop the load";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 1);
  }
  EXPECT_TRUE(TranscriptHas("  ERROR CODE : 002 - "));
  EXPECT_TRUE(TranscriptHas("Reading in NOAREAS.BBS... \n"));
  EXPECT_TRUE(TranscriptHas("Assoc File : C:\\BOARD\\NOAREAS.BBS"));

  // Drops the first box, so the checks below can only match text of the second load.
  console.Clear();
  ctx.options.area_file_name = "AREAS.BBS";
  // The file still opens; the failure comes while reading, and gives code 100 instead of an open
  // error.
  fs.FailReadsAfter("AREAS.BBS", 10);
  try {
    LoadAreaList(ctx, store, config, created);
    ADD_FAILURE() << "a read error did not stop the load";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exit_code, 1);
  }
  EXPECT_TRUE(TranscriptHas("  ERROR CODE : 100 - Disk Read Error"));
}

TEST_F(AreaListTest, ConsoleLinesNameTheAreaFileInCapitals) {
  // Given in small letters, but the console line must show it in capitals.
  ctx.options.area_file_name = "lists\\areas.bbs";
  fs.AddFile("LISTS\\AREAS.BBS", "header\r\n1 ECHO 1:1/1\r\n");
  LoadAreaList(ctx, store, config, created);
  EXPECT_EQ(console.Transcript(), "Reading in LISTS\\AREAS.BBS...  Done!\n");
}

// Each regular node is told of as it is made, in area-list order; a node named again is not.
TEST_F(AreaListTest, EachNewRegularNodeIsToldOfOnce) {
  Load("1 ECHO 1:1/1 2 3\r\n2 OTHER 1:1/2 1:5/5\r\n");
  // The 2 and 3 borrow 1:1 from the first node. 1:1/2 on the second line already has a slot, so
  // four calls come for five node words.
  EXPECT_EQ(created_nodes, (std::vector<std::string>{"1:1/1", "1:1/2", "1:1/3", "1:5/5"}));
  // The list's own order stays: sorting is the run's next step.
  EXPECT_EQ(Tags(), (std::vector<std::string>{"ECHO", "OTHER"}));
}

TEST_F(AreaListTest, ExclusionListsMarkNodesExactlyAndTagsInAnyCase) {
  // Slots will be 1 for 1:123/45, 2 for 1:123/67, 3 for 2:200/1 and 4 for 1:5/5. Text after the
  // address is ignored, and blank lines must not match the empty address of a free slot.
  fs.AddFile("EX-NODES.LST",
             "1:123/45\r\n"
             "\r\n"
             "   \r\n"
             "123/67\r\n"  // not written as stored: matches nothing
             "2:200/1 the hub\r\n"
             "9:9/9\r\n");
  fs.AddFile("EX-CONFS.LST",
             "some_echo\r\n"
             "\r\n"
             "  Other  \r\n"
             "NO SUCH TAG\r\n");
  Load(
      "100 SOME_ECHO 123/45 67 2:200/1\r\n"
      "101 OTHER 1:5/5\r\n"
      "102 KEPT 1:5/5\r\n");

  std::vector<int> excluded;
  // Looks at all slots, free ones included, instead of ending at the first empty address;
  // otherwise a mark set by a blank line would go unseen.
  for (int slot = 1; slot <= kNodeSlots; ++slot) {
    if (store.Node(slot).excluded) excluded.push_back(slot);
  }
  EXPECT_EQ(excluded, (std::vector<int>{1, 3}));  // 1:123/45 and 2:200/1; no free slot

  std::vector<std::string> excluded_tags;
  for (const ConferenceRecord& c : store.Conferences()) {
    if (c.excluded) excluded_tags.push_back(c.area_tag.str());
  }
  EXPECT_EQ(excluded_tags, (std::vector<std::string>{"SOME_ECHO", "OTHER"}));
  EXPECT_EQ(console.Transcript(), kNormalTranscript);
}

TEST_F(AreaListTest, ExclusionListsThatAreDirectoriesOrMissingExcludeNothing) {
  // The name exists but is no file, which counts as a missing list. EX-CONFS.LST is absent
  // altogether, so both ways of having no list are covered.
  fs.AddDirectory("EX-NODES.LST");
  Load("1 ECHO 1:1/1\r\n");
  EXPECT_EQ(store.Node(1).excluded, 0);
  EXPECT_EQ(store.Conference(0).excluded, 0);
  EXPECT_EQ(console.Transcript(), kNormalTranscript);
}

TEST_F(AreaListTest, AnExclusionListThatCannotBeOpenedStopsNamingItself) {
  for (std::string_view list : {"EX-NODES.LST", "EX-CONFS.LST"}) {
    // Each list gets its own run, so the box found can only come from the file refused in this
    // round.
    FakeRun each;
    FakeFileSystem& files = each.fs;
    FakeConsole& screen = each.console;
    ActivityStore fresh;
    // The area list itself loads without error, so the file named in the box must be the exclusion
    // list.
    files.AddFile("AREAS.BBS", "header\r\n1 ECHO 1:1/1\r\n");
    files.AddFile(list, "1:1/1\r\n");
    files.FailOpen(list, DosError::kAccessDenied);
    try {
      LoadAreaList(each.ctx, fresh, config, created);
      ADD_FAILURE() << list;
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.exit_code, 1);
    }
    EXPECT_NE(screen.Transcript().find("  ERROR CODE : 005 - "), std::string::npos) << list;
    EXPECT_NE(screen.Transcript().find("Assoc File : C:\\BOARD\\" + std::string(list)),
              std::string::npos)
        << list;
  }
}

TEST_F(AreaListTest, ANodeOnlyInTheLogIsDroppedOnceTheAreaListFilledTheTable) {
  std::string body;
  for (int n = 1; n <= 75; ++n)
    body += "1 ECHO" + std::to_string(n) + " 1:1/" + std::to_string(n) + "\r\n";
  Load(body);
  ActivityStoreEditor(store).Totals().awaiting_first_session = false;
  const NodeAmounts packet{.pkts_rcvd = 1, .bytes_rcvd = 900, .day_pkts = 1};
  // With every slot taken, an unknown address gets 0 and the node count stays at 75. A known
  // address still returns its slot, 75, so the full table blocks new nodes only.
  EXPECT_EQ(store.AddNodeCounts("1:1/76", packet), 0);
  EXPECT_EQ(store.Totals().node_count, 75);
  EXPECT_EQ(store.AddNodeCounts("1:1/75", packet), 75);
}

}  // namespace
}  // namespace tallix
