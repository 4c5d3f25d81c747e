/*
 * Drives report packing against in-memory fakes of the file system, environment, console and
 * process runner, and compares batch lines, messages, console text and exit codes. One fixture
 * fills the node table and inspects what preparation writes. Tests of the run stage either
 * hand-write IN-PACK.BAT and pass no nodes, or feed the prepared nodes into the run. A derived
 * fixture gives PKZIP an action, so that archives appear and reports vanish and the check after
 * the batch has something to judge. Paths that end the run are observed through the exit code that
 * the fake run catches.
 */
#include "netmail/report_packing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/fake/fake_run.h"
#include "common/paths.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

// Covers each combination with at least one report chosen. The list starts with a blank because
// PrepareReportPacking appends it straight to the archive path, and "> NUL" closes it so that
// PKZIP's own output stays off the screen.
TEST(PackedFileListTest, TheReportsOfTheOptionsInTheirOrder) {
  struct Case {
    // In the order the loop below assigns them: received, transmitted, summary. So {true, false,
    // true} must give RECVD and SUMRY with no gap where NDMSG would stand.
    bool d, m, t;
    const char* list;
  };
  const Case cases[] = {
      {true, true, true, " RECVD-07.RPT NDMSG-07.RPT SUMRY-07.RPT > NUL"},
      {true, true, false, " RECVD-07.RPT NDMSG-07.RPT > NUL"},
      {true, false, true, " RECVD-07.RPT SUMRY-07.RPT > NUL"},
      {true, false, false, " RECVD-07.RPT > NUL"},
      {false, true, true, " NDMSG-07.RPT SUMRY-07.RPT > NUL"},
      {false, true, false, " NDMSG-07.RPT > NUL"},
      {false, false, true, " SUMRY-07.RPT > NUL"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.received_reports = c.d;
    options.transmitted_reports = c.m;
    options.summary_reports = c.t;
    EXPECT_EQ(PackedFileList(options, "07"), c.list);
  }
}

// Tests set up nodes, options and config first and call Prepare last, since preparation reads all
// three at that moment. PKZIP.EXE is not provided here: a test that wants a batch file has to add
// it, otherwise Prepare ends the run.
class ReportPackingTest : public ::testing::Test {
 protected:
  ReportPackingTest() {
    // A well-formed address is needed by each test that expects a batch file, because preparation
    // checks it before anything else and stops the run when it does not parse.
    config.own_address = "1:3645/10";
    config.netmail_directory = "C:\\NETMAIL";
    config.outbound_directory = "C:\\OUTBOUND";
    run.fs.AddDirectory("C:\\NETMAIL");
    run.ctx.options.generate_netmail = true;
    run.ctx.options.received_reports = true;
    run.ctx.options.transmitted_reports = true;
    run.ctx.options.summary_reports = true;
  }
  // Fills slot `slot` of the table as the node sort leaves it.
  void Node(int slot, std::string_view address, int report, bool visiting = false,
            bool excluded = false) {
    // The store is changed through its editor because production code only gets it as const.
    NodeRecord& node = ActivityStoreEditor(store).Node(slot);
    node.address = address;
    // The report number comes from this field, not from the position in the table: slot 4 filled
    // with report 3 yields RPTS-03.ZIP. The cast keeps only values from 0 to 255 intact.
    node.slot_number = static_cast<uint8_t>(report);
    node.visiting = visiting;
    node.excluded = excluded;
  }
  // Drops the returned nodes. Tests that go on to check the outcome per node call
  // PrepareReportPacking themselves and keep the list, as it carries the message paths.
  void Prepare() { PrepareReportPacking(run.ctx, config, store); }
  // Gives bare file names without the directory, such as "2.MSG", which is the first name used in
  // an empty netmail directory.
  std::vector<std::string> Messages() { return run.fs.List("C:\\NETMAIL\\*.MSG"); }

  FakeRun run;
  TosserConfig config;
  ActivityStore store;
};

// Of the five nodes only slots 1 and 4 are packed: slot 2 is visiting, slot 3 is excluded, and the
// empty slot 5 ends the scan before slot 6. Two packed nodes give one "@echo off" plus two lines
// each, five in all.
TEST_F(ReportPackingTest, OneCommandAndOneMessagePerPackedNode) {
  run.fs.AddFile("PKZIP.EXE", "");
  Node(1, "1:3645/1", 5);
  Node(2, "1:3645/12", 1, /*visiting=*/true);
  Node(3, "1:3645/15", 2, false, /*excluded=*/true);
  Node(4, "2:255/7", 3);
  Node(6, "1:3645/99", 7);  // after the first empty slot: not looked at
  Prepare();
  EXPECT_EQ(
      run.FileLines("IN-PACK.BAT"),
      (std::vector<std::string>{
          "@echo off",
          "echo ZIPing TALLIX! Reports for 1:3645/1",
          "PKZIP.EXE -m C:\\OUTBOUND\\RPTS-05.ZIP RECVD-05.RPT NDMSG-05.RPT SUMRY-05.RPT > NUL",
          "echo ZIPing TALLIX! Reports for 2:255/7",
          "PKZIP.EXE -m C:\\OUTBOUND\\RPTS-03.ZIP RECVD-03.RPT NDMSG-03.RPT SUMRY-03.RPT > NUL",
      }));
  // Messages are numbered by packed node, not by slot, so the node in slot 4 gets the second one,
  // 3.MSG.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"2.MSG", "3.MSG"}));
  const std::string second = run.fs.FileContent("C:\\NETMAIL\\3.MSG").value_or("");
  // The message attaches the archive by its full path. The path has 23 characters and the 24th
  // byte is the terminating NUL, so the explicit length is needed to keep that NUL in the expected
  // string.
  EXPECT_EQ(second.substr(72, 24), std::string("C:\\OUTBOUND\\RPTS-03.ZIP\0", 24));
  EXPECT_EQ(run.console.Transcript(),
            " Generating Netmail Message for 1:3645/1\n"
            " Generating Netmail Message for 2:255/7\n");
}

// Checks the program name taken from PATH, whose entries are host directories separated by colons,
// and that an outbound directory already ending in a backslash does not get a second one.
TEST_F(ReportPackingTest, PkzipAlongPathIsNamedWithItsDirectory) {
  run.fs.AddFile("C:\\UTIL\\PKZIP.EXE", "");
  run.fs.AddFile("C:\\my tools\\PKZIP.EXE", "");
  run.env.Set("PATH", "/bin:/UTIL");
  config.outbound_directory = "C:\\OUTBOUND\\";
  run.ctx.options.received_reports = false;
  run.ctx.options.transmitted_reports = false;
  Node(1, "1:3645/1", 1);
  Prepare();
  // Index 2 is the first node's command: index 0 is "@echo off" and index 1 the node's echo line.
  EXPECT_EQ(run.FileLines("IN-PACK.BAT")[2],
            "C:\\UTIL\\PKZIP.EXE -m C:\\OUTBOUND\\RPTS-01.ZIP SUMRY-01.RPT > NUL");
  // The second preparation replaces the batch file. Only the program name holds a blank now, so
  // only that word is quoted and the archive path stays bare.
  run.env.Set("PATH", "/my tools");
  Prepare();
  EXPECT_EQ(run.FileLines("IN-PACK.BAT")[2],
            "\"C:\\my tools\\PKZIP.EXE\" -m C:\\OUTBOUND\\RPTS-01.ZIP SUMRY-01.RPT > NUL");
}

// Names holding a blank or a character the interpreter acts on are written so that the line
// still runs one program with the archive as one argument.
TEST_F(ReportPackingTest, NamesTheInterpreterWouldSplitAreQuoted) {
  // Each case gives the same two names in both forms: as written into the batch line, and as the
  // program and argument that come out when the line is read back. A quote inside a name shows the
  // difference best: x"y is written as x"^""y within the quoted word and must return as x"y.
  struct Case {
    const char* path_directory;  // where PKZIP.EXE is, on the host
    const char* outbound;
    const char* line;
    const char* program;  // as started by the built-in interpreter
    const char* archive;
  };
  const Case cases[] = {
      {"/a&b", "OUT&BOX", "\"C:\\a&b\\PKZIP.EXE\" -m \"OUT&BOX\\RPTS-01.ZIP\" SUMRY-01.RPT > NUL",
       "/a&b/PKZIP.EXE", "/BOARD/OUT&BOX/RPTS-01.ZIP"},
      {"/UTIL", "C:\\O|U<T>^X",
       "C:\\UTIL\\PKZIP.EXE -m \"C:\\O|U<T>^X\\RPTS-01.ZIP\" SUMRY-01.RPT > NUL", "/UTIL/PKZIP.EXE",
       "/O|U<T>^X/RPTS-01.ZIP"},
      {"/my tools", "OUT\tBOX\\",
       "\"C:\\my tools\\PKZIP.EXE\" -m \"OUT\tBOX\\RPTS-01.ZIP\" SUMRY-01.RPT > NUL",
       "/my tools/PKZIP.EXE", "/BOARD/OUT\tBOX/RPTS-01.ZIP"},
      {"/x\"y", "C:\\SAY\"HI\"",
       "\"C:\\x\"^\"\"y\\PKZIP.EXE\" -m \"C:\\SAY\"^\"\"HI\"^\"\"\\RPTS-01.ZIP\" SUMRY-01.RPT > "
       "NUL",
       "/x\"y/PKZIP.EXE", "/SAY\"HI\"/RPTS-01.ZIP"},
  };
  run.ctx.options.received_reports = false;
  run.ctx.options.transmitted_reports = false;
  Node(1, "1:3645/1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new run for each case keeps the files, PATH and recorded process starts of one case out of
    // the next, so exactly one start can be expected below. The node table and config still come
    // from the fixture.
    FakeRun fresh;
    fresh.fs.AddDirectory("C:\\NETMAIL");
    fresh.ctx.options = run.ctx.options;
    // The case names a host directory, while the fake file system is filled by DOS path, hence the
    // conversion. PATH itself takes the host form.
    fresh.fs.AddFile(*fresh.fs.DosPath(c.path_directory) + "\\PKZIP.EXE", "");
    fresh.env.Set("PATH", c.path_directory);
    config.outbound_directory = c.outbound;
    PrepareReportPacking(fresh.ctx, config, store);
    EXPECT_EQ(fresh.FileLines("IN-PACK.BAT").at(2), c.line);
    // Read back by the interpreter the program brings along.
    fresh.console.Clear();
    // No nodes are passed, because this fake PKZIP makes no archive and the check after the batch
    // is not the subject here.
    RunPackingBatch(fresh.ctx, config, {});
    EXPECT_EQ(fresh.console.Transcript(), "<child>ZIPing TALLIX! Reports for 1:3645/1\n</child>");
    ASSERT_EQ(fresh.processes.Starts().size(), 1u);
    EXPECT_EQ(fresh.processes.Starts()[0].program, c.program);
    // The redirection to NUL is absent: the interpreter consumes it and does not hand it to PKZIP.
    // A relative outbound directory such as OUT&BOX is resolved against the current directory,
    // /BOARD.
    EXPECT_EQ(fresh.processes.Starts()[0].arguments,
              (std::vector<std::string>{"-m", c.archive, "SUMRY-01.RPT"}));
  }
}

// The batch file is still created when there is nothing to pack, so the run stage always finds a
// file to run and delete.
TEST_F(ReportPackingTest, NoPackedNodeLeavesEchoOffAlone) {
  run.fs.AddFile("PKZIP.EXE", "");
  Node(1, "1:3645/1", 1, /*visiting=*/true);
  Prepare();
  EXPECT_EQ(run.FileLines("IN-PACK.BAT"), (std::vector<std::string>{"@echo off"}));
  EXPECT_TRUE(Messages().empty());
}

// Special characters in an address are escaped in the echo line, so "&DEL *.*" is printed and not
// executed. Nodes whose address does not parse are still packed, but only the third, well-formed
// one gets a message, which is therefore 2.MSG.
TEST_F(ReportPackingTest, AnAddressCannotAddACommandAndAnUnknownOneGetsNoMessage) {
  run.fs.AddFile("PKZIP.EXE", "");
  Node(1, "1:2/3&DEL *.*", 1);
  Node(2, "1:2/3|x<y>z^", 2);
  Node(3, "1:3645/22.3", 3);
  Prepare();
  const std::vector<std::string> lines = run.FileLines("IN-PACK.BAT");
  // One "@echo off" plus two lines for each of three nodes; the assertion must stop the test here,
  // as the indexes below rely on the size.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "echo ZIPing TALLIX! Reports for 1:2/3^&DEL *.*");
  EXPECT_EQ(lines[2],
            "PKZIP.EXE -m C:\\OUTBOUND\\RPTS-01.ZIP RECVD-01.RPT NDMSG-01.RPT "
            "SUMRY-01.RPT > NUL");
  EXPECT_EQ(lines[3], "echo ZIPing TALLIX! Reports for 1:2/3^|x^<y^>z^^");
  EXPECT_EQ(lines[5], "echo ZIPing TALLIX! Reports for 1:3645/22.3");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"2.MSG"}));
  EXPECT_EQ(run.console.Transcript(), " Generating Netmail Message for 1:3645/22.3\n");
}

// Messages without an origin would go nowhere: the run stops before the batch file, whether or
// not PKZIP.EXE is there, and says what QP.CFG gave.
TEST_F(ReportPackingTest, WithoutItsOwnAddressTheRunStopsBeforePacking) {
  Node(1, "1:3645/1", 1);
  for (const char* own : {"1:", ":", "1:3645", "2:2:240/5123", "1:3645/10@fidonet", ":3645/x"}) {
    // Both settings must give the same result. Without PKZIP.EXE this shows that the address is
    // checked first: otherwise the not-found text and the Enter prompt would appear.
    for (const bool packer : {false, true}) {
      SCOPED_TRACE(std::string(own) + (packer ? " with PKZIP.EXE" : ""));
      FakeRun fresh;
      fresh.fs.AddDirectory("C:\\NETMAIL");
      fresh.ctx.options = run.ctx.options;
      if (packer) fresh.fs.AddFile("PKZIP.EXE", "");
      config.own_address = own;
      EXPECT_EQ(fresh.ExitCodeOf([&] { PrepareReportPacking(fresh.ctx, config, store); }), 1);
      const std::string line =
          std::string(
              "Netmail needs the system's own address: QP.CFG's ADDRESS (and ZONE) read as ") +
          own;
      EXPECT_EQ(fresh.console.Transcript(), line + "\n");
      // Position 0 means the terminal was restored before the line was written, so the text lands
      // on the restored screen and is not lost with the window.
      EXPECT_EQ(fresh.console.RestoredAt(), 0u);
      EXPECT_EQ(fresh.console.diagnostics(), std::vector<std::string>{line + " in /BOARD/QP.CFG"});
      EXPECT_FALSE(fresh.fs.FileExists("IN-PACK.BAT"));
      EXPECT_TRUE(fresh.fs.List("C:\\NETMAIL\\*.*").empty());
    }
  }
}

// With no full screen shown, the explanation is printed once, before the prompt, and not repeated
// after Enter.
TEST_F(ReportPackingTest, WithoutPkzipTheRunStopsAfterEnter) {
  Node(1, "1:3645/1", 1);
  EXPECT_EQ(run.ExitCodeOf([&] { Prepare(); }), 1);
  EXPECT_EQ(run.console.Transcript(),
            "<clear>PKZIP.EXE utility was NOT FOUND!\n"
            "\n"
            "Reports remain in the current directory, but NETMAIL messages will\n"
            "NOT be automatically generated.  Ensure that PKZIP.EXE exists in your\n"
            "DOS path and re-execute TALLIX!\n"
            "\n"
            "Press [ENTER] to continue...<enter>");
  EXPECT_FALSE(run.fs.FileExists("IN-PACK.BAT"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ReportPackingTest, OnTheScreenTheMissingPkzipStaysReadableAfterTheRun) {
  run.console.SetShowsScreen(true);
  Node(1, "1:3645/1", 1);
  EXPECT_EQ(run.ExitCodeOf([&] { Prepare(); }), 1);
  const std::string transcript = run.console.Transcript();
  // "<enter>" is 7 characters long, so the restore must come directly after the key press. An
  // assertion is used because the next statement dereferences this position.
  ASSERT_EQ(run.console.RestoredAt(), transcript.find("<enter>") + 7);
  EXPECT_EQ(transcript.substr(*run.console.RestoredAt()),
            "PKZIP.EXE utility was NOT FOUND!\n"
            "\n"
            "Reports remain in the current directory, but NETMAIL messages will\n"
            "NOT be automatically generated.  Ensure that PKZIP.EXE exists in your\n"
            "DOS path and re-execute TALLIX!\n");
}

// Creation and closing can fail separately. Both end the run with exit code 1, and the box names
// the file by its full DOS path.
TEST_F(ReportPackingTest, ABatchFileThatCannotBeMadeStopsWithItsBox) {
  run.fs.AddFile("PKZIP.EXE", "");
  run.fs.FailOpen("IN-PACK.BAT", DosError::kAccessDenied);
  EXPECT_EQ(run.ExitCodeOf([&] { Prepare(); }), 1);
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\BOARD\\IN-PACK.BAT"),
            std::string::npos);
  // Lifts the open failure so that the batch file can be created and the error arises only at the
  // close.
  run.fs.FailOpen("IN-PACK.BAT", DosError::kOk);
  run.fs.FailClose("IN-PACK.BAT", DosError::kWriteError);
  EXPECT_EQ(run.ExitCodeOf([&] { Prepare(); }), 1);
  EXPECT_NE(run.console.Transcript().find("ERROR CODE : 101 - "), std::string::npos);
}

// PKZIP would write an archive that is the log over it: refused before any file is made.
TEST_F(ReportPackingTest, AnArchiveThatIsTheLogIsRefusedFirst) {
  run.fs.AddFile("PKZIP.EXE", "");
  // Stored in lower case and protected in upper case: the refusal has to work although the
  // spelling differs from the archive name that preparation builds.
  run.fs.AddFile("C:\\OUTBOUND\\rpts-02.zip", "the log");
  run.fs.ProtectFile("C:\\OUTBOUND\\RPTS-02.ZIP");
  // The refused archive belongs to the second node on purpose. Were the check made while writing,
  // the first node's command and message would already exist by then.
  Node(1, "1:3645/12", 1);
  Node(2, "1:3645/15", 2);
  EXPECT_EQ(run.ExitCodeOf([&] { Prepare(); }), 1);
  EXPECT_TRUE(ShowsErrorCode(run.console, DosError::kAccessDenied));
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\OUTBOUND\\RPTS-02.ZIP "),
            std::string::npos);
  EXPECT_FALSE(run.fs.FileExists("IN-PACK.BAT"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(run.fs.FileContent("C:\\OUTBOUND\\RPTS-02.ZIP"), "the log");
}

TEST_F(ReportPackingTest, WithoutComspecTheBuiltInInterpreterRunsTheBatch) {
  run.fs.AddFile("PKZIP.EXE", "");
  run.fs.AddFile("IN-PACK.BAT",
                 "@echo off\r\necho ZIPing TALLIX! Reports for 1:3645/1\r\n"
                 "PKZIP.EXE -m C:\\OUTBOUND\\RPTS-01.ZIP RECVD-01.RPT > NUL\r\n");
  // The interpreter is chosen by COMSPEC alone, which this run leaves unset. The batch is written
  // by hand, so the test does not depend on what preparation produces.
  RunPackingBatch(run.ctx, config, {});
  ASSERT_EQ(run.processes.Starts().size(), 1u);
  // A program name without a directory is found in the current directory and started by its full
  // host path.
  EXPECT_EQ(run.processes.Starts()[0].program, "/BOARD/PKZIP.EXE");
  EXPECT_EQ(run.processes.Starts()[0].arguments,
            (std::vector<std::string>{"-m", "/OUTBOUND/RPTS-01.ZIP", "RECVD-01.RPT"}));
  EXPECT_EQ(run.console.Transcript(), "<child>ZIPing TALLIX! Reports for 1:3645/1\n</child>");
  EXPECT_FALSE(run.fs.FileExists("IN-PACK.BAT"));
}

TEST_F(ReportPackingTest, WithComspecThatProgramRunsTheBatch) {
  run.fs.AddFile("IN-PACK.BAT", "@echo off\r\n");
  run.env.Set("COMSPEC", "/usr/bin/dosbox-command");
  RunPackingBatch(run.ctx, config, {});
  ASSERT_EQ(run.processes.Starts().size(), 1u);
  EXPECT_EQ(run.processes.Starts()[0].program, "/usr/bin/dosbox-command");
  EXPECT_EQ(run.processes.Starts()[0].arguments, (std::vector<std::string>{"/C", "IN-PACK.BAT"}));
  // The interpreter's output must stay visible, as the batch's echo lines are shown through it;
  // the redirection to NUL belongs to the single PKZIP commands inside the batch.
  EXPECT_FALSE(run.processes.Starts()[0].output_to_null);
  EXPECT_EQ(run.console.Transcript(), "<child></child>");
  EXPECT_FALSE(run.fs.FileExists("IN-PACK.BAT"));
}

// A failed start is no reason to stop: the DOS error number is printed after the display has come
// back, and the batch file is deleted all the same.
TEST_F(ReportPackingTest, ABatchThatCannotRunIsReportedAndTheRunGoesOn) {
  run.fs.AddFile("IN-PACK.BAT", "@echo off\r\n");
  run.env.Set("COMSPEC", "/bin/missing");
  run.processes.SetResult("/bin/missing", DosError::kFileNotFound);
  RunPackingBatch(run.ctx, config, {});
  EXPECT_EQ(run.console.Transcript(), "<child></child>DOS error 2\n");
  EXPECT_FALSE(run.fs.FileExists("IN-PACK.BAT"));
  // The negative results -1 and -5 have texts of their own; another number is printed as it is.
  EXPECT_EQ(ExecFailureText(-1), "Insufficient memory to store free list");
  EXPECT_EQ(ExecFailureText(-5), "Unable to allocate EMS or open swap file");
  EXPECT_EQ(ExecFailureText(8), "DOS error 8");
}

// The batch as the built-in interpreter runs it, with a PKZIP that makes the archives named in
// `made` and moves the reports listed there into them; every other archive is not made.
class PackingOutcomeTest : public ReportPackingTest {
 protected:
  PackingOutcomeTest() {
    run.fs.AddFile("PKZIP.EXE", "");
    run.fs.AddDirectory("C:\\OUTBOUND");
    // The action looks into `moved` when PKZIP is started, not when it is registered, so a test
    // can fill the map after construction.
    run.processes.SetAction("/BOARD/PKZIP.EXE", [this](const FakeProcessRunner::Start& start) {
      // Argument 0 is "-m" and argument 1 the archive, which the interpreter passes as a host
      // path. It is turned back into a DOS path for the fake file system, and its last part is the
      // key into `moved`.
      const std::string archive = *run.fs.DosPath(start.arguments.at(1));
      const auto made = moved.find(FileNamePart(archive));
      // Leaves everything as it was, including an older archive of the same name, just like a
      // PKZIP that failed.
      if (made == moved.end()) return;
      run.fs.AddFile(archive, "PK");
      for (const std::string& report : made->second) run.fs.Erase(report);
    });
  }
  // Creates all three kinds whatever the options say, so a test with fewer options also has
  // reports lying around that the batch does not pack.
  void AddReports(std::string_view number) {
    for (const char* kind : {"RECVD-", "NDMSG-", "SUMRY-"}) {
      run.fs.AddFile(kind + std::string(number) + ".RPT", "report");
    }
  }
  // The console is cleared between the two stages so that the transcript holds only what the batch
  // run printed, without the lines about generated messages.
  std::vector<UnpackedNode> PrepareAndRun() {
    const std::vector<PackedNode> packed = PrepareReportPacking(run.ctx, config, store);
    run.console.Clear();
    return RunPackingBatch(run.ctx, config, packed);
  }
  std::map<std::string, std::vector<std::string>> moved;  // archive name: the reports it takes
};

TEST_F(PackingOutcomeTest, ANodeWithoutItsArchiveLosesItsMessage) {
  Node(1, "1:3645/1", 5);   // packed
  Node(2, "1:3645/12", 1);  // last night's archive is there, but PKZIP failed
  Node(3, "1:3645/x", 2);   // no message to take back
  Node(4, "2:255/7", 3);    // archive made, one report left behind
  for (const char* number : {"05", "01", "02", "03"}) AddReports(number);
  run.fs.AddFile("C:\\OUTBOUND\\RPTS-01.ZIP", "last night");
  moved["RPTS-05.ZIP"] = {"RECVD-05.RPT", "NDMSG-05.RPT", "SUMRY-05.RPT"};
  // SUMRY-03.RPT is left out, so the archive exists but one report remains, which is enough to
  // count the node as not packed.
  moved["RPTS-03.ZIP"] = {"RECVD-03.RPT", "NDMSG-03.RPT"};

  const std::vector<UnpackedNode> unpacked = PrepareAndRun();
  ASSERT_EQ(unpacked.size(), 3u);
  EXPECT_EQ(unpacked[0].address, "1:3645/12");
  EXPECT_EQ(unpacked[0].archive_name, "RPTS-01.ZIP");
  // None of this node's three reports was moved; the finding names only the first one met, in the
  // order RECVD, NDMSG, SUMRY. The old archive alone does not prove success.
  EXPECT_EQ(unpacked[0].finding, "/BOARD/RECVD-01.RPT was not moved into it");
  EXPECT_EQ(unpacked[1].address, "1:3645/x");
  EXPECT_EQ(unpacked[1].finding, "/OUTBOUND/RPTS-02.ZIP does not exist");
  EXPECT_EQ(unpacked[2].address, "2:255/7");
  EXPECT_EQ(unpacked[2].finding, "/BOARD/SUMRY-03.RPT was not moved into it");
  // 2.MSG went to 1:3645/1, 3.MSG to 1:3645/12 and 4.MSG to 2:255/7.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"2.MSG"}));
  // Only the message is taken back. An archive from an earlier run is not touched.
  EXPECT_EQ(run.fs.FileContent("C:\\OUTBOUND\\RPTS-01.ZIP"), "last night");
  EXPECT_FALSE(run.fs.FileExists("IN-PACK.BAT"));

  run.console.Clear();
  ReportUnpackedNodes(run.console, unpacked);
  EXPECT_EQ(run.console.Transcript(),
            "RPTS-01.ZIP was not made: no netmail message for 1:3645/12\n"
            "RPTS-02.ZIP was not made: no netmail message for 1:3645/x\n"
            "RPTS-03.ZIP was not made: no netmail message for 2:255/7\n");
  EXPECT_EQ(run.console.diagnostics(),
            (std::vector<std::string>{
                "RPTS-01.ZIP was not made: no netmail message for 1:3645/12: "
                "/BOARD/RECVD-01.RPT was not moved into it",
                "RPTS-02.ZIP was not made: no netmail message for 1:3645/x: "
                "/OUTBOUND/RPTS-02.ZIP does not exist",
                "RPTS-03.ZIP was not made: no netmail message for 2:255/7: "
                "/BOARD/SUMRY-03.RPT was not moved into it",
            }));
}

// Only the reports the options asked for must be gone; with every archive made nothing is said.
TEST_F(PackingOutcomeTest, EveryArchiveMadeKeepsEveryMessage) {
  run.ctx.options.received_reports = false;
  run.ctx.options.transmitted_reports = false;
  Node(1, "1:3645/1", 1);
  Node(2, "1:3645/12", 2);
  // RECVD-01.RPT and NDMSG-01.RPT also exist and stay behind, yet the node counts as packed
  // because the options asked only for the summary.
  AddReports("01");
  AddReports("02");
  moved["RPTS-01.ZIP"] = {"SUMRY-01.RPT"};
  moved["RPTS-02.ZIP"] = {"SUMRY-02.RPT"};
  EXPECT_TRUE(PrepareAndRun().empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"2.MSG", "3.MSG"}));
  EXPECT_EQ(run.console.Transcript(),
            "<child>ZIPing TALLIX! Reports for 1:3645/1\nZIPing TALLIX! Reports for 1:3645/12\n"
            "</child>");
  EXPECT_TRUE(run.console.diagnostics().empty());
}

// When the interpreter does not start, no archive appears, so the ordinary check after the batch
// removes each message without a special case for the failed start.
TEST_F(PackingOutcomeTest, ABatchThatCannotRunLeavesNoMessage) {
  run.env.Set("COMSPEC", "/bin/missing");
  run.processes.SetResult("/bin/missing", DosError::kFileNotFound);
  Node(1, "1:3645/1", 1);
  Node(2, "1:3645/12", 2);
  AddReports("01");
  AddReports("02");
  const std::vector<UnpackedNode> unpacked = PrepareAndRun();
  ASSERT_EQ(unpacked.size(), 2u);
  EXPECT_EQ(unpacked[1].finding, "/OUTBOUND/RPTS-02.ZIP does not exist");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(run.console.Transcript(), "<child></child>DOS error 2\n");
  EXPECT_EQ(
      run.console.diagnostics(),
      std::vector<std::string>{"IN-PACK.BAT could not be run through /bin/missing: DOS error 2"});
}

// A message the tosser already took is gone too; one that stays would attach a missing archive.
TEST_F(PackingOutcomeTest, AMessageThatCannotBeTakenBackStopsWithItsBox) {
  Node(1, "1:3645/1", 1);
  Node(2, "1:3645/12", 2);
  const std::vector<PackedNode> packed = PrepareReportPacking(run.ctx, config, store);
  ASSERT_EQ(packed.size(), 2u);
  EXPECT_EQ(packed[0].message, "C:\\NETMAIL\\2.MSG");
  // Stands in for the tosser taking the message between the two stages. Erasing it again then
  // gives "file not found", which is accepted, and the node is still returned as unpacked.
  run.fs.Erase("C:\\NETMAIL\\2.MSG");
  EXPECT_EQ(RunPackingBatch(run.ctx, config, packed).size(), 2u);
  EXPECT_TRUE(Messages().empty());

  const std::vector<PackedNode> again = PrepareReportPacking(run.ctx, config, store);
  // All messages are gone by now, so numbering starts again at 2.MSG and the second node has
  // 3.MSG. Protecting it makes the erase fail with access denied, which ends the run.
  run.fs.ProtectFile(*again[1].message);
  EXPECT_EQ(run.ExitCodeOf([&] { RunPackingBatch(run.ctx, config, again); }), 1);
  EXPECT_TRUE(ShowsErrorCode(run.console, DosError::kAccessDenied));
  EXPECT_NE(run.console.Transcript().find("Assoc File : C:\\NETMAIL\\3.MSG"), std::string::npos);
}

TEST_F(ReportPackingTest, ABatchFileThatCannotBeDeletedIsTheRuntimeError) {
  run.fs.AddFile("IN-PACK.BAT", "@echo off\r\n");
  run.env.Set("COMSPEC", "/bin/command");
  run.processes.SetAction("/bin/command", [&](const FakeProcessRunner::Start&) {
    run.fs.Erase("IN-PACK.BAT");  // a batch file that deletes itself
  });
  // Deleting the batch comes before the nodes are checked, and here even "file not found" counts
  // as a failure, unlike for messages. It takes the runtime error path with exit code 2, not the
  // error box, which gives 1.
  EXPECT_EQ(run.ExitCodeOf([&] { RunPackingBatch(run.ctx, config, {}); }), 2);
  EXPECT_EQ(run.console.Transcript(), "<child></child>Runtime error 2 at IN-PACK.BAT.\n");
}

}  // namespace
}  // namespace tallix
