#include "driver/run_driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/fake/fake_run.h"
#include "driver/command_line.h"

namespace tallix {
namespace {

TEST(ShowLongLogNotice, ElevenFramedLinesOnlyForALongLog) {
  FakeRun short_log;
  ShowLongLogNotice(short_log.console, false);
  EXPECT_EQ(short_log.console.Transcript(), "");

  FakeRun run;
  ShowLongLogNotice(run.console, true);
  std::vector<std::string> lines;
  std::istringstream in(run.console.Transcript());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "  \xD5" + std::string(30, '\xCD') + " PLEASE NOTE " +
                          std::string(30, '\xCD') + "\xB8");
  EXPECT_EQ(lines[3],
            "  \xB3  The current log file contains more than 31 days of activity, thus"
            "      \xB3");
  EXPECT_EQ(lines[9],
            "  \xB3  /L:<filename> command line parameter." + std::string(34, ' ') + "\xB3");
  EXPECT_EQ(lines[11], "  \xD4" + std::string(73, '\xCD') + "\xBE");
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 77u) << i;
}

TEST(RunProgram, LongOptionsAnswerWithoutQpCfg) {
  FakeRun usage;
  ASSERT_EQ(usage.ExitCodeOf([&] { ShowUsage(usage.ctx); }), 0);
  const std::string usage_text = usage.console.Transcript();
  const std::string version_text = "TALLIX! v1.02 - Activity Log Analyzer for QUAYPOST! v2.+\n";

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string transcript;  // empty: the missing QP.CFG's box, as for any DOS option
  };
  const Case cases[] = {
      {{"--help"}, 0, usage_text},
      {{"/D", "--help", "/S"}, 0, usage_text},
      {{"--version"}, 0, version_text},
      {{"--version", "--help"}, 0, version_text},
      {{"/?"}, 1, ""},
      {{"--HELP"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    FakeRun run;  // an empty directory: no QP.CFG
    EXPECT_EQ(run.ExitCodeOf([&] { RunProgram(run.ctx, c.args); }), c.exit_code);
    if (c.transcript.empty()) {
      EXPECT_NE(run.console.Transcript().find("ERROR CODE : 002 - File Not Found"),
                std::string::npos);
      EXPECT_NE(run.console.Transcript().find("QP.CFG"), std::string::npos);
    } else {
      EXPECT_EQ(run.console.Transcript(), c.transcript);
    }
  }
}

// One run at a time on a board, and never in a working directory that is gone: either stops
// with its box before anything is written.
TEST(RunProgram, StopsBeforeWritingWhenTheBoardIsLockedOrTheDirectoryGone) {
  const auto board = [](FakeRun& run) {
    run.fs.AddFile("QP.CFG", "LOG QP.LOG\r\n");
    run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/02/1993  Mon\r\n");
    run.fs.AddFile("AREAS.BBS", "");
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/D"}, std::vector<std::string>{"/S"}}) {
    SCOPED_TRACE(args[0]);
    FakeRun locked;
    board(locked);
    locked.fs.HoldLockElsewhere();
    const std::vector<std::string> before = locked.fs.AllFiles();
    EXPECT_EQ(locked.ExitCodeOf([&] { RunProgram(locked.ctx, args); }), 1);
    const std::string& out = locked.console.Transcript();
    EXPECT_NE(out.find("ERROR CODE : 005 - File Access Denied"), std::string::npos) << out;
    EXPECT_NE(out.find("Assoc File : C:\\BOARD\\QP.LOG "), std::string::npos) << out;
    EXPECT_NE(out.find("file is in-use by another program"), std::string::npos) << out;
    EXPECT_EQ(locked.console.diagnostics(),
              (std::vector<std::string>{
                  "QP.LOG: cannot lock the directory of /BOARD/QP.LOG: another run on this board "
                  "holds it (DOS error 005)"}));
    EXPECT_EQ(locked.fs.AllFiles(), before);
  }

  FakeRun gone;
  board(gone);
  gone.env.SetWorkingDirectory(std::nullopt);
  EXPECT_EQ(gone.ExitCodeOf([&] { RunProgram(gone.ctx, {"/D"}); }), 1);
  const std::string& out = gone.console.Transcript();
  EXPECT_NE(out.find("ERROR CODE : 003 - Path Not Found"), std::string::npos) << out;
  EXPECT_EQ(out.find("Reading in QP.CFG"), std::string::npos) << out;
}

// After the area list the conferences are put in order, and /Q says that the scan begins.
TEST(RunProgram, TheInitialSortAndTheQuietLineFollowTheAreaList) {
  for (const bool quiet : {false, true}) {
    FakeRun run;
    run.fs.AddFile("QP.CFG", "LOG QP.LOG\r\n");
    run.fs.AddFile("QP.LOG", "");
    run.fs.AddFile("AREAS.BBS", "header\r\n10 BETA 1:1/1\r\nP ALPHA 1:1/1\r\n");
    std::vector<std::string> args;
    if (quiet) args.push_back("/Q");
    ASSERT_EQ(run.ExitCodeOf([&] { RunProgram(run.ctx, args); }), -1);
    const std::string want =
        std::string("Reading in AREAS.BBS...  Done!\n") +
        "Performing initial conference sort...  Done!\n" +
        (quiet ? "\nQuiet mode selected.  Processing log file - please wait...\n" : "");
    EXPECT_NE(run.console.Transcript().find(want), std::string::npos) << run.console.Transcript();
  }
}

// What a cron job sees: help and a complete run succeed, a command line the program cannot take
// fails with 2 before any report is written.
TEST(RunProgram, ExitCodesOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  const Case cases[] = {
      {{"/Q"}, 0},
      {{"/?"}, 0},
      {{"-?"}, 0},
      {{".?"}, 0},
      {{"/Q", "/?"}, 0},
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{"/Q", "/C", "/D", "/H", "/M", "/Z"}, 2},
      {{"/Q", "Q"}, 2},
      {{"/Q", "/"}, 2},
      {{"-"}, 2},
      {{"."}, 2},
      {{"--HELP"}, 2},
      {{"/X", "/?"}, 2},
      {{"/G"}, 2},
      {{"/G", "/E", "/H"}, 2},
      {{"/Q", "/G", "/T"}, 0},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    FakeRun run;
    run.fs.AddFile("QP.CFG", "ZONE 1\r\nADDRESS 123/456\r\nLOG QP.LOG\r\n");
    run.fs.AddFile("AREAS.BBS", "Tiny board areas\r\n1 LOCAL_CHAT 123/1\r\n");
    run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/14/1993\r\n");
    // A run that returns ends with main's exit code 0.
    const int code = run.ExitCodeOf([&] { RunProgram(run.ctx, c.args); });
    EXPECT_EQ(code == -1 ? 0 : code, c.exit_code);
    // Only a complete run writes the display files; a refused one leaves last night's alone.
    EXPECT_EQ(run.fs.FileExists("TALLIX1.ASC"), code == -1);
  }
}

// Packing that did not happen is said below the restored screen, and the run fails after the
// time line, so the cron job hears of it.
TEST(RunProgram, ANodeLeftUnpackedFailsTheRunAfterTheTimeLine) {
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "archive made" : "archive not made");
    FakeRun run;
    run.fs.AddFile("QP.CFG",
                   "ZONE 1\r\nADDRESS 123/456\r\nLOG QP.LOG\r\nMATRIXMAIL NETMAIL\r\n"
                   "OUTBOUND OUTBOUND\r\n");
    run.fs.AddFile("AREAS.BBS", "Tiny board areas\r\n1 LOCAL_CHAT 123/1\r\n");
    run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/14/1993\r\n");
    run.fs.AddFile("PKZIP.EXE", "");
    run.fs.AddDirectory("NETMAIL");
    run.fs.AddDirectory("OUTBOUND");
    if (made) {
      run.processes.SetAction("/BOARD/PKZIP.EXE", [&](const FakeProcessRunner::Start&) {
        run.fs.AddFile("OUTBOUND\\RPTS-01.ZIP", "PK");
        run.fs.Erase("RECVD-01.RPT");
      });
    }
    const int code = run.ExitCodeOf([&] { RunProgram(run.ctx, {"/D", "/G"}); });
    const std::string& transcript = run.console.Transcript();
    const std::string time_line = "\nStart = 09:05:07am  Finish = 09:05:07am  Elapsed = 00:00:00\n";
    if (made) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(transcript.ends_with("Reports for 1:123/1\n</child>" + time_line)) << transcript;
      EXPECT_EQ(run.fs.List("NETMAIL\\*.MSG"), std::vector<std::string>{"2.MSG"});
    } else {
      EXPECT_EQ(code, 1);
      const std::string line = "RPTS-01.ZIP was not made: no netmail message for 1:123/1\n";
      EXPECT_TRUE(transcript.ends_with("</child>" + line + time_line)) << transcript;
      EXPECT_TRUE(run.fs.List("NETMAIL\\*.MSG").empty());
      EXPECT_TRUE(run.fs.FileExists("RECVD-01.RPT"));
      // Said after the terminal was put back, so it stays readable.
      EXPECT_LE(*run.console.RestoredAt(), transcript.find(line));
    }
  }
}

}  // namespace
}  // namespace tallix
