// The report run over a store the fuzzer fills through the store's own calls, as the area-list
// load and the log scan would. The first byte chooses the options (/C /N /D /H /M /T /E /Q,
// bits 0-7); every later step is an operation byte and its values.

#include <cstddef>
#include <cstdint>

#include "config/tosser_config.h"
#include "fuzz_input.h"
#include "model/activity_store.h"
#include "reports/report_run.h"

namespace tallix {
namespace {

// A session on a later day, as the scan counts it; the first one ends the area-list load, so no
// regular node is made after it.
void NextDay(ActivityStore& store, DayNumber day, std::string_view time, std::string_view date) {
  store.BeginSession(time, date, day);
  store.BeginNextDay(day);
}

// A conference position of the list, or none.
std::optional<int> ConferenceOf(const ActivityStore& store, uint8_t byte) {
  const int count = static_cast<int>(store.Conferences().size());
  const int pick = byte % (count + 1);
  if (pick == count) return std::nullopt;
  return pick;
}

void Apply(ActivityStore& store, ByteSource& input) {
  switch (input.Byte() % 9) {
    case 0: {
      const std::string_view tag = input.Text();
      const std::string_view number = input.Text();
      (void)store.AddConference(tag, number, 1 + input.Byte() % 8);
      break;
    }
    case 1: {
      const uint8_t how = input.Byte();
      const std::string_view address = input.Text();
      store.AddNode(address, how & 1 ? NodeKind::kVisiting : NodeKind::kRegular,
                    ConferenceOf(store, static_cast<uint8_t>(how >> 1)));
      break;
    }
    case 2: {
      const std::string_view address = input.Text();
      NodeAmounts amounts;
      amounts.pkts_rcvd = input.Byte();
      amounts.pkts_sent = input.Byte();
      amounts.bytes_rcvd = input.Number();
      amounts.bytes_sent = input.Number();
      amounts.day_pkts = input.Byte();
      amounts.day_bytes = input.Number();
      amounts.day_tossed = input.Byte();
      store.AddNodeCounts(address, amounts);
      break;
    }
    case 3: {
      const std::string_view tag = input.Text();
      ConferenceAmounts amounts;
      amounts.tossed = input.Number();
      amounts.forwarded = input.Number();
      amounts.extracted = input.Number();
      store.AddConferenceCounts(tag, amounts);
      break;
    }
    case 4: {
      // The start stamps are log texts, cut to ten characters.
      const auto day = static_cast<DayNumber>(input.Number());
      const std::string_view time = input.Text();
      NextDay(store, day, time, input.Text());
      break;
    }
    case 5: {
      // A run-wide total, any value a long log can sum up to.
      const uint8_t which = input.Byte();
      const int64_t value = input.Sum();
      int64_t TotalAmounts::*sums[] = {
          &TotalAmounts::pkts_rcvd,         &TotalAmounts::bytes_rcvd,
          &TotalAmounts::pkts_sent,         &TotalAmounts::bytes_sent,
          &TotalAmounts::echo_tossed,       &TotalAmounts::echo_extracted,
          &TotalAmounts::echo_forwarded,    &TotalAmounts::netmail_imported,
          &TotalAmounts::netmail_extracted, &TotalAmounts::duplicates};
      TotalAmounts amounts;
      amounts.*sums[which % std::size(sums)] = value;
      store.AddTotals(amounts);
      break;
    }
    case 6:
      store.AddTossRate(static_cast<double>(input.Number()) / 100.0);
      break;
    case 7: {
      // A session on the same day.
      const auto day = static_cast<DayNumber>(input.Number());
      const std::string_view time = input.Text();
      store.BeginSession(time, input.Text(), day);
      break;
    }
    case 8: {
      // What the exclusion lists mark.
      const uint8_t which = input.Byte();
      if (which & 1) {
        store.ExcludeNode(1 + (which >> 1) % kNodeSlots);
      } else if (const std::optional<int> position =
                     ConferenceOf(store, static_cast<uint8_t>(which >> 1))) {
        store.ExcludeConference(*position);
      }
      break;
    }
  }
}

}  // namespace
}  // namespace tallix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tallix;
  ByteSource input(data, size);
  const uint8_t flags = input.Byte();
  FuzzRun run;
  RunOptions& options = run.ctx.options;
  options.colour_codes = (flags & 1) != 0;
  options.headers_footers = (flags & 2) == 0;
  options.received_reports = (flags & 4) != 0;
  options.hub_report = (flags & 8) != 0;
  options.transmitted_reports = (flags & 16) != 0;
  options.summary_reports = (flags & 32) != 0;
  options.sort_by_area_name = (flags & 64) != 0;
  options.quiet_mode = (flags & 128) != 0;

  ActivityStore store;
  for (int step = 0; step < 4096 && !input.Empty(); ++step) Apply(store, input);
  run.ExitCodeOf([&] { RunReports(run.ctx, store, TosserConfig{}); });
  return 0;
}
