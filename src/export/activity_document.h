#pragma once
// The month's numbers as one JSON document, "tallix-activity" version 1, for tools and web pages:
// the same counts the display files and detail reports print, never cut to a picture's width.
// Texts are the log's and the area list's, turned from code page 437 into UTF-8.

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "common/dates.h"

namespace tallix {

class ActivityStore;
struct RunOptions;
struct TosserConfig;

// What the document is made from, read after the report run has put the store in report order.
struct ExportSources {
  const ActivityStore& store;
  const TosserConfig& config;
  const RunOptions& options;
  const CalendarDefaults& calendar;  // for the log's dates, as the reports read them
  Stamp start;                       // the run's start, the document's "generated"
  std::span<const std::string> warnings;
};

[[nodiscard]] nlohmann::ordered_json BuildActivityDocument(const ExportSources& sources);

}  // namespace tallix
