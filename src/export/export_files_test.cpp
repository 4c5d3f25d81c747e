/*
 * Runs the export writer against a fake file system and checks what is left behind: the finished
 * files, the text on standard output, or after a failure whatever stood there before.
 */
#include "export/export_files.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fake/fake_run.h"

namespace tallix {
namespace {

using json = nlohmann::ordered_json;

// A document with its lists empty is enough: the page renderer also draws one without sessions,
// conferences or nodes.
const json kDocument = json::parse(R"({"format": "tallix-activity", "version": 1,
  "board": {"address": null, "log": "QP.LOG", "log_bytes": 3},
  "period": {"first_session": null, "last_session": null, "more_than_31_days": false},
  "totals": {}, "days": [], "conferences": [], "nodes": [], "unknown_conferences": [],
  "warnings": []})");

TEST(WriteExports, PutsEachFileInPlaceWhole) {
  FakeRun run;
  run.fs.AddFile("C:\\WWW\\BOARD.JSON", "old");
  // A name with slashes and no drive is resolved to a path on C:, and the bare name below to one
  // in C:\BOARD.
  run.ctx.options.json_file = "/WWW/BOARD.JSON";
  run.ctx.options.html_file = "board.html";
  WriteExports(run.ctx, kDocument);
  EXPECT_EQ(json::parse(run.fs.FileContent("C:\\WWW\\BOARD.JSON").value_or("")), kDocument);
  EXPECT_TRUE(run.fs.FileContent("C:\\BOARD\\board.html").value_or("").starts_with("<!DOCTYPE"));
  // No temporary file is left beside them.
  EXPECT_EQ(run.fs.AllFiles(),
            (std::vector<std::string>{"C:\\BOARD\\board.html", "C:\\WWW\\BOARD.JSON"}));
  EXPECT_EQ(run.fs.StandardOutput(), "");
}

TEST(WriteExports, JsonToStandardOutput) {
  FakeRun run;
  run.ctx.options.json_file = "-";
  WriteExports(run.ctx, kDocument);
  EXPECT_EQ(json::parse(run.fs.StandardOutput()), kDocument);
  EXPECT_TRUE(run.fs.AllFiles().empty());
}

// An export that cannot be made stops the run and leaves what stood under its name, and no
// temporary file.
TEST(WriteExports, FailuresKeepWhatStoodThere) {
  struct Case {
    const char* what;
    void (*setup)(FakeFileSystem& fs);
    int exit_code;
    const char* shown;
  };
  // The protected name is refused before any file is made, while the full disk fails as the
  // temporary file is being written. The error box ends the run with exit code 1, the write error
  // with 101.
  const Case cases[] = {
      {"the log", [](FakeFileSystem& fs) { fs.ProtectFile("C:\\BOARD\\OUT.JSON"); }, 1,
       "ERROR CODE : 005"},
      {"a full disk",
       [](FakeFileSystem& fs) { fs.FailWritesAfter("C:\\BOARD\\.OUT.JSON.1.tmp", 10); }, 101,
       "Runtime error 101 at C:\\BOARD\\.OUT.JSON.1.tmp."},
      {"a directory in the way", [](FakeFileSystem& fs) { fs.AddDirectory("C:\\BOARD\\OUT.JSON"); },
       1, "ERROR CODE : 005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRun run;
    run.ctx.options.json_file = "OUT.JSON";
    // A file cannot stand under the name the directory takes, so that case has no older content to
    // compare.
    if (std::string(c.what) != "a directory in the way") run.fs.AddFile("OUT.JSON", "old");
    c.setup(run.fs);
    EXPECT_EQ(run.ExitCodeOf([&] { WriteExports(run.ctx, kDocument); }), c.exit_code);
    EXPECT_NE(run.console.Transcript().find(c.shown), std::string::npos)
        << run.console.Transcript();
    if (std::string(c.what) != "a directory in the way") {
      EXPECT_EQ(run.fs.FileContent("OUT.JSON"), "old");
    }
    // The full disk stops the run before WriteInPlace can reach its own Erase, so in that case the
    // temporary file must be removed on the way out.
    for (const std::string& file : run.fs.AllFiles()) {
      EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
    }
  }
}

}  // namespace
}  // namespace tallix
