/*
 * Drives the line queue against a fake file system and console, then compares file contents, the
 * order of openings, open handles and the error box. Lines enter by file name or number and wait
 * in one block; the 649th line or an explicit flush sends them out. Automatic flushes may leave
 * files open within a budget, whereas the explicit one closes them, and many tests turn on that
 * difference. Expected contents are built beside the queueing calls, so a lost, doubled or
 * misplaced line shows up as a mismatch. Files have to exist before a flush reaches them, because
 * appending does not create them.
 */
#include "common/deferred_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/fake/fake_run.h"
#include "common/fatal.h"
#include "common/run_context.h"
#include "platform/fake/fake_console.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fixed_clock.h"

namespace tallix {
namespace {

// Notes every file opened for appending, so a test sees how often and in which order.
class AppendRecordingFileSystem : public FakeFileSystem {
 public:
  // The name is noted before the attempt, so a failed opening counts as well; the retry after a
  // shortage of handles relies on this to show up as two entries.
  Opened<TextWriter> Append(std::string_view name) override {
    appended.emplace_back(name);
    return FakeFileSystem::Append(name);
  }
  std::vector<std::string> appended;
};

// The fake run is a base class, so its context and file system exist before the queue that refers
// to them and outlive it; the queue's destructor still closes held files through them.
class DeferredLinesTest : public ::testing::Test, public BasicFakeRun<AppendRecordingFileSystem> {
 protected:
  // The files of a test exist, empty, before their lines are queued.
  void CreateFiles(const std::vector<std::string>& names) {
    for (const auto& name : names) fs.AddFile(name, "");
  }
  [[nodiscard]] std::string Content(std::string_view name) const {
    return fs.FileContent(name).value_or("<none>");
  }

  DeferredLines deferred{ctx};
};

TEST_F(DeferredLinesTest, EachFileIsOpenedOnceInTheOrderOfItsFirstLine) {
  CreateFiles({"A.RPT", "B.RPT", "C.RPT"});
  deferred.DeferLine("A.RPT", "line 1");
  deferred.DeferLine("B.RPT", "line 2");
  deferred.DeferLine("A.RPT", "line 3");
  deferred.DeferLine("C.RPT", "line 4");
  deferred.DeferLine("B.RPT", "line 5");
  EXPECT_TRUE(fs.appended.empty());  // nothing goes out before the flush
  deferred.FlushDeferredLines();

  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.RPT", "B.RPT", "C.RPT"}));
  EXPECT_EQ(Content("A.RPT"), "line 1\r\nline 3\r\n");
  EXPECT_EQ(Content("B.RPT"), "line 2\r\nline 5\r\n");
  EXPECT_EQ(Content("C.RPT"), "line 4\r\n");
  EXPECT_EQ(deferred.NextSlot(), 1);
}

// The explicit flush closes the file, so the second line goes through a fresh opening and must
// land behind both the title and the first line.
TEST_F(DeferredLinesTest, LinesAreAppendedBehindWhatTheFileHolds) {
  fs.AddFile("A.RPT", "title\r\n");
  deferred.DeferLine("A.RPT", "first");
  deferred.FlushDeferredLines();
  deferred.DeferLine("A.RPT", "second");
  deferred.FlushDeferredLines();
  EXPECT_EQ(Content("A.RPT"), "title\r\nfirst\r\nsecond\r\n");
}

TEST_F(DeferredLinesTest, The649thLineFlushesAndThe650thStartsTheEmptiedBlock) {
  CreateFiles({"A.RPT", "B.RPT"});
  std::string expected_a;
  std::string expected_b;
  for (int n = 1; n <= 649; ++n) {
    // Two files interleaved, so the flush has to pick each file's lines out of the block.
    const std::string line = "line " + std::to_string(n);
    deferred.DeferLine(n % 2 == 1 ? "A.RPT" : "B.RPT", line);
    (n % 2 == 1 ? expected_a : expected_b) += line + "\r\n";
    if (n < 649) {
      ASSERT_EQ(deferred.NextSlot(), n + 1);
    }
  }
  EXPECT_EQ(deferred.NextSlot(), 1);
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.RPT", "B.RPT"}));
  EXPECT_EQ(Content("A.RPT"), expected_a);
  EXPECT_EQ(Content("B.RPT"), expected_b);

  deferred.DeferLine("B.RPT", "line 650");
  EXPECT_EQ(deferred.NextSlot(), 2);
  EXPECT_EQ(Content("B.RPT"), expected_b);  // still queued
  deferred.FlushDeferredLines();
  EXPECT_EQ(Content("B.RPT"), expected_b + "line 650\r\n");
  EXPECT_EQ(Content("A.RPT"), expected_a);
  // The automatic flush left both files open, so the last line went out through the handle already
  // held and no further opening was noted.
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.RPT", "B.RPT"}));
}

// Queues one full block of numbered lines for `name`, which flushes it.
void QueueBlock(DeferredLines& deferred, std::string_view name, int first, std::string& expected) {
  // Exactly 649 lines flush the block only when it was empty before. With lines already queued the
  // flush comes earlier and the rest stay behind.
  for (int n = first; n < first + 649; ++n) {
    const std::string line = "line " + std::to_string(n);
    deferred.DeferLine(name, line);
    expected += line + "\r\n";
  }
}

// Queues `count` numbered lines, round and round the files, noting what each file must hold.
void QueueLines(DeferredLines& deferred, const std::vector<std::string>& names, int count,
                std::map<std::string, std::string>& expected) {
  for (int n = 0; n < count; ++n) {
    const std::string& name = names[static_cast<std::size_t>(n) % names.size()];
    const std::string line = name + " line " + std::to_string(expected[name].size());
    deferred.DeferLine(name, line);
    expected[name] += line + "\r\n";
  }
}

// A file that gets no lines in one block must stay open for the next. A.LOG sits out the second
// flush and takes lines again in the third, without a second opening.
TEST_F(DeferredLinesTest, FilesStayOpenAcrossFlushesUntilAFlushIsAskedFor) {
  CreateFiles({"A.LOG", "B.LOG", "C.LOG"});
  std::map<std::string, std::string> expected;
  QueueBlock(deferred, "A.LOG", 1, expected["A.LOG"]);
  QueueLines(deferred, {"B.LOG", "C.LOG"}, 649, expected);  // a block without A.LOG
  // Twice 649 lines make two automatic flushes and leave the block empty, so the five lines after
  // them are still queued when the explicit flush comes.
  QueueLines(deferred, {"A.LOG", "B.LOG", "C.LOG"}, 649 * 2, expected);
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.LOG", "B.LOG", "C.LOG"}));
  EXPECT_EQ(fs.OpenHandles(), 3u);
  QueueLines(deferred, {"C.LOG"}, 5, expected);
  deferred.FlushDeferredLines();
  EXPECT_EQ(fs.OpenHandles(), 0u);
  for (const auto& [name, content] : expected) EXPECT_EQ(Content(name), content) << name;

  // After the asked-for flush the files are opened again.
  QueueLines(deferred, {"A.LOG"}, 1, expected);
  deferred.FlushDeferredLines();
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.LOG", "B.LOG", "C.LOG", "A.LOG"}));
  EXPECT_EQ(Content("A.LOG"), expected["A.LOG"]);
}

// The budget is the handle limit divided by four, rounded down and capped at 75: 100 gives 25, 300
// just reaches the cap, and 3 gives 0, which means no file is held.
TEST(DeferredLinesBudgetTest, AQuarterOfTheProcessHandlesAtMost75) {
  const std::vector<std::pair<std::size_t, std::size_t>> cases = {
      {SIZE_MAX, 75}, {1024, 75}, {300, 75}, {100, 25}, {8, 2}, {3, 0}};
  for (const auto& [limit, budget] : cases) {
    FakeRun run;
    run.fs.LimitOpenFiles(limit);
    DeferredLines deferred{run.ctx};
    EXPECT_EQ(deferred.HeldFileBudget(), budget) << "limit " << limit;
  }
}

TEST_F(DeferredLinesTest, BeyondTheBudgetTheLeastRecentlyWrittenFileIsClosedFirst) {
  // The limit is read once, in the constructor, so it has to be set before the queue is built; the
  // fixture's own queue was built earlier and cannot be used here.
  fs.LimitOpenFiles(8);  // two files may be held
  DeferredLines held{ctx};
  CreateFiles({"A.LOG", "B.LOG", "C.LOG"});
  std::map<std::string, std::string> expected;
  QueueLines(held, {"A.LOG", "B.LOG"}, 649, expected);
  // When C.LOG is to be opened, A.LOG was written first and B.LOG second in the previous flush, so
  // A.LOG has the older write count and is closed.
  QueueLines(held, {"C.LOG", "B.LOG"}, 649, expected);  // C.LOG takes the place of A.LOG
  QueueLines(held, {"A.LOG", "B.LOG"}, 649, expected);  // A.LOG the place of C.LOG
  QueueLines(held, {"B.LOG"}, 649, expected);
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.LOG", "B.LOG", "C.LOG", "A.LOG"}));
  // The old file is closed before the new one is opened, so even for a moment there are no more
  // than two handles.
  EXPECT_EQ(fs.MostOpenHandles(), 2u);
  held.FlushDeferredLines();
  for (const auto& [name, content] : expected) EXPECT_EQ(Content(name), content) << name;

  // With no budget at all every file is closed at the end of each flush.
  FakeRun run;
  run.fs.LimitOpenFiles(3);
  run.fs.AddFile("A.LOG", "");
  DeferredLines unheld{run.ctx};
  std::string lines;
  QueueBlock(unheld, "A.LOG", 1, lines);
  // A budget of 0 closes the file right after its lines are written, even in an automatic flush.
  EXPECT_EQ(run.fs.OpenHandles(), 0u);
  EXPECT_EQ(run.fs.FileContent("A.LOG"), lines);
}

// Closing can fail long after the last line was written, so the error has to name the file being
// closed, A.LOG, and not B.LOG, which took the latest lines.
TEST_F(DeferredLinesTest, AHeldFileThatCannotBeClosedGetsTheBoxAtTheFlushThatClosesIt) {
  CreateFiles({"A.LOG", "B.LOG"});
  std::string expected_a;
  std::string expected_b;
  QueueBlock(deferred, "A.LOG", 1, expected_a);
  // The failure is set while A.LOG is already open and shows only when something closes it.
  fs.FailClose("A.LOG", DosError::kWriteError);
  QueueBlock(deferred, "B.LOG", 1, expected_b);  // A.LOG stays open: no box yet
  EXPECT_EQ(console.Transcript(), "");
  deferred.DeferLine("B.LOG", "last");
  EXPECT_EQ(ExitCodeOf([&] { deferred.FlushDeferredLines(); }), 1);
  const std::string& out = console.Transcript();
  EXPECT_EQ(out.rfind("<clear>", 0), 0u) << out;
  EXPECT_NE(out.find("ERROR CODE : 101 - Disk Write Error"), std::string::npos) << out;
  EXPECT_NE(out.find("Assoc File : C:\\BOARD\\A.LOG"), std::string::npos) << out;
  // Both files are complete, since the flush writes and closes B.LOG before it turns to the held
  // A.LOG.
  EXPECT_EQ(Content("A.LOG"), expected_a);
  EXPECT_EQ(Content("B.LOG"), expected_b + "last\r\n");
}

TEST_F(DeferredLinesTest, NoFreeHandleClosesTheHeldFilesAndTriesOnceMore) {
  fs.LimitOpenFiles(12);  // three files may be held
  DeferredLines held{ctx};
  CreateFiles({"A.LOG", "B.LOG", "C.LOG", "D.LOG", "OTHER.TXT"});
  std::map<std::string, std::string> expected;
  QueueLines(held, {"A.LOG", "B.LOG"}, 649, expected);
  // The rest of the run takes every handle left.
  std::vector<std::unique_ptr<TextReader>> others;
  Opened<TextReader> opened = fs.OpenRead("OTHER.TXT");
  // Two handles are held by the queue, so this loop takes the other ten and stops at the first
  // refusal.
  for (; opened.file; opened = fs.OpenRead("OTHER.TXT")) others.push_back(std::move(opened.file));
  ASSERT_EQ(opened.error, DosError::kTooManyOpenFiles);
  ASSERT_EQ(fs.OpenHandles(), 12u);

  QueueLines(held, {"C.LOG"}, 649, expected);
  EXPECT_EQ(console.Transcript(), "");
  // C.LOG appears twice: the first try was refused, the held A.LOG and B.LOG were closed, and the
  // second try found a free handle.
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.LOG", "B.LOG", "C.LOG", "C.LOG"}));
  for (const auto& [name, content] : expected) EXPECT_EQ(Content(name), content) << name;

  // Once more without a handle for the file: the box names it.
  fs.FailOpen("D.LOG", DosError::kTooManyOpenFiles);
  held.DeferLine("D.LOG", "lost");
  EXPECT_EQ(ExitCodeOf([&] { held.FlushDeferredLines(); }), 1);
  EXPECT_EQ(fs.OpenHandles(), 10u);  // C.LOG gave its handle back before the second try
  const std::string& out = console.Transcript();
  EXPECT_NE(out.find("ERROR CODE : 004 - Too Many Open Files"), std::string::npos) << out;
  EXPECT_NE(out.find("Assoc File : C:\\BOARD\\D.LOG"), std::string::npos) << out;
}

// The end-of-text mark lies among the last bytes of the file, so the flush must close it instead
// of holding it. An open handle would write the next line behind the mark, while a reopened file
// writes over it.
TEST_F(DeferredLinesTest, AFileEndingInAnEndOfTextMarkIsReopenedForItsNextLines) {
  CreateFiles({"A.LOG"});
  std::string expected;
  QueueBlock(deferred, "A.LOG", 1, expected);
  // These 648 lines and the one ending in the mark fill the block exactly, so the mark goes out
  // last in an automatic flush and "next" begins a new block.
  for (int n = 650; n < 1298; ++n) deferred.DeferLine("A.LOG", "line " + std::to_string(n));
  deferred.DeferLine("A.LOG", "end\x1A");
  deferred.DeferLine("A.LOG", "next");
  deferred.FlushDeferredLines();
  // Reopened, the file takes its next line in front of the mark, as any later append would.
  const std::string content = Content("A.LOG");
  // The mark and the CR LF behind it are gone, so "next" follows "end" directly.
  const std::string ending = "line 1297\r\nendnext\r\n";
  EXPECT_EQ(content.substr(content.size() - ending.size()), ending);
  EXPECT_EQ(fs.appended, (std::vector<std::string>{"A.LOG", "A.LOG"}));
}

// Lookups go through a hash table that remembers one file per entry, so names that share an entry
// must still be told apart by the full comparison.
TEST_F(DeferredLinesTest, ABlockOfHundredsOfFilesKeepsEveryFileItsOwnLines) {
  // Names of every length, most sharing their first and last bytes, so some share a hash.
  std::vector<std::string> names;
  names.reserve(320);
  for (int n = 0; n < 320; ++n) {
    // Every third name is one to three digits long and the others have 10 to 12 characters, so
    // both ways of hashing, below 8 bytes and from 8 up, are used and no name is cut.
    names.push_back(n % 3 == 0 ? std::to_string(n) : "RECVD" + std::to_string(n) + ".RPT");
  }
  CreateFiles(names);
  std::map<std::string, std::string> expected;
  QueueLines(deferred, names, 640, expected);  // two lines each, in one block
  deferred.FlushDeferredLines();
  for (const auto& [name, content] : expected) EXPECT_EQ(Content(name), content) << name;
  // More files than may be held pass through this flush, yet each is opened once, because all its
  // lines are appended together when its turn comes.
  EXPECT_EQ(fs.appended.size(), names.size());
}

// Queueing by number skips the name lookup but must join the same chain of lines. A number's place
// in the block is only good until the next flush, when the files are counted afresh.
TEST_F(DeferredLinesTest, ANumberedFileTakesItsLinesInOrderWithThoseQueuedByName) {
  CreateFiles({"RECVD-01.RPT", "RECVD-02.RPT", "RECVD-03.RPT"});
  const DeferredLines::FileNumber one = deferred.NumberFile("RECVD-01.RPT");
  const DeferredLines::FileNumber two = deferred.NumberFile("RECVD-02.RPT");
  EXPECT_EQ(deferred.NumberFile("RECVD-01.RPTX"), one);  // the name as cut to 12
  EXPECT_NE(two, one);
  // Across several automatic flushes: a number looked up in one block is not used in the next.
  std::map<std::string, std::string> expected;
  // 2000 lines make three automatic flushes at 649 lines each and leave 53 for the explicit one.
  for (int n = 0; n < 2000; ++n) {
    const std::string line = "line " + std::to_string(n);
    if (n % 5 == 0) {
      deferred.DeferLine("RECVD-01.RPT", line);
      expected["RECVD-01.RPT"] += line + "\r\n";
    } else if (n % 5 == 1 || n % 7 == 0) {
      deferred.DeferLine(n % 2 == 0 ? one : two, line);
      expected[n % 2 == 0 ? "RECVD-01.RPT" : "RECVD-02.RPT"] += line + "\r\n";
    } else {
      deferred.DeferLine("RECVD-03.RPT", line);
      expected["RECVD-03.RPT"] += line + "\r\n";
    }
  }
  deferred.FlushDeferredLines();
  for (const auto& [name, content] : expected) EXPECT_EQ(Content(name), content) << name;
}

TEST_F(DeferredLinesTest, LongLinesAndNamesAreCutToTheirSlots) {
  CreateFiles({"RECVD-01.RPT"});
  // The 80th character is "y" and the 81st "z", so a cut that is off by one in either direction
  // changes the expected text.
  const std::string hundred = std::string(79, 'x') + "yz" + std::string(19, '-');
  ASSERT_EQ(hundred.size(), 100u);
  deferred.DeferLine("RECVD-01.RPT", hundred);
  deferred.DeferLine("RECVD-01.RPTX", "same file once cut to 12");
  deferred.FlushDeferredLines();
  EXPECT_EQ(Content("RECVD-01.RPT"), std::string(79, 'x') + "y\r\nsame file once cut to 12\r\n");
  EXPECT_EQ(fs.appended, std::vector<std::string>{"RECVD-01.RPT"});
}

// A flush is a call of its own: a file named Flush takes lines like any other.
TEST_F(DeferredLinesTest, AFlushIsACallAndNoFileNameAsksForOne) {
  deferred.FlushDeferredLines();  // nothing queued: no file is opened
  EXPECT_TRUE(fs.appended.empty());
  EXPECT_EQ(deferred.NextSlot(), 1);

  deferred.DeferLine("Flush", "Buffer");
  // The two spellings take a slot each and are still queued when the test ends. The destructor
  // closes held files but does not flush, so it does not matter that neither file was created.
  deferred.DeferLine("FLUSH", "Buffer");
  EXPECT_EQ(deferred.NextSlot(), 3);
  EXPECT_TRUE(fs.appended.empty());
}

TEST_F(DeferredLinesTest, AnEmptyFileNameIsNeverQueued) {
  // With assertions on, the call must end a child process with a message containing "file". With
  // them off it runs in this process and has to return without taking a slot, which the next check
  // confirms.
  EXPECT_DEBUG_DEATH(deferred.DeferLine("", "lost line"), "file");
  EXPECT_EQ(deferred.NextSlot(), 1);
}

// Files before the missing one in the block are written and closed; the run stops there, so its
// line is lost and no file is created for it.
TEST_F(DeferredLinesTest, AFileNotCreatedFirstStopsTheFlushWithThe002Box) {
  CreateFiles({"A.RPT"});
  deferred.DeferLine("A.RPT", "kept");
  deferred.DeferLine("RECVD-09.RPT", "lost");
  deferred.DeferLine("A.RPT", "also kept");
  // Some earlier screen text is needed to show that the box clears the screen first: the
  // transcript must have this line and then the clear.
  console.WriteLine("Reading in AREAS.BBS...");
  EXPECT_EQ(ExitCodeOf([&] { deferred.FlushDeferredLines(); }), 1);
  EXPECT_TRUE(ShowsErrorCode(console, DosError::kFileNotFound));
  // The file of the first slot went out whole before the missing one was reached.
  EXPECT_EQ(Content("A.RPT"), "kept\r\nalso kept\r\n");
  EXPECT_FALSE(fs.FileExists("RECVD-09.RPT"));
  const std::string& out = console.Transcript();
  EXPECT_EQ(out.rfind("Reading in AREAS.BBS...\n<clear>\n", 0), 0u) << out;
  EXPECT_NE(out.find("ERROR CODE : 002 - File Not Found"), std::string::npos) << out;
  EXPECT_NE(out.find("Assoc File : C:\\BOARD\\RECVD-09.RPT"), std::string::npos) << out;
  EXPECT_FALSE(console.CursorHidden());
}

// The three failures strike at different steps of one flush: opening, writing and closing B.RPT.
// Each must end in exit code 1 and a box naming B.RPT, with A.RPT already written. The two lines
// for B.RPT go out as one write of 17 + 18 = 35 bytes, so the limit of 12 is hit partway through
// it.
TEST_F(DeferredLinesTest, WriteAndCloseFailuresStopWithTheBoxNotTheRuntimeError) {
  struct Case {
    const char* name;
    std::function<void(FakeFileSystem&)> fail;
    DosError code;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"open denied", [](FakeFileSystem& f) { f.FailOpen("B.RPT", DosError::kAccessDenied); },
       DosError::kAccessDenied, "ERROR CODE : 005 - File Access Denied"},
      {"disk full", [](FakeFileSystem& f) { f.FailWritesAfter("B.RPT", 12); },
       DosError::kWriteError, "ERROR CODE : 101 - Disk Write Error"},
      {"close fails", [](FakeFileSystem& f) { f.FailClose("B.RPT", DosError::kWriteError); },
       DosError::kWriteError, "ERROR CODE : 101 - Disk Write Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own screen and files, so no box or forced failure carries over; the
    // clock, environment and processes come from the fixture.
    FakeConsole screen;
    FakeFileSystem files;
    RunContext run{screen, files, clock, env, processes};
    DeferredLines lines{run};
    files.AddFile("A.RPT", "");
    files.AddFile("B.RPT", "");
    c.fail(files);
    lines.DeferLine("A.RPT", "written");
    lines.DeferLine("B.RPT", "first line of B");
    lines.DeferLine("B.RPT", "second line of B");
    // A value no stop in these cases gives, so a flush that returns normally fails the check
    // below.
    int code = -1;
    try {
      lines.FlushDeferredLines();
    } catch (const RunStop& stop) {
      code = stop.exit_code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(ShowsErrorCode(screen, c.code));
    EXPECT_EQ(files.FileContent("A.RPT"), "written\r\n");
    const std::string& out = screen.Transcript();
    EXPECT_EQ(out.rfind("<clear>", 0), 0u) << out;
    EXPECT_NE(out.find(c.title), std::string::npos) << out;
    EXPECT_NE(out.find("Assoc File : C:\\BOARD\\B.RPT"), std::string::npos) << out;
    EXPECT_EQ(out.find("Runtime error"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tallix
