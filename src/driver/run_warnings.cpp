#include "driver/run_warnings.h"

#include <string>

#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"

namespace tallix {

namespace {

std::string Messages(int64_t count) {
  return LongToText(count) + (count == 1 ? " message" : " messages");
}

void WarnAboutUnlistedConferences(RunContext& ctx, const ActivityStore& store) {
  const UnlistedConferences& unlisted = store.Unlisted();
  const std::string log_name = ctx.options.log_file_name.str();
  const std::string area_file = ctx.options.area_file_name.str();
  for (const UnlistedConference& conference : unlisted.named) {
    const std::string tag = conference.area_tag.empty() ? "(blank tag)" : conference.area_tag.str();
    std::string line = "conference ";
    line += tag;
    line += " of ";
    line += log_name;
    line += " is not in ";
    line += area_file;
    line += ": ";
    line += Messages(conference.messages);
    line += " counted only in the totals";
    ctx.console.WriteDiagnostic(line);
  }
  if (unlisted.others > 0) {
    ctx.console.WriteDiagnostic(LongToText(unlisted.others) + " more lines of " + log_name +
                                " name conferences not in " + area_file + ": " +
                                Messages(unlisted.other_messages) + " counted only in the totals");
  }
}

}  // namespace

void WarnAfterRun(RunContext& ctx, const ActivityStore& store) {
  if (store.Totals().session_count == 0) {
    ctx.console.WriteDiagnostic("no session found in " + ctx.options.log_file_name.str() +
                                ": the reports are empty");
  }
  WarnAboutUnlistedConferences(ctx, store);
  if (ctx.options.generate_netmail && ctx.options.quiet_mode) {
    ctx.console.WriteDiagnostic("/G is ignored with /Q: nothing packed, no netmail");
  }
}

}  // namespace tallix
