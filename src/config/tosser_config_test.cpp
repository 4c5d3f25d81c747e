/*
 * Feeds small QP.CFG texts to ReadTosserConfig through a fake run and compares both places it
 * writes to: the TosserConfig and the log name in the run's options. The first test walks a table
 * of good files, including odd ones such as an empty file. The second makes the file missing,
 * refused or unreadable and checks the exit code and the error text.
 */
#include "config/tosser_config.h"

#include <gtest/gtest.h>

#include "common/fake/fake_run.h"

namespace tallix {
namespace {

// One file text and the values expected after reading it. `log` is compared with the run's
// options, the other values with the config.
struct ConfigCase {
  const char* name;
  const char* file;
  const char* zone;
  const char* own;
  const char* netmail;
  const char* outbound;
  const char* log;
};

TEST(ReadTosserConfig, ReadsTheSharedKeys) {
  // The own address is put together after the last line is read, so ZONE and ADDRESS may come in
  // either order, and with neither present it is just ":". The zone is cut to five characters only
  // in `default_zone`; the own address is built from the longer text, hence "1234567:1/2".
  const ConfigCase cases[] = {
      {"zone first", "ZONE 1\r\nADDRESS 123/456\r\n", "1", "1:123/456", "", "", ""},
      {"address first", "ADDRESS 123/456\r\nZONE 1\r\n", "1", "1:123/456", "", "", ""},
      {"keys in any case, values upper-cased",
       "zone 2\r\naddress 10/20\r\nmatrixmail c:\\mail\\\r\noutbound c:\\out\r\nlog "
       "c:\\qp\\qp.log\r\n",
       "2", "2:10/20", "C:\\MAIL\\", "C:\\OUT", "C:\\QP\\QP.LOG"},
      {"trailing remark is another word", "OUTBOUND C:\\OUT ;outbound directory\r\n", "", ":", "",
       "C:\\OUT", ""},
      {"tab is part of the key", "LOG\tC:\\QP.LOG\r\nZONE 1\r\n", "1", "1:", "", "", ""},
      {"later key wins", "LOG FIRST.LOG\r\nLOG SECOND.LOG\r\n", "", ":", "", "", "SECOND.LOG"},
      {"comments skipped, last line a comment", "; c\r\n;LOG X.LOG\r\nLOG Y.LOG\r\n; end", "", ":",
       "", "", "Y.LOG"},
      {"empty file", "", "", ":", "", "", ""},
      {"key without value empties the field", "LOG A.LOG\r\nLOG\r\n", "", ":", "", "", ""},
      {"full address with its zone", "ZONE 1\r\nADDRESS 2:240/5123\r\n", "1", "2:240/5123", "", "",
       ""},
      {"full address without a ZONE line", "ADDRESS 2:240/5123.7\r\n", "", "2:240/5123.7", "", "",
       ""},
      {"colon alone is a full address", "ZONE 1\r\nADDRESS :240/5\r\n", "1", ":240/5", "", "", ""},
      {"zone cut to five characters", "ZONE 1234567\r\nADDRESS 1/2\r\n", "12345", "1234567:1/2", "",
       "", ""},
      {"rest of a line past 80 characters is skipped, not read as a line",
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAALOG "
       "BAD\r\n",
       "", ":", "", "", ""},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New run and config per case, because a key missing from the file leaves its field as it was
    // and an earlier value would show through.
    FakeRun run;
    run.fs.AddFile("QP.CFG", c.file);
    TosserConfig config;
    ReadTosserConfig(run.ctx, config);
    EXPECT_EQ(config.default_zone.view(), c.zone);
    EXPECT_EQ(config.own_address.view(), c.own);
    EXPECT_EQ(config.netmail_directory.view(), c.netmail);
    EXPECT_EQ(config.outbound_directory.view(), c.outbound);
    EXPECT_EQ(run.ctx.options.log_file_name.view(), c.log);
    // Checked for every case, so no odd line may add console output of its own.
    EXPECT_EQ(run.console.Transcript(), "\nReading in QP.CFG file...  Done!\n");
  }
}

TEST(ReadTosserConfig, MissingOrUnreadableFileStopsWithItsBox) {
  FakeRun missing;
  // The config lives inside the lambda, as nothing in it is of interest after a stop.
  EXPECT_EQ(missing.ExitCodeOf([&] {
    TosserConfig config;
    ReadTosserConfig(missing.ctx, config);
  }),
            1);
  EXPECT_TRUE(ShowsErrorCode(missing.console, DosError::kFileNotFound));
  const std::string transcript = missing.console.Transcript();
  // The unfinished progress line is only ended: no empty line before the box.
  EXPECT_EQ(transcript.rfind("\nReading in QP.CFG file... \n         \xD6", 0), 0u) << transcript;
  EXPECT_NE(transcript.find("Assoc File : C:\\BOARD\\QP.CFG"), std::string::npos);

  FakeRun denied;
  // The file is there with good content, so code 005 comes from the refused open and not from a
  // missing file.
  denied.fs.AddFile("QP.CFG", "ZONE 1\r\n");
  denied.fs.FailOpen("QP.CFG", DosError::kAccessDenied);
  TosserConfig config;
  EXPECT_EQ(denied.ExitCodeOf([&] { ReadTosserConfig(denied.ctx, config); }), 1);
  EXPECT_NE(denied.console.Transcript().find("005 - File Access Denied"), std::string::npos);

  FakeRun broken;
  broken.fs.AddFile("QP.CFG", "ZONE 1\r\nADDRESS 1/2\r\nLOG X\r\n");
  // Opening succeeds and reading fails, so this stop comes from ReadLine, after the progress text,
  // and shows the read error.
  broken.fs.FailReadsAfter("QP.CFG", 4);
  EXPECT_EQ(broken.ExitCodeOf([&] { ReadTosserConfig(broken.ctx, config); }), 1);
  EXPECT_TRUE(ShowsErrorCode(broken.console, DosError::kReadError));
}

}  // namespace
}  // namespace tallix
