/*
 * Checks the wording and order of the warnings, from a store filled by hand to the diagnostic
 * lines on the console. Each case sets the options, fills the store through its own calls and the
 * editor, and passes the result of RunWarnings to WarnAfterRun. The second test fills the store
 * beyond the number of unlisted conferences it keeps by name.
 */
#include "driver/run_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fake/fake_run.h"
#include "model/activity_store.h"
#include "model/fake/activity_store_editor.h"

namespace tallix {
namespace {

TEST(RunWarnings, EachThingThatLeftTheReportsPoorerGetsItsLine) {
  struct Case {
    const char* what;
    int64_t sessions;
    std::vector<std::pair<std::string, int64_t>> unknown_tags;  // tag, messages tossed
    bool quiet_netmail;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a run with nothing to say", 2, {}, false, {}},
      {"a log without a session",
       0,
       {},
       false,
       {"no session found in C:\\QP\\QP.LOG: the reports are empty"}},
      {"bad echoes, one of them twice",
       3,
       {{"BADECHO", 3}, {"", 1}, {"BADECHO", 1}},
       false,
       {"conference BADECHO of C:\\QP\\QP.LOG is not in AREAS.BBS: 4 messages counted only in "
        "the totals",
        "conference (blank tag) of C:\\QP\\QP.LOG is not in AREAS.BBS: 1 message counted only "
        "in the totals"}},
      {"/G with /Q", 1, {}, true, {"/G is ignored with /Q: nothing packed, no netmail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRun run;
    run.ctx.options.log_file_name = "C:\\QP\\QP.LOG";
    // One flag drives both options, as the warning needs /G and /Q together.
    run.ctx.options.quiet_mode = c.quiet_netmail;
    run.ctx.options.generate_netmail = c.quiet_netmail;
    ActivityStore store;
    ActivityStoreEditor(store).Totals().session_count = c.sessions;
    // BADECHO comes twice, with 3 and 1 messages, and the store joins them by tag: one line with
    // 4, in the place of its first appearance.
    for (const auto& [tag, messages] : c.unknown_tags) {
      store.AddConferenceCounts(tag, {.tossed = messages});
    }
    WarnAfterRun(run.console, RunWarnings(run.ctx.options, store));
    EXPECT_EQ(run.console.diagnostics(), c.lines);
    EXPECT_EQ(run.console.Transcript(), "");  // standard output keeps its text
  }
}

TEST(RunWarnings, ConferencesBeyondTheListedOnesAreSummedInOneLine) {
  FakeRun run;
  run.ctx.options.log_file_name = "QP.LOG";
  ActivityStore store;
  ActivityStoreEditor(store).Totals().session_count = 1;
  // The bounds take n from 0 to the limit plus 1, so two conferences more than the limit are
  // added; they share the last line with 2 + 2 = 4 messages, which makes limit + 1 lines.
  for (std::size_t n = 0; n <= kUnlistedConferenceLimit + 1; ++n) {
    store.AddConferenceCounts("BAD" + std::to_string(n), {.tossed = 2});
  }
  WarnAfterRun(run.console, RunWarnings(run.ctx.options, store));
  ASSERT_EQ(run.console.diagnostics().size(), kUnlistedConferenceLimit + 1);
  EXPECT_EQ(run.console.diagnostics().back(),
            "2 more lines of QP.LOG name conferences not in AREAS.BBS: 4 messages counted only "
            "in the totals");
}

}  // namespace
}  // namespace tallix
