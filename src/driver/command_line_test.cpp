#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "common/fake_run.h"

namespace tallix {
namespace {

constexpr const char* kUsageText =
    "\n"
    "Usage: TALLIX /L:<filename>  Alternate QP.LOG File Name and Full DOS path\n"
    "              /A:<filename>  Alternate AREAS.BBS File Name and Full DOS path\n"
    "              /Q             Execute in Quiet mode, No Screen Display\n"
    "              /C             Use TORVALE! @COLOR@ Codes in Display Files\n"
    "              /N             No Headers/Footers in the Display Files\n"
    "              /D             Create Received Mail From Node Report\n"
    "              /H             Create Detail Hub Conference Activity Report\n"
    "              /M             Create Transmitted Mail to Node Report\n"
    "              /T             Create Node Summary Report on Mail Sent\n"
    "              /S             Split/Divide Log File on a Monthly Basis\n"
    "              /G             Generate Netmail Messages from Detail Report\n"
    "              /E             Sort on Area Name instead of Conference Number\n"
    "              /?             Displays this Help Info\n"
    "\n";

struct Parsed {
  int exit_code;
  RunOptions options;
  std::string transcript;
};

Parsed Parse(const std::vector<std::string>& args, const char* log = "QP.LOG") {
  FakeRun run;
  run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/14/1993\r\n");
  run.ctx.options.LogFileName = log;
  const int code = run.ExitCodeOf([&] { ParseCommandLine(run.ctx, args); });
  return {code, run.ctx.options, run.console.Transcript()};
}

TEST(ParseCommandLine, FlagsInAnyCaseAndPrefix) {
  struct Case {
    std::vector<std::string> args;
    bool RunOptions::*flag;
    bool expected;
  };
  const Case cases[] = {
      {{"-q"}, &RunOptions::QuietMode, true},
      {{".Q"}, &RunOptions::QuietMode, true},
      {{"/quiet"}, &RunOptions::QuietMode, true},
      {{"/c"}, &RunOptions::ColourCodes, true},
      {{"/N"}, &RunOptions::HeadersFooters, false},
      {{"/D"}, &RunOptions::ReceivedReports, true},
      {{"/H"}, &RunOptions::HubReport, true},
      {{"/M"}, &RunOptions::TransmittedReports, true},
      {{"/T"}, &RunOptions::SummaryReports, true},
      {{"/E"}, &RunOptions::SortByAreaName, true},
      {{"/G", "/M"}, &RunOptions::GenerateNetmail, true},
      {{}, &RunOptions::HeadersFooters, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const Parsed parsed = Parse(c.args);
    EXPECT_EQ(parsed.exit_code, -1);
    EXPECT_EQ(parsed.options.*c.flag, c.expected);
    EXPECT_EQ(parsed.transcript, "");
  }
}

TEST(ParseCommandLine, FileNames) {
  Parsed parsed = Parse({"/a:other.bbs", "/L:qp.log", "/A:LAST.BBS"});
  EXPECT_EQ(parsed.options.AreaFileName.view(), "LAST.BBS");
  EXPECT_EQ(parsed.options.LogFileName.view(), "QP.LOG");

  // The third character is skipped unchecked, so a missing colon costs the name's first letter.
  parsed = Parse({"/LC:\\LOGS\\MAIL.LOG"});
  EXPECT_EQ(parsed.options.LogFileName.view(), ":\\LOGS\\MAIL.LOG");
  EXPECT_EQ(parsed.exit_code, 1);  // and that file does not exist

  parsed = Parse({"/L:" + std::string(70, 'X')});
  EXPECT_EQ(parsed.options.LogFileName.view(), std::string(64, 'X'));

  parsed = Parse({"/A:"});
  EXPECT_EQ(parsed.options.AreaFileName.view(), "");
}

TEST(ParseCommandLine, UsageTextEndsTheRunBeforeTheLogIsOpened) {
  for (const char* arg : {"/?", "/X", "Q", "/", "-", ".", "/S"}) {
    SCOPED_TRACE(arg);
    const Parsed parsed = Parse({arg}, "MISSING.LOG");
    EXPECT_EQ(parsed.exit_code, 0);
    EXPECT_EQ(parsed.transcript, kUsageText);
  }
  // Arguments after the one that ends the run are not looked at.
  const Parsed parsed = Parse({"/Q", "/?", "/C"});
  EXPECT_TRUE(parsed.options.QuietMode);
  EXPECT_FALSE(parsed.options.ColourCodes);
}

TEST(ParseCommandLine, OpensTheLogAndMeasuresIt) {
  FakeRun run;
  run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/14/1993\r\n");
  run.ctx.options.LogFileName = "QP.LOG";
  std::unique_ptr<TextReader> log = ParseCommandLine(run.ctx, {});
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(run.ctx.options.LogSize, 35);
  EXPECT_EQ(log->ReadLine(80), "Start Time:  09:00:00  03/14/1993");
}

TEST(ParseCommandLine, LogThatCannotBeOpened) {
  Parsed parsed = Parse({}, "MISSING.LOG");
  EXPECT_EQ(parsed.exit_code, 1);
  EXPECT_NE(parsed.transcript.find("002 - File Not Found"), std::string::npos);
  EXPECT_NE(parsed.transcript.find("Assoc File : C:\\BOARD\\MISSING.LOG"), std::string::npos);

  parsed = Parse({}, "C:\\NOWHERE\\QP.LOG");
  EXPECT_NE(parsed.transcript.find("003 - Path Not Found"), std::string::npos);

  // No log name at all is reported as a missing file, never read from standard input.
  parsed = Parse({"/L:"});
  EXPECT_EQ(parsed.exit_code, 1);
  EXPECT_NE(parsed.transcript.find("002 - File Not Found"), std::string::npos);
  EXPECT_NE(parsed.transcript.find("Assoc File : C:\\BOARD\\ "), std::string::npos);
}

TEST(ParseCommandLine, NetmailNeedsADetailReport) {
  const char* kMessage = "\nThe /D or /T or /M parameters must be used with the /G option!\n";
  Parsed parsed = Parse({"/G", "/E"});
  EXPECT_EQ(parsed.exit_code, 0);
  EXPECT_EQ(parsed.transcript, kMessage);

  for (const char* report : {"/D", "/T", "/M"}) {
    EXPECT_EQ(Parse({"/G", report}).exit_code, -1) << report;
  }
  // The log is opened first, so an unreadable log is reported instead.
  parsed = Parse({"/G", "/E"}, "MISSING.LOG");
  EXPECT_EQ(parsed.exit_code, 1);
  EXPECT_EQ(parsed.transcript.find(kMessage), std::string::npos);
}

}  // namespace
}  // namespace tallix
