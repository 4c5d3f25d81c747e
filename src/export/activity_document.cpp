/*
 * Builds the JSON document from the activity store, the configuration, the options and the
 * warnings. BuildActivityDocument first settles how many day slots to show and passes that one
 * number to the conference and node builders, so the per-day arrays are as long as the list of
 * dates and line up with it. Store slots count from 1, the JSON arrays from 0. Dates and times
 * that do not read as such become null, and texts of the log, the area list and the configuration
 * pass through Utf8 on the way in.
 */
#include "export/activity_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/program_name.h"
#include "common/run_options.h"
#include "config/tosser_config.h"
#include "model/activity_store.h"
#include "platform/cp437.h"
#include "reports/hub_report.h"

namespace tallix {
namespace {

using json = nlohmann::ordered_json;

constexpr std::string_view kLogDatePicture = "mm/dd/yyyy";

// nlohmann's dump throws on a string that is not valid UTF-8, and a code page 437 byte such as
// 0x84 alone is not, so text must come through here before it enters the document.
std::string Utf8(std::string_view cp437_text) {
  std::string out;
  AppendCp437AsUtf8(cp437_text, out);
  return out;
}

// Null for an invalid day; otherwise padded to ten characters, which keeps the text sortable and
// lets the HTML page cut month and day out by position.
json IsoDate(DayNumber day) {
  const DateParts parts = SplitDayNumber(day);
  if (!parts.valid) return nullptr;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
  return text;
}

// Null when either half is missing. 32707 seconds give 32707 / 3600 = 9, 32707 / 60 % 60 = 5 and
// 32707 % 60 = 7, so "T09:05:07"; 86400 is refused, as it would print hour 24.
json IsoDateTime(DayNumber day, int32_t seconds) {
  json date = IsoDate(day);
  if (date.is_null() || seconds < 0 || seconds >= 86400) return nullptr;
  char text[32];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return date.get<std::string>() + text;
}

// Seconds since midnight of a log's "hh:mm:ss", -1 when it is not a time of day.
int32_t SecondsOf(std::string_view time) {
  if (time.size() != 8 || time[2] != ':' || time[5] != ':') return -1;
  int32_t fields[3] = {};
  // The fields start at characters 0, 3 and 6. "02:15:40" gives 2, 15 and 40, hence 7200 + 900 +
  // 40 = 8140.
  for (std::size_t field = 0; field < 3; ++field) {
    const char high = time[field * 3];
    const char low = time[field * 3 + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
    fields[field] = (high - '0') * 10 + (low - '0');
  }
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return -1;
  return fields[0] * 3600 + fields[1] * 60 + fields[2];
}

// A session start as the log wrote it, null when its date or time does not read as one.
json SessionStart(const ExportSources& sources, std::string_view date, std::string_view time) {
  // An unreadable date or a -1 from SecondsOf makes IsoDateTime return null, so a good date with a
  // bad time is dropped whole.
  return IsoDateTime(ParseDate(kLogDatePicture, date, sources.calendar), SecondsOf(time));
}

json Period(const ExportSources& sources) {
  const ActivityTotals& totals = sources.store.Totals();
  const bool sessions = totals.session_count > 0;
  json period;
  period["first_session"] = sessions ? SessionStart(sources, totals.first_start_date.view(),
                                                    totals.first_start_time.view())
                                     : nullptr;
  period["last_session"] =
      sessions ? SessionStart(sources, totals.last_start_date.view(), totals.last_start_time.view())
               : nullptr;
  period["more_than_31_days"] = totals.more_than_31_days;
  return period;
}

// The tossing speed as TALLIX1 prints it, to two places.
json TossRate(double average) {
  // JSON has no way to write NaN or infinity, so these become null. 184.3973 becomes
  // round(18439.73) / 100 = 184.40.
  if (!std::isfinite(average)) return nullptr;
  return std::round(average * 100) / 100;
}

json Totals(const ActivityTotals& t) {
  return {
      {"sessions", t.session_count},
      {"duplicates", t.duplicates_total},
      {"echomail",
       {{"tossed", t.echo_tossed_total},
        {"extracted", t.echo_extracted_total},
        {"forwarded", t.echo_forwarded_total}}},
      // Netmail forwarded and forwarded packets have no counters: TALLIX1 prints 0.
      {"netmail",
       {{"imported", t.netmail_imported_total},
        {"extracted", t.netmail_extracted_total},
        {"forwarded", 0}}},
      {"packets",
       {{"received", t.pkts_rcvd_total},
        {"received_bytes", t.bytes_rcvd_total},
        {"sent", t.pkts_sent_total},
        {"sent_bytes", t.bytes_sent_total},
        {"forwarded", 0},
        {"forwarded_bytes", 0}}},
      {"toss_rate_per_minute", TossRate(t.toss_rate_average)},
      {"echo_conferences", t.echo_conf_count},
      {"pass_thru_conferences", t.pass_thru_conf_count},
      {"forward_nodes", t.regular_node_count},
  };
}

// One day slot's counts under their names. Built member by member into room taken once: a month
// of a busy hub has thousands of them, and initializer lists copy every member.
template <std::size_t N>
json DayCounts(const std::array<std::pair<std::string_view, int64_t>, N>& counts) {
  json day(json::value_t::object);
  // In ordered_json an object is a vector of name and value pairs, so emplace_back appends without
  // looking for an equal name: the names in counts must differ.
  auto& members = day.get_ref<json::object_t&>();
  members.reserve(N);
  for (const auto& [name, count] : counts) members.emplace_back(std::string(name), count);
  return day;
}

json Conference(const ConferenceRecord& conference, int days) {
  json per_day = json::array();
  per_day.get_ref<json::array_t&>().reserve(static_cast<std::size_t>(days));
  // Slot 1 lands in array element 0; element 0 of the store's day arrays is not read.
  for (int day = 1; day <= days; ++day) {
    const auto d = static_cast<std::size_t>(day);
    per_day.push_back(DayCounts<2>(
        {{{"messages", conference.days[d].day_msgs}, {"extracted", conference.day_extracted[d]}}}));
  }
  return {
      {"number", Utf8(conference.conf_number)},
      {"tag", Utf8(conference.area_tag)},
      {"pass_thru", conference.PassThru()},
      {"excluded", conference.excluded},
      {"nodes", conference.node_link_count},
      {"tossed", conference.tossed},
      {"extracted", conference.extracted},
      {"forwarded", conference.forwarded},
      {"days", std::move(per_day)},
  };
}

// The board's own conferences, then the pass-thru ones, each in report order: TALLIX4, TALLIX5.
json Conferences(const ActivityStore& store, int days) {
  json list = json::array();
  // Two passes over the same list split it by kind and keep the store's order within each group,
  // with no sort.
  for (const bool pass_thru : {false, true}) {
    for (const ConferenceRecord& conference : store.Conferences()) {
      if (conference.PassThru() == pass_thru) list.push_back(Conference(conference, days));
    }
  }
  return list;
}

json Node(const NodeRecord& node, int days) {
  json per_day = json::array();
  per_day.get_ref<json::array_t&>().reserve(static_cast<std::size_t>(days));
  for (int day = 1; day <= days; ++day) {
    const auto d = static_cast<std::size_t>(day);
    per_day.push_back(DayCounts<4>({{{"packets", node.daily_pkts_rcvd[d]},
                                     {"bytes", node.daily_bytes_rcvd[d]},
                                     {"tossed", node.daily_tossed[d]},
                                     {"bytes_sent", node.day_bytes_sent[d]}}}));
  }
  return {
      {"address", Utf8(node.address)},
      {"regular", !node.visiting},
      {"excluded", node.excluded},
      {"report", node.visiting ? json(nullptr) : json(ReportNumber(node))},
      {"packets_received", node.pkts_rcvd},
      {"bytes_received", node.bytes_rcvd},
      {"packets_sent", node.pkts_sent},
      {"bytes_sent", node.bytes_sent},
      {"days", std::move(per_day)},
  };
}

// The regular nodes, then the visiting ones, each in table order: TALLIX2, TALLIX3.
json Nodes(const ActivityStore& store, int days) {
  // The clamp keeps the slot numbers within 1 to kNodeSlots whatever the count says; a count of 0
  // gives an empty list.
  const int last_slot =
      static_cast<int>(std::clamp<int64_t>(store.Totals().node_count, 0, kNodeSlots));
  json list = json::array();
  for (const bool visiting : {false, true}) {
    for (int slot = 1; slot <= last_slot; ++slot) {
      const NodeRecord& node = store.Node(slot);
      // Slots without an address are passed over, so a position in the JSON list is not a slot
      // number.
      if (!node.address.empty() && node.visiting == visiting) list.push_back(Node(node, days));
    }
  }
  return list;
}

json UnknownConferences(const UnlistedConferences& unlisted) {
  json list = json::array();
  for (const UnlistedConference& conference : unlisted.named) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object,
    // here one object per conference.
    list.push_back({{"tag", Utf8(conference.area_tag)}, {"messages", conference.messages}});
  }
  return list;
}

}  // namespace

json BuildActivityDocument(const ExportSources& sources) {
  const ActivityStore& store = sources.store;
  const ActivityTotals& totals = store.Totals();
  // A log without a session fills no day slot.
  const int days = totals.session_count > 0 ? DetailReportDays(store) : 0;

  // A slot whose day has no valid date adds a null instead of being skipped; dropping it would
  // shift the dates against the per-day arrays.
  json day_dates = json::array();
  for (int day = 1; day <= days; ++day) {
    day_dates.push_back(IsoDate(totals.day_dates[static_cast<std::size_t>(day)]));
  }
  json warnings = json::array();
  for (const std::string& warning : sources.warnings) warnings.push_back(Utf8(warning));

  // An empty address and a negative log size become null in the board object, so a reader can tell
  // an unknown size from a size of 0.
  const std::string address = Utf8(sources.config.own_address);
  const int64_t log_bytes = sources.options.log_size;
  return {
      {"format", "tallix-activity"},
      {"version", 1},
      {"program", Utf8(kProgramName)},
      {"generated", IsoDateTime(sources.start.day, sources.start.seconds)},
      {"board",
       {{"address", address.empty() ? json(nullptr) : json(address)},
        {"log", Utf8(sources.options.log_file_name)},
        {"log_bytes", log_bytes < 0 ? json(nullptr) : json(log_bytes)}}},
      {"period", Period(sources)},
      {"totals", Totals(totals)},
      {"days", std::move(day_dates)},
      {"conferences", Conferences(store, days)},
      {"nodes", Nodes(store, days)},
      {"unknown_conferences", UnknownConferences(store.Unlisted())},
      {"warnings", std::move(warnings)},
  };
}

}  // namespace tallix
