/*
 * Runs the split of a log into month files against a fake file system and console, and compares
 * the resulting files, the transcript and the exit code with what is expected. A test builds a log
 * from session lines, adds it to the fake disk and calls the split, either through the fixture or
 * on a fresh run per table row. The file system can refuse single steps and records the backup and
 * the replacing of the log, so the tests can also check the order of steps. Files asked for by a
 * bare name lie in C:\BOARD, the current directory of the run.
 */
#include "scan/monthly_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/deferred_lines.h"
#include "common/fake/fake_run.h"
#include "common/fatal.h"
#include "common/run_context.h"
#include "platform/fake/fake_console.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fixed_clock.h"

namespace tallix {
namespace {

// The line StartMonthFile queues first, so it is expected once at the head of each month file,
// including the one that becomes the new log.
const std::string kRule(78, '-');

// Blanks and slashes separate the words the split counts: for 03/02/1993 the month 03 is word 4,
// the day 02 word 5 and the year 1993 word 6. The weekday after them is word 7 and is not read.
std::string Session(const std::string& date) { return "Start Time:  09:00:00  " + date + "  Mon"; }

// DOS text: every line ends in CR LF.
std::string Dos(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Can fail the erase of the old backup, the backup or the replacing of the log, and keeps what
// every file held when the backup was asked for.
class SplitFileSystem : public FakeFileSystem {
 public:
  // A set error is returned before the real erase runs, so the file stays as it was.
  DosError Erase(std::string_view name) override {
    return erase_error != DosError::kOk ? erase_error : FakeFileSystem::Erase(name);
  }
  // The split makes its backup with LinkOrCopy and puts the last month in place with ReplaceFile.
  // A plain rename is recorded as well, so that one would show up in the tests that count the
  // entries.
  DosError Rename(std::string_view from, std::string_view to) override {
    renames.emplace_back(from, to);
    return FakeFileSystem::Rename(from, to);
  }
  DosError LinkOrCopy(std::string_view from, std::string_view to) override {
    // The list is still empty only on the first recorded step. The contents are copied before the
    // base class acts, so the backup itself is not among them.
    if (renames.empty()) {
      for (const std::string& file : AllFiles()) at_first_rename[file] = *FileContent(file);
    }
    // Recorded before the refusal below, so the list holds attempts and not just successes.
    renames.emplace_back(from, to);
    if (from == fail_rename_from) return DosError::kAccessDenied;
    return FakeFileSystem::LinkOrCopy(from, to);
  }
  DosError ReplaceFile(std::string_view from, std::string_view to) override {
    renames.emplace_back(from, to);
    // One field serves both steps, and the source name tells them apart: the log's name refuses
    // the backup, the last month file's name refuses the replacement.
    if (from == fail_rename_from) return DosError::kAccessDenied;
    return FakeFileSystem::ReplaceFile(from, to);
  }
  // Every file by its full path, with its content.
  [[nodiscard]] std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& file : AllFiles()) files[file] = *FileContent(file);
    return files;
  }

  DosError erase_error = DosError::kOk;
  // Compared as plain text with the name the split passes, so it must be spelled the same way,
  // without the directory when the split uses none.
  std::string fail_rename_from;
  std::vector<std::pair<std::string, std::string>> renames;  // renames, the backup, the replace
  // Keyed by full path, like Snapshot(), so that the two maps can be compared directly.
  std::map<std::string, std::string> at_first_rename;
};

// The fake run is a base class, so its context is built before the members below and outlives
// them. The test framework makes a new fixture for each test, so files and transcript start
// afresh.
class MonthlySplitTest : public ::testing::Test, public BasicFakeRun<SplitFileSystem> {
 protected:
  // The exit code the split stops with, -1 when it returns.
  int Split(std::string_view log_name = "QP.LOG") {
    return ExitCodeOf([&] { SplitLogByMonth(ctx, deferred, log_name); });
  }
  [[nodiscard]] std::string Content(std::string_view name) const {
    // The marker keeps a file that does not exist apart from one that is empty, which matters
    // where a month file has just been emptied.
    return fs.FileContent(name).value_or("<none>");
  }
  static std::string Opening(std::string_view log_name) {
    // The split writes an empty line, the message and another empty line, hence one line end in
    // front and two behind.
    return "\nSplitting up the " + std::string(log_name) +
           " log file (on a monthly basis) --  Please wait!\n\n";
  }

  DeferredLines deferred{ctx};
};

TEST_F(MonthlySplitTest, OneMonthBecomesTheNewLogAndTheBackup) {
  // The prefix has 11 characters, and 11 + 89 = 100. Cut to 80, the line keeps the prefix and 69
  // of the x's.
  const std::string long_line = "#    Conf: " + std::string(89, 'x');  // 100 characters
  const std::string log =
      Dos({"  Purging old entries", "", Session("03/01/1993"),
           "!  Processing: 00000001.PKT - 1500 bytes", long_line, Session("03/31/1993")}) +
      "last line, without its line end";
  fs.AddFile("QP.LOG", log);

  EXPECT_EQ(Split(), -1);
  // The lines before the first session are dropped; the rest arrive cut to 80, the last line too.
  EXPECT_EQ(
      Content("QP.LOG"),
      Dos({kRule, Session("03/01/1993"), "!  Processing: 00000001.PKT - 1500 bytes",
           long_line.substr(0, 80), Session("03/31/1993"), "last line, without its line end"}));
  // The backup is the log byte for byte: it still has the lines before the first session, the
  // uncut long line and the last line without its end.
  EXPECT_EQ(Content("QP.BAK"), log);
  // No QP-0393.LOG is left over, because the only month file was moved into the log's place. The
  // report counts started files less that one, here 1 - 1 = 0, and so takes the wording for an
  // unsplit month.
  EXPECT_EQ(fs.AllFiles(), (std::vector<std::string>{"C:\\BOARD\\QP.BAK", "C:\\BOARD\\QP.LOG"}));
  EXPECT_EQ(console.Transcript(),
            Opening("QP.LOG") +
                "QP.LOG is for the current month so the file split has NOT been performed.\n"
                "However a backup file called QP.BAK was created in the current directory!\n");
}

// Months follow the four-digit year; a session of an earlier month joins the current file.
TEST_F(MonthlySplitTest, OneFilePerMonthAndTheLastMonthAsTheLog) {
  struct Case {
    const char* title;
    std::vector<std::string> dates;                 // one session each
    std::map<std::string, std::vector<int>> files;  // file: the sessions it holds
    const char* report;
  };
  // Order is decided by year and month together: 199912 is before 200001 although the names say 99
  // and 00. With the clock set back, 199303 is not later than 199304, so that session stays in
  // QP-0493.LOG. The month 3 is padded to 03 before it is used in the name.
  const Case cases[] = {
      {"March to May 1993",
       {"03/02/1993", "03/30/1993", "04/01/1993", "05/06/1993", "05/07/1993"},
       {{"QP-0393.LOG", {0, 1}}, {"QP-0493.LOG", {2}}, {"QP.LOG", {3, 4}}},
       "2 monthly log file(s) created!  Check directory for file names.\n\n"},
      {"December 1993 to February 1994",
       {"12/30/1993", "01/02/1994", "02/03/1994"},
       {{"QP-1293.LOG", {0}}, {"QP-0194.LOG", {1}}, {"QP.LOG", {2}}},
       "2 monthly log file(s) created!  Check directory for file names.\n\n"},
      {"December 1999 to January 2000",
       {"12/31/1999", "01/01/2000"},
       {{"QP-1299.LOG", {0}}, {"QP.LOG", {1}}},
       "1 monthly log file(s) created!  Check directory for file names.\n\n"},
      {"clock set back",
       {"04/01/1993", "03/15/1993", "04/02/1993", "05/01/1993", "04/30/1993"},
       {{"QP-0493.LOG", {0, 1, 2}}, {"QP.LOG", {3, 4}}},
       "1 monthly log file(s) created!  Check directory for file names.\n\n"},
      {"month without its leading zero",
       {"3/02/1993", "04/01/1993"},
       {{"QP-0393.LOG", {0}}, {"QP.LOG", {1}}},
       "1 monthly log file(s) created!  Check directory for file names.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Files and transcript of one row must not reach the next, since the whole directory and the
    // whole transcript are compared.
    BasicFakeRun<SplitFileSystem> fresh;
    SplitFileSystem& case_fs = fresh.fs;
    DeferredLines case_deferred{fresh.ctx};

    // Comes before the first session, so it may appear in the backup but in no month file.
    std::vector<std::string> lines{"log opened"};
    for (std::size_t i = 0; i < c.dates.size(); ++i) {
      lines.push_back(Session(c.dates[i]));
      lines.push_back("#  session " + std::to_string(i));
    }
    case_fs.AddFile("QP.LOG", Dos(lines));
    SplitLogByMonth(fresh.ctx, case_deferred, "QP.LOG");

    std::vector<std::string> expected_files{"C:\\BOARD\\QP.BAK"};
    for (const auto& [name, sessions] : c.files) {
      expected_files.push_back("C:\\BOARD\\" + name);
      std::vector<std::string> expected{kRule};
      for (int i : sessions) {
        expected.push_back(Session(c.dates[i]));
        expected.push_back("#  session " + std::to_string(i));
      }
      // The file's content is compared as an optional, so a file that was not made fails the check
      // and the loop goes on.
      EXPECT_EQ(case_fs.FileContent(name), Dos(expected)) << name;
    }
    // The backup was put in first, but '-' sorts before '.', so the QP-mmyy names belong ahead of
    // QP.BAK.
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(case_fs.AllFiles(), expected_files);
    EXPECT_EQ(case_fs.FileContent("QP.BAK"), Dos(lines));
    EXPECT_EQ(fresh.console.Transcript(), Opening("QP.LOG") + c.report);
  }
}

TEST_F(MonthlySplitTest, MonthsLongerThanTheLineBlockKeepTheirOrder) {
  std::vector<std::string> lines;
  std::map<std::string, std::vector<std::string>> expected;
  const std::pair<const char*, const char*> months[] = {
      {"QP-0193.LOG", "01/05/1993"}, {"QP-0293.LOG", "02/05/1993"}, {"QP.LOG", "03/05/1993"}};
  for (const auto& [file, date] : months) {
    expected[file].push_back(kRule);
    for (int i = 0; i < 700; ++i) {
      const std::string line =
          i % 100 == 0 ? Session(date) : std::string(file) + " line " + std::to_string(i);
      lines.push_back(line);
      expected[file].push_back(line);
    }
  }
  fs.AddFile("QP.LOG", Dos(lines));
  EXPECT_EQ(Split(), -1);
  for (const auto& [file, content] : expected) EXPECT_EQ(Content(file), Dos(content)) << file;
}

// March 1993 and March 2093 share QP-0393.LOG: the file is not emptied a second time, so the
// lines already appended to it stay and the later month joins them.
TEST_F(MonthlySplitTest, MonthFileIsNeverEmptiedOnceItHoldsLines) {
  std::vector<std::string> lines{Session("03/02/1993")};
  for (int i = 1; i < 700; ++i) lines.push_back("line " + std::to_string(i));
  // By its full year this month is later, 209303 against 199303, so it passes the order check. Its
  // name is already among the started files, though, so no file is created and no second rule is
  // queued.
  lines.push_back(Session("03/02/2093"));
  lines.push_back("a century later");
  fs.AddFile("QP.LOG", Dos(lines));
  EXPECT_EQ(Split(), -1);
  // One rule at the very front is the only difference from the log. A second emptying would have
  // lost the 700 lines before the later session.
  lines.insert(lines.begin(), kRule);
  EXPECT_EQ(Content("QP.LOG"), Dos(lines));
  EXPECT_EQ(fs.AllFiles(), (std::vector<std::string>{"C:\\BOARD\\QP.BAK", "C:\\BOARD\\QP.LOG"}));
}

TEST_F(MonthlySplitTest, LogElsewhereGetsItsLastMonthBackUnderItsFullName) {
  const std::string log = Dos({Session("03/02/1993"), "march", Session("04/01/1993"), "april"});
  fs.AddFile("C:\\LOGS\\QP.LOG", log);
  // An old backup makes the split take the branch that erases it before the new one is made.
  fs.AddFile("QP.BAK", "the backup of an earlier split\r\n");

  // The log's directory is used only for the log itself: the backup and the March file go to the
  // current directory, while April returns to C:\LOGS.
  EXPECT_EQ(Split("C:\\LOGS\\QP.LOG"), -1);
  EXPECT_EQ(fs.AllFiles(), (std::vector<std::string>{"C:\\BOARD\\QP-0393.LOG", "C:\\BOARD\\QP.BAK",
                                                     "C:\\LOGS\\QP.LOG"}));
  EXPECT_EQ(Content("QP-0393.LOG"), Dos({kRule, Session("03/02/1993"), "march"}));
  EXPECT_EQ(Content("QP.BAK"), log);
  EXPECT_EQ(Content("C:\\LOGS\\QP.LOG"), Dos({kRule, Session("04/01/1993"), "april"}));
}

TEST_F(MonthlySplitTest, LogWithoutASessionStartIsLeftAlone) {
  // The first log is empty. The lines of the second only resemble a session start: one is indented
  // and one has a small t, and the split wants the exact text from the first column.
  for (const std::string& log :
       {std::string{},
        Dos({"  Start Time:  09:00:00  03/02/1993", "Start time:  09:00:00  03/02/1993",
             "!  Processing: 00000001.PKT - 1500 bytes"})}) {
    BasicFakeRun<SplitFileSystem> fresh;
    SplitFileSystem& case_fs = fresh.fs;
    DeferredLines case_deferred{fresh.ctx};
    case_fs.AddFile("QP.LOG", log);
    // Must survive, since the split returns before it erases the old backup.
    case_fs.AddFile("QP.BAK", "old backup\r\n");
    const auto before = case_fs.Snapshot();

    SplitLogByMonth(fresh.ctx, case_deferred, "QP.LOG");
    EXPECT_EQ(case_fs.Snapshot(), before);
    EXPECT_TRUE(case_fs.renames.empty());
    EXPECT_EQ(fresh.console.Transcript(),
              Opening("QP.LOG") +
                  "QP.LOG holds no session start, so the file split has NOT been performed.\n");
  }
}

// Every month file holds all its lines, and is closed, before the log gives up its name.
TEST_F(MonthlySplitTest, LogIsRenamedOnlyAfterEveryMonthFileIsComplete) {
  std::vector<std::string> lines;
  for (const char* date : {"03/02/1993", "04/02/1993", "05/02/1993"}) {
    for (int i = 0; i < 400; ++i)
      lines.push_back(i == 0 ? Session(date) : "line " + std::to_string(i));
  }
  fs.AddFile("QP.LOG", Dos(lines));
  EXPECT_EQ(Split(), -1);

  // Exactly two steps: first the log gets its second name as the backup, then the last month
  // replaces it. The other order would leave the unsplit log without a name.
  ASSERT_EQ(fs.renames.size(), 2u);
  EXPECT_EQ(fs.renames[0], (std::pair<std::string, std::string>{"QP.LOG", "QP.BAK"}));
  EXPECT_EQ(fs.renames[1], (std::pair<std::string, std::string>{"QP-0593.LOG", "QP.LOG"}));
  auto after = fs.Snapshot();
  // From here the final state is turned back into the one before the backup: May returns to its
  // own name, the log gets its old content and the backup goes. May must be copied out first,
  // because the next line overwrites the entry it comes from.
  after["C:\\BOARD\\QP-0593.LOG"] = after.at("C:\\BOARD\\QP.LOG");
  after["C:\\BOARD\\QP.LOG"] = Dos(lines);
  after.erase("C:\\BOARD\\QP.BAK");
  EXPECT_EQ(fs.at_first_rename, after);
}

// A month file or the backup under the log's own name would empty or erase the log being
// split: refused with the 005 box before any file is created, erased or renamed.
TEST_F(MonthlySplitTest, RefusesToWriteOverTheLogItSplits) {
  struct Case {
    const char* log_name;
    std::vector<std::string> dates;
    const char* refused;  // full path in the box
  };
  // The log is reached by its plain name, in small letters and through . and .. parts, and each
  // must be recognised as the same file. In the second and fourth rows only the second month hits
  // the log, so the check has to read past the first session. The last row is refused for the
  // backup's name, before any month is looked at.
  const Case cases[] = {
      {"QP-0393.LOG", {"03/02/1993"}, "C:\\BOARD\\QP-0393.LOG"},
      {"C:\\BOARD\\qp-0493.log",
       {"03/02/1993", "04/01/1993", "05/01/1993"},
       "C:\\BOARD\\QP-0493.LOG"},
      {".\\QP-0393.LOG", {"03/02/1993", "04/01/1993"}, "C:\\BOARD\\QP-0393.LOG"},
      {"C:\\BOARD\\..\\BOARD\\QP-0100.LOG", {"12/31/1999", "01/01/2000"}, "C:\\BOARD\\QP-0100.LOG"},
      {"QP.BAK", {"03/02/1993"}, "C:\\BOARD\\QP.BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_name);
    BasicFakeRun<SplitFileSystem> fresh;
    SplitFileSystem& case_fs = fresh.fs;
    DeferredLines case_deferred{fresh.ctx};
    std::vector<std::string> lines;
    for (const std::string& date : c.dates) lines.push_back(Session(date));
    case_fs.AddFile(c.log_name, Dos(lines));
    // Equality with this snapshot shows that the refusal came before the first file was created or
    // erased.
    const auto before = case_fs.Snapshot();

    EXPECT_EQ(fresh.ExitCodeOf([&] { SplitLogByMonth(fresh.ctx, case_deferred, c.log_name); }), 1);
    EXPECT_EQ(case_fs.Snapshot(), before);
    EXPECT_TRUE(case_fs.renames.empty());
    const std::string& out = fresh.console.Transcript();
    EXPECT_NE(out.find("ERROR CODE : 005 - File Access Denied"), std::string::npos) << out;
    // The blank after the name makes the match end there, so a longer name would not pass.
    EXPECT_NE(out.find("Assoc File : " + std::string(c.refused) + " "), std::string::npos) << out;
  }
}

TEST_F(MonthlySplitTest, LogNamedLikeAMonthFileItDoesNotHoldIsSplit) {
  // Only months after March: the log's own name is never a month file.
  const std::string here = Dos({Session("04/01/1993"), Session("05/01/1993")});
  // The name fits the month file pattern, so the split reads the sessions once beforehand. They
  // give only QP-0493.LOG and QP-0593.LOG, and neither is the log.
  fs.AddFile("QP-0393.LOG", here);
  EXPECT_EQ(Split("QP-0393.LOG"), -1);
  EXPECT_EQ(Content("QP-0393.BAK"), here);
  EXPECT_EQ(Content("QP-0493.LOG"), Dos({kRule, Session("04/01/1993")}));
  EXPECT_EQ(Content("QP-0393.LOG"), Dos({kRule, Session("05/01/1993")}));

  // In another directory the same name is a different file.
  const std::string there = Dos({Session("03/02/1993")});
  // Here the March session does give QP-0393.LOG, but in the current directory. The file left
  // there by the first split is emptied, filled and moved to C:\LOGS, and the first split's backup
  // is replaced.
  fs.AddFile("C:\\LOGS\\QP-0393.LOG", there);
  EXPECT_EQ(Split("C:\\LOGS\\QP-0393.LOG"), -1);
  EXPECT_EQ(Content("QP-0393.BAK"), there);
  EXPECT_EQ(Content("C:\\LOGS\\QP-0393.LOG"), Dos({kRule, Session("03/02/1993")}));
}

// Whatever fails, the log keeps its name and every line.
TEST_F(MonthlySplitTest, FailuresStopWithTheBoxAndKeepTheLog) {
  struct Case {
    const char* title;
    std::function<void(SplitFileSystem&)> arrange;
    const char* box;   // title line of the box
    const char* file;  // the file it names
    bool log_kept;     // false only when there is no log
  };
  // The rows follow the split from opening the log to its last step. The two refused steps near
  // the end differ in the box: a failed backup names QP.BAK, a failed replacement names the month
  // file that could not be moved.
  const Case cases[] = {
      {"log missing", [](SplitFileSystem& f) { f.Erase("QP.LOG"); }, "002 - File Not Found",
       "C:\\BOARD\\QP.LOG", false},
      {"read error", [](SplitFileSystem& f) { f.FailReadsAfter("QP.LOG", 60); },
       "100 - Disk Read Error", "C:\\BOARD\\QP.LOG", true},
      {"month file not creatable",
       [](SplitFileSystem& f) { f.FailOpen("QP-0493.LOG", DosError::kTooManyOpenFiles); },
       "004 - Too Many Open Files", "C:\\BOARD\\QP-0493.LOG", true},
      {"month file not closable",
       [](SplitFileSystem& f) { f.FailClose("QP-0393.LOG", DosError::kAccessDenied); },
       "005 - File Access Denied", "C:\\BOARD\\QP-0393.LOG", true},
      {"disk full", [](SplitFileSystem& f) { f.FailWritesAfter("QP-0393.LOG", 100); },
       "101 - Disk Write Error", "C:\\BOARD\\QP-0393.LOG", true},
      {"old backup not erasable",
       [](SplitFileSystem& f) {
         // The split erases a backup only when it finds one, so without this file the error set
         // below would not be reached.
         f.AddFile("QP.BAK", "old\r\n");
         f.erase_error = DosError::kAccessDenied;
       },
       "005 - File Access Denied", "C:\\BOARD\\QP.BAK", true},
      {"backup name taken by a directory", [](SplitFileSystem& f) { f.AddDirectory("QP.BAK"); },
       "005 - File Access Denied", "C:\\BOARD\\QP.BAK", true},
      {"backup not made", [](SplitFileSystem& f) { f.fail_rename_from = "QP.LOG"; },
       "005 - File Access Denied", "C:\\BOARD\\QP.BAK", true},
      {"last month not put in place",
       [](SplitFileSystem& f) { f.fail_rename_from = "QP-0493.LOG"; }, "005 - File Access Denied",
       "C:\\BOARD\\QP-0493.LOG", true},
  };
  // Two months are needed: March is a file that stays, April the one that takes the log's place.
  const std::string log = Dos({Session("03/02/1993"), "march", Session("04/01/1993"), "april"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    BasicFakeRun<SplitFileSystem> fresh;
    SplitFileSystem& case_fs = fresh.fs;
    DeferredLines case_deferred{fresh.ctx};
    case_fs.AddFile("QP.LOG", log);
    // Runs after the log is added, because one row erases it again.
    c.arrange(case_fs);

    // Stays -1 when the split returns normally, so a failure that goes unnoticed is caught by the
    // check for 1.
    int code = -1;
    try {
      SplitLogByMonth(fresh.ctx, case_deferred, "QP.LOG");
    } catch (const RunStop& stop) {
      code = stop.exit_code;
    }
    EXPECT_EQ(code, 1);
    const std::string& out = fresh.console.Transcript();
    EXPECT_NE(out.find("ERROR CODE : " + std::string(c.box)), std::string::npos) << out;
    EXPECT_NE(out.find("Assoc File : " + std::string(c.file) + " "), std::string::npos) << out;
    if (c.log_kept) {
      EXPECT_EQ(case_fs.FileContent("QP.LOG"), log);
    }
    // In this row the split has got as far as the backup, so the unsplit log must exist under both
    // names.
    if (std::string_view(c.title) == "last month not put in place") {  // the backup came first
      EXPECT_EQ(case_fs.FileContent("QP.BAK"), log);
    }
  }
}

TEST_F(MonthlySplitTest, StartMonthFileEmptiesTheFileAndQueuesTheRule) {
  fs.AddFile("QP-0393.LOG", "an earlier split's March\r\n");
  StartMonthFile(ctx, deferred, "QP-0393.LOG");
  EXPECT_EQ(Content("QP-0393.LOG"), "");  // emptied at once, the rule waits in the block
  // One line is waiting, so the next one would take slot 2: starting a file queues the rule and
  // nothing else.
  EXPECT_EQ(deferred.NextSlot(), 2);
  // Only the flush brings the queued rule into the file, which was already created and closed.
  deferred.FlushDeferredLines();
  EXPECT_EQ(Content("QP-0393.LOG"), Dos({kRule}));
}

}  // namespace
}  // namespace tallix
