#pragma once
// The exports a run was asked for (--json=FILE, --html=FILE), written at the end of a complete
// run. A file is written under a temporary name beside it and then put in its place in one
// step, so a web server or a monitoring job never reads half of one.

#include <nlohmann/json.hpp>

namespace tallix {

struct RunContext;

// Writes the JSON document and the HTML page the options name; the JSON to standard output
// when its name is "-". A name that leads to the log is refused, and a file that cannot be
// written stops the run with the error box, leaving an older file of that name as it was.
void WriteExports(const RunContext& ctx, const nlohmann::ordered_json& document);

}  // namespace tallix
