#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "common/deferred_lines.h"
#include "common/fake/fake_run.h"
#include "driver/run_driver.h"

namespace tallix {
namespace {

// Written out apart from the parser's own table, so a line changed there fails the comparison
// here. The first and last "\n" are the blank lines around the text.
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
  std::vector<std::string> diagnostics;
};

Parsed Parse(const std::vector<std::string>& args, const char* log = "QP.LOG") {
  FakeRun run;
  run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/14/1993\r\n");
  run.ctx.options.log_file_name = log;
  DeferredLines deferred(run.ctx);
  const int code = run.ExitCodeOf([&] { ActOnCommandLine(run.ctx, deferred, args); });
  return {code, run.ctx.options, run.console.Transcript(), run.console.diagnostics()};
}

// The parse only reads: what the arguments ask for, and the options up to the deciding one.
TEST(ParseCommandLine, SaysWhatTheArgumentsAskForAndTouchesNothing) {
  struct Case {
    std::vector<std::string> args;
    Request request;
    const char* refused;
    const char* log;  // the log name read
  };
  const Case cases[] = {
      {{}, Request::kRun, "", "QP.LOG"},
      {{"/Q", "/L:other.log"}, Request::kRun, "", "OTHER.LOG"},
      {{"/S", "/L:OTHER.LOG"}, Request::kSplit, "", "QP.LOG"},
      {{"/L:OTHER.LOG", "-s", "/X"}, Request::kSplit, "", "OTHER.LOG"},
      {{"/Q", "/?", "/X"}, Request::kHelp, "", "QP.LOG"},
      {{"/x", "/?"}, Request::kRefused, "/x", "QP.LOG"},
      {{"q"}, Request::kRefused, "q", "QP.LOG"},
      {{"-"}, Request::kRefused, "-", "QP.LOG"},
      {{""}, Request::kRefused, "", "QP.LOG"},
  };
  RunOptions defaults;
  defaults.log_file_name = "QP.LOG";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const CommandLine command = ParseCommandLine(defaults, c.args);
    EXPECT_EQ(command.request, c.request);
    EXPECT_EQ(command.refused, c.refused);
    EXPECT_EQ(command.options.log_file_name.view(), c.log);
  }
  EXPECT_EQ(defaults.log_file_name.view(), "QP.LOG");
}

TEST(ParseCommandLine, FlagsInAnyCaseAndPrefix) {
  struct Case {
    std::vector<std::string> args;
    bool RunOptions::*flag;
    bool expected;
  };
  const Case cases[] = {
      {{"-q"}, &RunOptions::quiet_mode, true},
      {{".Q"}, &RunOptions::quiet_mode, true},
      {{"/quiet"}, &RunOptions::quiet_mode, true},
      {{"/c"}, &RunOptions::colour_codes, true},
      {{"/N"}, &RunOptions::headers_footers, false},
      {{"/D"}, &RunOptions::received_reports, true},
      {{"/H"}, &RunOptions::hub_report, true},
      {{"/M"}, &RunOptions::transmitted_reports, true},
      {{"/T"}, &RunOptions::summary_reports, true},
      {{"/E"}, &RunOptions::sort_by_area_name, true},
      {{"/G", "/M"}, &RunOptions::generate_netmail, true},
      {{}, &RunOptions::headers_footers, true},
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
  EXPECT_EQ(parsed.options.area_file_name.view(), "LAST.BBS");
  EXPECT_EQ(parsed.options.log_file_name.view(), "QP.LOG");

  // The third character is skipped unchecked, so a missing colon costs the name's first letter.
  parsed = Parse({"/LC:\\LOGS\\MAIL.LOG"});
  EXPECT_EQ(parsed.options.log_file_name.view(), ":\\LOGS\\MAIL.LOG");
  EXPECT_EQ(parsed.exit_code, 1);  // and that file does not exist

  parsed = Parse({"/L:" + std::string(70, 'X')});
  EXPECT_EQ(parsed.options.log_file_name.view(), std::string(64, 'X'));

  parsed = Parse({"/A:"});
  EXPECT_EQ(parsed.options.area_file_name.view(), "");
}

// Help asked for is a success; an argument the program does not take shows the same text but
// fails, with one line saying which argument it was.
TEST(ActOnCommandLine, UsageTextEndsTheRunBeforeTheLogIsOpened) {
  struct Case {
    const char* arg;
    int exit_code;
    const char* diagnostic;  // null: none
  };
  const Case cases[] = {
      {"/?", 0, nullptr},
      {"-?", 0, nullptr},
      {".?", 0, nullptr},
      {"/?extra", 0, nullptr},
      {"/X", 2, "unknown option /X"},
      {"/x", 2, "unknown option /x"},
      {"Q", 2, "unknown option Q: options begin with /, - or ."},
      {"\\Q", 2, "unknown option \\Q: options begin with /, - or ."},
      {"/", 2, "unknown option /: no option letter after it"},
      {"-", 2, "unknown option -: no option letter after it"},
      {".", 2, "unknown option .: no option letter after it"},
      {"", 2, "an empty argument is not an option"},
      {"--json=", 2, "--json=: a file name must follow the ="},
      {"--html=-", 2,
       "--html=-: the HTML report goes to a file; only --json=- writes to standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const Parsed parsed = Parse({c.arg}, "MISSING.LOG");
    EXPECT_EQ(parsed.exit_code, c.exit_code);
    EXPECT_EQ(parsed.transcript, kUsageText);
    EXPECT_EQ(parsed.diagnostics,
              c.diagnostic ? std::vector<std::string>{c.diagnostic} : std::vector<std::string>{});
  }
  // Arguments after the one that ends the run are not looked at.
  const Parsed parsed = Parse({"/Q", "/?", "/C"});
  EXPECT_TRUE(parsed.options.quiet_mode);
  EXPECT_FALSE(parsed.options.colour_codes);
}

// The exports may stand anywhere among the DOS options, which keep their order; a later file
// replaces an earlier one, and the first export option the run cannot take is the refused one.
TEST(ReadExportOptions, TakesTheExportsOutOfTheArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* json;
    const char* html;
    std::vector<std::string> dos_args;
    const char* refused;
  };
  const Case cases[] = {
      {{"/Q", "--json=out.json", "/D"}, "out.json", "", {"/Q", "/D"}, ""},
      {{"--html=/var/www/Board.html", "--json=-"}, "-", "/var/www/Board.html", {}, ""},
      {{"--json=a", "--json=b"}, "b", "", {}, ""},
      {{"--json=", "--html=-", "/Q"}, "", "", {"/Q"}, "--json="},
      {{"--html=-"}, "", "", {}, "--html=-"},
      // Not an export option: left for the DOS options, which refuse it.
      {{"--json", "--JSON=x"}, "", "", {"--json", "--JSON=x"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ExportOptions exports = ReadExportOptions(c.args);
    EXPECT_EQ(exports.json_file, c.json);
    EXPECT_EQ(exports.html_file, c.html);
    EXPECT_EQ(exports.dos_args, c.dos_args);
    EXPECT_EQ(exports.refused, c.refused);
  }
}

TEST(ActOnCommandLine, OpensTheLogAndMeasuresIt) {
  FakeRun run;
  run.fs.AddFile("QP.LOG", "Start Time:  09:00:00  03/14/1993\r\n");
  run.ctx.options.log_file_name = "QP.LOG";
  DeferredLines deferred(run.ctx);
  InputFile log = ActOnCommandLine(run.ctx, deferred, {});
  EXPECT_EQ(run.ctx.options.log_size, 35);
  EXPECT_EQ(log.ReadLine(80), "Start Time:  09:00:00  03/14/1993");
}

TEST(ActOnCommandLine, LogThatCannotBeOpened) {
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

// /S splits the log named at that point, prints the time line and ends the run; nothing after it
// is looked at, not even an argument that would show the usage text.
TEST(ActOnCommandLine, SplitTakesTheLogNamedBeforeIt) {
  struct Case {
    std::vector<std::string> args;
    const char* split;  // the log that is split
    const char* kept;   // the log that is left alone
  };
  const Case cases[] = {
      {{"/S", "/L:OTHER.LOG"}, "QP.LOG", "OTHER.LOG"},
      {{"/L:OTHER.LOG", "/S"}, "OTHER.LOG", "QP.LOG"},
      {{"/l:other.log", "-s", "/X"}, "OTHER.LOG", "QP.LOG"},
  };
  const std::string log = "Start Time:  09:00:00  03/14/1993\r\nlast line\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.split);
    FakeRun run;
    run.fs.AddFile("QP.LOG", log);
    run.fs.AddFile("OTHER.LOG", log);
    InitRunState(run.ctx);  // the start stamp of the time line
    run.ctx.options.log_file_name = "QP.LOG";
    DeferredLines deferred(run.ctx);
    run.console.HideCursor();
    EXPECT_EQ(run.ExitCodeOf([&] { ActOnCommandLine(run.ctx, deferred, c.args); }), 0);

    const std::string split = c.split;
    const std::string stem = split.substr(0, split.find('.'));
    EXPECT_EQ(run.fs.FileContent(stem + ".BAK"), log);
    EXPECT_EQ(run.fs.FileContent(split),
              std::string(78, '-') + "\r\nStart Time:  09:00:00  03/14/1993\r\nlast line\r\n");
    EXPECT_EQ(run.fs.FileContent(c.kept), log);
    EXPECT_EQ(run.console.Transcript(),
              "\nSplitting up the " + split +
                  " log file (on a monthly basis) --  Please wait!\n\n" + split +
                  " is for the current month so the file split has NOT been performed.\n"
                  "However a backup file called " +
                  stem +
                  ".BAK was created in the current directory!\n"
                  "\nStart = 09:05:07am  Finish = 09:05:07am  Elapsed = 00:00:00\n");
    EXPECT_FALSE(run.console.CursorHidden());
  }
}

TEST(ActOnCommandLine, SplitOfALogThatCannotBeOpened) {
  const Parsed parsed = Parse({"/S"}, "MISSING.LOG");
  EXPECT_EQ(parsed.exit_code, 1);
  EXPECT_NE(parsed.transcript.find("002 - File Not Found"), std::string::npos);
  EXPECT_EQ(parsed.transcript.find("Start = "), std::string::npos);
}

TEST(ActOnCommandLine, NetmailNeedsADetailReport) {
  const char* kMessage = "\nThe /D or /T or /M parameters must be used with the /G option!\n";
  Parsed parsed = Parse({"/G", "/E"});
  EXPECT_EQ(parsed.exit_code, 2);
  EXPECT_EQ(parsed.transcript, kMessage);
  EXPECT_EQ(parsed.diagnostics,
            std::vector<std::string>{"/G needs /D, /T or /M: there are no reports to send"});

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
