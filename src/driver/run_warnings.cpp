/*
 * Turns the options and the filled store into warning lines and writes them out as diagnostics.
 * RunWarnings collects the lines and prints nothing, so the same list can go to the console
 * through WarnAfterRun and to other readers. The order of its checks is the order of the lines.
 */
#include "driver/run_warnings.h"

#include <string>
#include <utility>

#include "common/run_context.h"
#include "common/text.h"
#include "model/activity_store.h"

namespace tallix {

namespace {

std::string Messages(int64_t count) {
  return LongToText(count) + (count == 1 ? " message" : " messages");
}

void WarnAboutUnlistedConferences(std::vector<std::string>& out, const RunOptions& options,
                                  const ActivityStore& store) {
  const UnlistedConferences& unlisted = store.Unlisted();
  const std::string log_name = options.log_file_name.str();
  const std::string area_file = options.area_file_name.str();
  for (const UnlistedConference& conference : unlisted.named) {
    // A conference without a tag would leave a gap in the sentence, so it is shown as (blank tag).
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
    out.push_back(std::move(line));
  }
  // Beyond the named ones the store keeps two sums without tags, so these share one line: 2 others
  // with 2 messages each give "2 more lines" and "4 messages".
  if (unlisted.others > 0) {
    out.push_back(LongToText(unlisted.others) + " more lines of " + log_name +
                  " name conferences not in " + area_file + ": " +
                  Messages(unlisted.other_messages) + " counted only in the totals");
  }
}

}  // namespace

std::vector<std::string> RunWarnings(const RunOptions& options, const ActivityStore& store) {
  std::vector<std::string> warnings;
  if (store.Totals().session_count == 0) {
    warnings.push_back("no session found in " + options.log_file_name.str() +
                       ": the reports are empty");
  }
  WarnAboutUnlistedConferences(warnings, options, store);
  // With just one of the two options set there is nothing to report.
  if (options.generate_netmail && options.quiet_mode) {
    warnings.emplace_back("/G is ignored with /Q: nothing packed, no netmail");
  }
  return warnings;
}

void WarnAfterRun(Console& out, std::span<const std::string> warnings) {
  for (const std::string& warning : warnings) out.WriteDiagnostic(warning);
}

}  // namespace tallix
