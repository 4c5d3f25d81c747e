/*
 * Runs the message writer against a fake file system, clock and console, then reads the stored
 * bytes back. A message is a 190-byte header followed by the text, so the checks use fixed
 * offsets: 166 and 168 for the destination and origin node, 172 and 174 for the origin and
 * destination net. The fixture starts with an empty netmail directory, where the first message is
 * 2.MSG because the highest number is never taken as less than 1. Tests that loop over cases build
 * a new FakeRun for each written or numbered case, so the numbering starts afresh.
 */
#include "netmail/netmail_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fake/fake_run.h"
#include "config/tosser_config.h"
#include "netmail/ftn_address.h"

namespace tallix {
namespace {

// A text field of the header: the text and NULs up to the width.
std::string Field(std::string_view text, std::size_t width) {
  // resize also cuts, and a text as long as the width would leave no NUL, so the long path test
  // shortens its text to 71 characters first.
  std::string field(text);
  field.resize(width, '\0');
  return field;
}

// Low byte first: 3645 is 0x0E3D and is stored as 3D 0E.
std::string Word(uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

uint16_t WordAt(const std::string& bytes, std::size_t offset) {
  // Where char is signed, a byte such as 0x91 would be negative without the cast and would set the
  // high bits of the result.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

const std::string kTearLine = std::string("--- TALLIX! v1.02/") + std::string(kInstallationTag);
// The explicit length 2 keeps the NUL that ends the message; read as a plain C string, the literal
// would stop before it.
const std::string kText =
    "Monthly Echomail status reports are attached!\r\r\r\n" + kTearLine + std::string("\r\0", 2);

class NetmailMessageTest : public ::testing::Test {
 protected:
  // One directory is given without a trailing backslash and the other with one, so both forms are
  // joined to a file name.
  NetmailMessageTest() {
    config.own_address = "1:3645/10";
    config.netmail_directory = "C:\\NETMAIL";
    config.outbound_directory = "C:\\OUTBOUND\\";
    run.fs.AddDirectory("C:\\NETMAIL");
  }
  // False means that an address was refused. A file failure ends the run instead, so tests of
  // failures wrap the call in ExitCodeOf.
  bool Write(std::string_view address, std::string_view archive = "RPTS-02.ZIP") {
    return WriteNetmailMessage(run.ctx, config, address, archive).has_value();
  }
  // A message that does not exist reads as an empty string, which is why several tests assert a
  // size before they read words from it.
  [[nodiscard]] std::string Message(std::string_view name) const {
    return run.fs.FileContent(std::string("C:\\NETMAIL\\") + std::string(name)).value_or("");
  }
  FakeRun run;
  TosserConfig config;
};

TEST_F(NetmailMessageTest, SameNetHeaderFieldByField) {
  run.clock.Set(LocalTime{1993, 3, 5, 14, 7, 59});
  ASSERT_TRUE(Write("1:3645/12"));
  const std::string bytes = Message("2.MSG");
  // After the header come 45 characters of text, 4 line-end characters, 18 of the tear line up to
  // the tag, the tag itself, and the closing carriage return and NUL.
  ASSERT_EQ(bytes.size(), 190u + 45 + 4 + 18 + kInstallationTag.size() + 2);
  // The text fields take 36 + 36 + 72 + 20 = 164 bytes and the 13 words after them 26, which makes
  // 190. The order of the appends is the layout, so a field moved here would shift the ones behind
  // it.
  std::string header = Field("TALLIX! v1.02/" + std::string(kInstallationTag), 36);
  header += Field("SysOp", 36);
  header += Field("C:\\OUTBOUND\\RPTS-02.ZIP", 72);  // no second backslash
  header += Field("05 Mar 93  14:07:59", 20);
  header += Word(0);                // timesRead
  header += Word(12);               // destNode
  header += Word(10);               // origNode
  header += Word(0);                // cost
  header += Word(3645);             // origNet
  header += Word(3645);             // destNet
  header += std::string(10, '\0');  // zones, points, replyTo
  // 0x0001 + 0x0010 + 0x0080 + 0x0100.
  header += Word(0x0191);           // Private, FileAttached, KillSent, Local
  header += Word(0);                // nextReply
  EXPECT_EQ(bytes.substr(0, 190), header);
  EXPECT_EQ(bytes.substr(190), kText);
  EXPECT_EQ(run.console.Transcript(), " Generating Netmail Message for 1:3645/12\n");
}

TEST_F(NetmailMessageTest, OtherNetGetsTheIntlLine) {
  ASSERT_TRUE(Write("1:3646/5", "RPTS-05.ZIP"));
  const std::string bytes = Message("2.MSG");
  EXPECT_EQ(WordAt(bytes, 166), 5);     // destNode
  EXPECT_EQ(WordAt(bytes, 174), 3646);  // destNet
  EXPECT_EQ(WordAt(bytes, 176), 0);     // destZone stays 0
  // This test sets no clock, so the date is the one the fake starts with.
  EXPECT_EQ(bytes.substr(144, 20), Field("15 Mar 26  09:05:07", 20));
  EXPECT_EQ(bytes.substr(190), "\x01INTL 1:3646/5 1:3645/10\r\n" + kText);
}

// Points, zones and addresses without a zone: the routing lines a tosser needs.
TEST_F(NetmailMessageTest, RoutingLinesForPointsAndZones) {
  struct Case {
    const char* own;
    const char* node;
    uint16_t dest_net;
    uint16_t dest_node;
    const char* lines;
  };
  // INTL appears when the nets or the zones differ, after a missing zone is borrowed from the
  // other end: 3646/9 becomes 1:3646/9 because the sender is in zone 1. Points go into TOPT and
  // FMPT and are left out of INTL. The \x01 before FMPT needs a literal of its own, since F is a
  // hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"1:3645/10", "1:3645/22.3", 3645, 22, "\x01TOPT 3\r"},
      {"1:3645/10.1", "1:3645/22", 3645, 22,
       "\x01"
       "FMPT 1\r"},
      {"1:3645/10", "2:3645/7", 3645, 7, "\x01INTL 2:3645/7 1:3645/10\r\n"},
      {"1:3645/10", "2:255/7.12", 255, 7, "\x01INTL 2:255/7 1:3645/10\r\n\x01TOPT 12\r"},
      {"1:3645/10.2", "1:3646/9.4", 3646, 9,
       "\x01INTL 1:3646/9 1:3645/10\r\n\x01TOPT 4\r\x01"
       "FMPT 2\r"},
      {"1:3645/10", "3646/9", 3646, 9, "\x01INTL 1:3646/9 1:3645/10\r\n"},
      {"1:3645/10", ":3645/15", 3645, 15, ""},
      {":3645/10", "2:3645/15", 3645, 15, ""},  // no own zone: taken as the node's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    // With a directory of its own, each case writes 2.MSG; a shared one would count upwards.
    FakeRun fresh;
    fresh.fs.AddDirectory("C:\\NETMAIL");
    config.own_address = c.own;
    ASSERT_TRUE(WriteNetmailMessage(fresh.ctx, config, c.node, "RPTS-01.ZIP"));
    const std::string bytes = fresh.fs.FileContent("C:\\NETMAIL\\2.MSG").value_or("");
    ASSERT_GT(bytes.size(), 190u);
    EXPECT_EQ(WordAt(bytes, 166), c.dest_node);
    EXPECT_EQ(WordAt(bytes, 174), c.dest_net);
    EXPECT_EQ(WordAt(bytes, 168), 10);  // origNode without the point
    // Offsets 176 to 184 are the zones, points and replyTo: they stay 0 even when the address has
    // a zone or point, which only the routing lines carry.
    for (std::size_t offset = 176; offset < 186; offset += 2) EXPECT_EQ(WordAt(bytes, offset), 0);
    EXPECT_EQ(bytes.substr(190), std::string(c.lines) + kText);
  }
}

TEST_F(NetmailMessageTest, ANodeWithoutAnFtnAddressGetsNoMessage) {
  // The address is cut at its first colon, so 1:2:3645/12 leaves 2:3645 as the net, which is not
  // all digits. 1:3645 has no slash, and 1:3645/12. has an empty point.
  for (const char* address :
       {"", "1:3645", "3645", "1:3645/x", "1:3645/12.", "1:3645/12.x", "1:70000/1", "1:3645/65536",
        "x:3645/1", "1:3645/12@fidonet", "1:-5/3", "1:+5/3", "1:3645/ 12", "1:2:3645/12"}) {
    EXPECT_FALSE(Write(address)) << address;
  }
  // Both addresses are checked before the announcement and the create, so a refusal leaves neither
  // a console line nor a file.
  EXPECT_TRUE(run.fs.List("C:\\NETMAIL\\*.*").empty());
  EXPECT_EQ(run.console.Transcript(), "");
  config.own_address = "1:";  // QP.CFG without ADDRESS
  EXPECT_FALSE(Write("1:3645/12"));
}

// Some tossers pad the net or node with zeros: still the same node, and a message for it.
TEST_F(NetmailMessageTest, LeadingZerosStillMakeAMessage) {
  config.own_address = "1:0003645/0000010";
  ASSERT_TRUE(Write("1:000100/3"));
  const std::string bytes = Message("2.MSG");
  ASSERT_GT(bytes.size(), 190u);
  EXPECT_EQ(WordAt(bytes, 166), 3);     // destNode
  EXPECT_EQ(WordAt(bytes, 168), 10);    // origNode
  EXPECT_EQ(WordAt(bytes, 172), 3645);  // origNet
  EXPECT_EQ(WordAt(bytes, 174), 100);   // destNet
  EXPECT_EQ(bytes.substr(190), "\x01INTL 1:100/3 1:3645/10\r\n" + kText);
  // The console repeats the address as it was given, while the header and the INTL line are built
  // from the parsed values.
  EXPECT_EQ(run.console.Transcript(), " Generating Netmail Message for 1:000100/3\n");
}

TEST_F(NetmailMessageTest, AddressRangeEnds) {
  const std::optional<FtnAddress> top = ParseFtnAddress("65535:65535/65535.65535");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->zone, 65535);
  EXPECT_EQ(top->net, 65535);
  EXPECT_EQ(top->node, 65535);
  EXPECT_EQ(top->point, 65535);
  // A missing zone or point must stay distinct from 0: a missing zone is borrowed from the other
  // end, and a missing point gets no line.
  const std::optional<FtnAddress> bare = ParseFtnAddress("0/0");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->zone, std::nullopt);
  EXPECT_EQ(bare->point, std::nullopt);
}

TEST_F(NetmailMessageTest, TextFieldsAlwaysEndInANul) {
  // The path has 3 + 60 + 12 = 75 characters; 71 of them are kept, and the last byte of the field,
  // at 143, is the NUL.
  const std::string outbound = "C:\\" + std::string(60, 'O');
  config.outbound_directory = outbound;
  ASSERT_TRUE(Write("1:3645/12"));
  const std::string bytes = Message("2.MSG");
  EXPECT_EQ(bytes.substr(72, 72), Field((outbound + "\\RPTS-02.ZIP").substr(0, 71), 72));
  EXPECT_EQ(bytes[143], '\0');
  // A clock beyond its ranges cannot move the fields behind the date.
  run.clock.Set(LocalTime{12345, 13, 123, 99, 99, 99});
  ASSERT_TRUE(Write("1:3645/12"));
  const std::string odd = Message("3.MSG");
  EXPECT_EQ(odd.size(), bytes.size());
  // The date field covers bytes 144 to 163. Had it grown, the destination node would no longer be
  // at 166.
  EXPECT_EQ(odd[163], '\0');
  EXPECT_EQ(WordAt(odd, 166), 12);
}

TEST_F(NetmailMessageTest, NextNumberFollowsTheHighestAndTheHighWaterMark) {
  // 184 bytes and three words make exactly 190, the length a 1.MSG must have before its mark
  // counts.
  std::string marked = Field("", 184) + Word(40) + Word(0) + Word(0);  // 1.MSG, replyTo 40
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    int64_t highest;
  };
  // Only names made wholly of digits count, so README, $1F and -3 are passed over, and 0 does not
  // raise the minimum of 1. The mark wins only when it is larger: 40 beats 5 but not 55. The large
  // numbers go beyond 16 and 32 bits, which the 64-bit count must hold.
  const std::vector<Case> cases = {
      {{}, 1},
      {{{"README.MSG", ""}, {"0.MSG", ""}}, 1},
      {{{"5.MSG", ""}, {"17.MSG", ""}}, 17},
      {{{"9.msg", ""}, {"$1F.MSG", ""}, {"-3.MSG", ""}, {"12.TXT", ""}, {"40000.MSG", ""}}, 40000},
      {{{"1.MSG", marked}, {"5.MSG", ""}}, 40},
      {{{"1.MSG", marked}, {"55.MSG", ""}}, 55},
      {{{"1.MSG", marked.substr(0, 189)}, {"5.MSG", ""}}, 5},  // too short to hold a mark
      {{{"2147483647.MSG", ""}, {"99999999999.MSG", ""}}, 99999999999},
      {{{"999999999999999999.MSG", ""}}, 999999999999999999},
      {{{"1000000000000000000.MSG", ""}}, 1000000000000000000},
      // Beyond 64 bits: a number the numbering never reaches.
      {{{"99999999999999999999.MSG", ""}, {"8.MSG", ""}}, 8},
      {{{"5.MSG", ""}, {"17.MSG/", ""}}, 17},  // a directory holds its name too
  };
  for (const Case& c : cases) {
    FakeRun fresh;
    fresh.fs.AddDirectory("C:\\NETMAIL");
    for (const auto& [name, content] : c.files) {
      // A trailing slash in the table asks for a directory instead of a file.
      if (name.ends_with('/')) {
        fresh.fs.AddDirectory("C:\\NETMAIL\\" + name.substr(0, name.size() - 1));
      } else {
        fresh.fs.AddFile("C:\\NETMAIL\\" + name, content);
      }
    }
    // The call only reads, so both spellings of the directory see the same contents and must
    // agree.
    EXPECT_EQ(HighestMessageNumber(fresh.fs, "C:\\NETMAIL").highest, c.highest);
    EXPECT_EQ(HighestMessageNumber(fresh.fs, "C:\\NETMAIL\\").highest, c.highest);
  }
}

// Another program saving netmail at the same moment, a directory where a message would go, a
// number at the end of what 18 digits hold: no message ever lands on a name that is taken.
TEST_F(NetmailMessageTest, AMessageNeverReplacesAnotherFile) {
  run.ctx.options.quiet_mode = true;
  bool taken = false;
  // The hook takes the name after the listing has chosen it and just before the create. It acts
  // once; without the flag it would take each following number too, and the writer would keep
  // moving on.
  run.fs.BeforeCreateNew([&](const std::string& name) {
    if (taken) return;
    taken = true;
    run.fs.AddFile(name, "saved by the tosser");
  });
  ASSERT_TRUE(Write("1:3645/12"));
  EXPECT_EQ(run.fs.FileContent("C:\\NETMAIL\\2.MSG"), "saved by the tosser");
  EXPECT_EQ(WordAt(Message("3.MSG"), 166), 12);

  // The listing already counts the directory, so the highest number is 4 and the message goes
  // straight to 5.MSG.
  run.fs.AddDirectory("C:\\NETMAIL\\4.MSG");
  ASSERT_TRUE(Write("1:3645/15"));
  EXPECT_EQ(WordAt(Message("5.MSG"), 166), 15);

  run.fs.AddFile("C:\\NETMAIL\\999999999999999999.MSG", "old");
  // The first of these is 1000000000000000000, with 19 digits, which still fits in a signed 64-bit
  // number.
  for (int node = 1; node <= 3; ++node) ASSERT_TRUE(Write("1:3645/" + std::to_string(node)));
  for (int node = 1; node <= 3; ++node) {
    EXPECT_EQ(WordAt(Message(std::to_string(999999999999999999 + node) + ".MSG"), 166), node);
  }
  EXPECT_EQ(run.fs.FileContent("C:\\NETMAIL\\999999999999999999.MSG"), "old");
}

TEST_F(NetmailMessageTest, AnUnreadableHighWaterMarkStopsTheRun) {
  // The file has its full length, so the failed open alone is what stops the run. A missing 1.MSG
  // would just mean no mark, but here the mark is unknown and a number chosen without it could be
  // too low.
  run.fs.AddFile("C:\\NETMAIL\\1.MSG", Field("", 190));
  run.fs.FailOpen("C:\\NETMAIL\\1.MSG", DosError::kAccessDenied);
  EXPECT_EQ(run.ExitCodeOf([&] { Write("1:3645/12"); }), 1);
  EXPECT_NE(run.console.Transcript().find("ERROR CODE : 005 - "), std::string::npos);
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\NETMAIL\\1.MSG"), std::string::npos);
  EXPECT_FALSE(run.fs.FileExists("C:\\NETMAIL\\2.MSG"));
}

TEST_F(NetmailMessageTest, MessagesOfOneRunGetConsecutiveNumbers) {
  run.fs.AddFile("C:\\NETMAIL\\5.MSG", "");
  run.ctx.options.quiet_mode = true;
  // Each call names the message it wrote, so a node's message can be found again.
  EXPECT_EQ(WriteNetmailMessage(run.ctx, config, "1:3645/12", "RPTS-01.ZIP"), "C:\\NETMAIL\\6.MSG");
  EXPECT_EQ(WriteNetmailMessage(run.ctx, config, "1:3645/15", "RPTS-02.ZIP"), "C:\\NETMAIL\\7.MSG");
  EXPECT_EQ(WordAt(Message("6.MSG"), 166), 12);
  EXPECT_EQ(WordAt(Message("7.MSG"), 166), 15);
  EXPECT_EQ(run.console.Transcript(), "");  // no announcement with /Q
}

TEST_F(NetmailMessageTest, AMissingDirectoryStopsWithTheBoxForTheMessage) {
  // Reading 1.MSG in a missing directory counts as no mark, so the run gets as far as creating
  // 2.MSG, and the box names that file.
  config.netmail_directory = "C:\\NOMAIL";
  EXPECT_EQ(run.ExitCodeOf([&] { Write("1:3645/12"); }), 1);
  EXPECT_NE(run.console.Transcript().find("ERROR CODE : 003 - "), std::string::npos);
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\NOMAIL\\2.MSG"), std::string::npos);
}

// A tosser must never find a partial message: one that cannot be written whole is removed.
TEST_F(NetmailMessageTest, AFailedWriteIsTheRuntimeErrorAndLeavesNoMessage) {
  run.fs.FailWritesAfter("C:\\NETMAIL\\2.MSG", 100);
  EXPECT_EQ(run.ExitCodeOf([&] { Write("1:3645/12"); }), 101);
  EXPECT_NE(run.console.Transcript().find("Runtime error 101 at C:\\NETMAIL\\2.MSG."),
            std::string::npos);
  EXPECT_FALSE(run.fs.FileExists("C:\\NETMAIL\\2.MSG"));

  // A second run with its own directory, so that the close failure is met at 2.MSG again.
  FakeRun closing;
  closing.fs.AddDirectory("C:\\NETMAIL");
  closing.fs.FailClose("C:\\NETMAIL\\2.MSG", DosError::kWriteError);
  EXPECT_EQ(closing.ExitCodeOf(
                [&] { WriteNetmailMessage(closing.ctx, config, "1:3645/12", "RPTS-02.ZIP"); }),
            1);
  EXPECT_NE(closing.console.Transcript().find("ERROR CODE : 101 - "), std::string::npos);
  EXPECT_FALSE(closing.fs.FileExists("C:\\NETMAIL\\2.MSG"));
}

}  // namespace
}  // namespace tallix
