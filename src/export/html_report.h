#pragma once
// The month's numbers as one self-contained HTML page: the headline totals, bar charts of the
// messages, packets and bytes per day, the conferences and the nodes as tables, the bad echoes
// and the warnings. Drawn from the JSON document alone, so the page and the export never
// disagree; no script, no outside style or font, every chart inline SVG.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tallix {

// The page, UTF-8, as a strict XML parser reads it too (every element closed, every text
// escaped).
[[nodiscard]] std::string RenderHtmlReport(const nlohmann::ordered_json& document);

// `text` with & < > " and ' as character references, for element text and attribute values.
[[nodiscard]] std::string EscapeHtml(std::string_view text);

}  // namespace tallix
