/*
 * Turns the JSON document into one HTML page with its styles and SVG charts inline.
 * RenderHtmlReport makes an HtmlWriter, whose Render calls the section methods in page order, and
 * these append to the shared string out_. Values are read through At, Item and Items, which answer
 * a missing member with null or an empty list. Day slots are the common axis: day_titles_, filled
 * by the constructor, fixes their number for the sums and the charts. Text from the document is
 * escaped on its way into the page, while numbers and fixed labels go in as they are.
 */
#include "export/html_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tallix {
namespace {

using json = nlohmann::ordered_json;

// The class names tie this sheet to the code: s-tossed, s-extracted, s-received and s-sent colour
// the bars as a fill and the legend squares as a background, so a new series needs both rules.
// Colours are variables, which the dark block redefines; the print block stands last so that its
// values win over the dark ones it repeats.
constexpr std::string_view kStyle = R"css(
:root{color-scheme:light dark;--bg:#fff;--fg:#1b1f24;--muted:#57606a;--line:#d0d7de;--card:#f6f8fa;
--tossed:#2f6fb2;--extracted:#e0892d;--received:#2e8b57;--sent:#8a5cc2;--warn:#9a6700}
@media (prefers-color-scheme:dark){:root{--bg:#0d1117;--fg:#e6edf3;--muted:#9198a1;--line:#30363d;
--card:#161b22;--tossed:#58a6ff;--extracted:#f0a04b;--received:#3fb950;--sent:#bc8cff;--warn:#d29922}}
*{box-sizing:border-box}
body{margin:0 auto;max-width:72rem;padding:1rem;background:var(--bg);color:var(--fg);
font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
h1{font-size:1.5rem;margin:.2rem 0}h2{font-size:1.15rem;margin:1.6rem 0 .6rem;
border-bottom:1px solid var(--line);padding-bottom:.2rem}
.muted,figcaption,footer{color:var(--muted)}.notice{color:var(--warn)}
.tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(9rem,1fr));gap:.5rem;margin:0}
.tiles div{background:var(--card);border:1px solid var(--line);border-radius:6px;padding:.45rem .6rem}
.tiles dt{font-size:.8rem;color:var(--muted)}.tiles dd{margin:0;font-size:1.2rem;font-weight:600}
.scroll{overflow-x:auto}.charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(26rem,100%),1fr));
gap:1rem 1.5rem}figure{margin:0;min-width:0}figcaption{margin-bottom:.3rem}
svg.chart{display:block;width:100%;min-width:19rem;height:auto}
svg text{fill:var(--muted);font-size:17px}.axis{stroke:var(--muted)}.grid{stroke:var(--line)}
.s-tossed{fill:var(--tossed)}.s-extracted{fill:var(--extracted)}
.s-received{fill:var(--received)}.s-sent{fill:var(--sent)}
.key.s-tossed{background:var(--tossed)}.key.s-extracted{background:var(--extracted)}
.key.s-received{background:var(--received)}.key.s-sent{background:var(--sent)}
.key{display:inline-block;width:.8em;height:.8em;margin:0 .3em 0 .8em;border-radius:2px}
table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}
th,td{padding:.3rem .5rem;border-bottom:1px solid var(--line);text-align:right;white-space:nowrap}
th{font-size:.85rem;color:var(--muted)}.text{text-align:left}
tr.excluded td{color:var(--muted);font-style:italic}
svg.share{width:8rem;height:.8rem;display:block}svg.spark{width:8rem;height:1.4rem;display:block}
.share rect.track{fill:var(--line)}
@media print{:root{--bg:#fff;--fg:#000;--muted:#444;--line:#bbb;--card:#fff}
body{max-width:none;padding:0;font-size:11pt}.scroll{overflow:visible}svg.chart{min-width:0}
section{break-inside:avoid}}
)css";

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Digits with a comma before each group of three from the right: "1,176".
std::string GroupDigits(std::string digits) {
  // Goes from the right, so a comma does not move the places still to come: "1234567" gets one at
  // 4, then at 1, and becomes "1,234,567".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}
std::string Grouped(int64_t value) {
  const bool negative = value < 0;
  // Negated as unsigned because the lowest int64_t has no positive counterpart; 0 minus its
  // unsigned value wraps to 2^63.
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = GroupDigits(std::to_string(magnitude));
  return negative ? "-" + digits : digits;
}

// The member `key` of `object`, null when it has none: the page is drawn whatever a document
// holds.
const json& At(const json& object, std::string_view key) {
  // One static null serves each miss, so a reference can be returned and lookups can be nested:
  // At(At(x, "a"), "b") gives null when "a" is absent.
  static const json kNone;
  if (!object.is_object()) return kNone;
  const auto it = object.find(key);
  return it == object.end() ? kNone : *it;
}
// Element `index` of an array, null past its end.
const json& Item(const json& array, std::size_t index) {
  static const json kNone;
  return array.is_array() && index < array.size() ? array[index] : kNone;
}
// The elements of an array, none for anything else.
const json& Items(const json& value) {
  static const json kEmpty = json::array();
  return value.is_array() ? value : kEmpty;
}
bool Flag(const json& value) { return value.is_boolean() && value.get<bool>(); }

// A missing or non-numeric value counts as 0 here, which suits sums; Number shows the same value
// as "n/a" instead, so a gap does not read as a zero.
int64_t Count(const json& value) { return value.is_number() ? value.get<int64_t>() : 0; }
std::string Text(const json& value) { return value.is_string() ? value.get<std::string>() : ""; }
std::string Number(const json& value) {
  return value.is_number() ? Grouped(value.get<int64_t>()) : "n/a";
}

// A day axis label: "Mar 11" for "1994-03-11", or "11" alone when `month_shown` is already the
// month; "?" for a day slot the log dated with no date.
std::string DayLabel(const json& iso, std::string_view& month_shown) {
  // "1994-03-05" holds the month at characters 5 and 6 and the day at 8 and 9; atoi drops the
  // leading zero, giving "Mar 5". A month outside 1 to 12 returns the text uncut, which keeps the
  // index into kMonths in range.
  std::string text = Text(iso);
  if (text.size() < 10) return "?";
  const int month = std::atoi(text.substr(5, 2).c_str());
  if (month < 1 || month > 12) return text;
  std::string day = std::to_string(std::atoi(text.substr(8, 2).c_str()));
  const std::string_view name = kMonths[static_cast<std::size_t>(month - 1)];
  if (name == month_shown) return day;
  // The view points into kMonths, which is constant, so it stays valid between calls.
  month_shown = name;
  return std::string(name) + " " + day;
}

// "1994-03-11 02:15:40" for the ISO date-time, "unknown" for none.
std::string ShownDateTime(const json& iso) {
  std::string text = Text(iso);
  if (text.empty()) return "unknown";
  std::replace(text.begin(), text.end(), 'T', ' ');
  return text;
}

// `value` with `places` decimals: the charts write thousands of them.
std::string Fixed(double value, int places) {
  char text[400];  // room for any double in fixed notation
  // to_chars ignores the locale, so the decimal mark is a point, as SVG attributes need. It writes
  // no terminating zero, so the string is built from the range up to ptr.
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

// A round step, 1, 2 or 5 times a power of ten and at least 1, that takes at most five grid
// lines to reach `top` (above 0).
double GridStep(double top) {
  // Dividing by 5 asks how large a step must be, and log10 cuts that down to a power of ten; the
  // lower bound of 1 keeps the steps whole for small counts. For 1176, 235.2 gives 100; 1176 / 100
  // and 1176 / 200 are above 5, 1176 / 500 is 2.352, so the step is 500.
  const double power = std::max(1.0, std::pow(10.0, std::floor(std::log10(top / 5))));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (top / (factor * power) <= 5) return factor * power;
  }
  // Reached for a top such as 45: 45 / 5 = 9 gives power 1, and 9 is still above 5 for factor 5,
  // so the step is 10.
  return 10 * power;
}

// The views must outlive the series; the callers pass literals. The values need an entry for each
// day slot, as BarChart indexes them without a check.
struct Series {
  std::string_view name;
  std::string_view css_class;
  std::vector<int64_t> values;  // one per day slot
};

class HtmlWriter {
 public:
  // The document is held by reference and has to outlive the writer. The titles are escaped once
  // here because the bars of all the charts repeat them.
  explicit HtmlWriter(const json& document) : doc_(document) {
    for (const json& day : Items(At(doc_, "days"))) day_titles_.push_back(EscapeHtml(Text(day)));
  }

  std::string Render() {
    out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n";
    out_ +=
        "<meta name=\"generator\" content=\"" + EscapeHtml(Text(At(doc_, "program"))) + "\" />\n";
    out_ += "<title>" + EscapeHtml("Mail activity of " + BoardName()) + "</title>\n";
    out_ += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    Header();
    out_ += "<main>\n";
    Totals();
    DayCharts();
    ConferenceTable();
    NodeTable();
    UnknownConferences();
    Warnings();
    out_ += "</main>\n<footer><p>Written by " + EscapeHtml(Text(At(doc_, "program"))) + " on " +
            EscapeHtml(ShownDateTime(At(doc_, "generated"))) +
            ". The same numbers are in its JSON export.</p></footer>\n</body>\n</html>\n";
    // Moves the page out of the member, so a writer renders once.
    return std::move(out_);
  }

 private:
  // Returns unescaped text; both uses escape the phrase they build from it.
  [[nodiscard]] std::string BoardName() const {
    const std::string address = Text(At(At(doc_, "board"), "address"));
    return address.empty() ? "the board" : address;
  }

  void Header() {
    const json& period = At(doc_, "period");
    const json& board = At(doc_, "board");
    out_ += "<header>\n<h1>Mail activity of " + EscapeHtml(BoardName()) + "</h1>\n<p>";
    if (At(period, "first_session").is_null() && At(period, "last_session").is_null()) {
      out_ += "No session in the log.";
    } else {
      out_ += "From " + Time(At(period, "first_session")) + " to " +
              Time(At(period, "last_session")) + ", " +
              Grouped(static_cast<int64_t>(At(doc_, "days").size())) + " days.";
    }
    out_ += " Log <code>" + EscapeHtml(Text(At(board, "log"))) + "</code>";
    if (At(board, "log_bytes").is_number())
      out_ += ", " + Number(At(board, "log_bytes")) + " bytes";
    out_ += ".</p>\n";
    if (Flag(At(period, "more_than_31_days"))) {
      out_ +=
          "<p class=\"notice\">The log holds more than 31 days of activity: the day charts show "
          "the first 31, the totals hold them all.</p>\n";
    }
    out_ += "</header>\n";
  }

  // Header handles a period with both ends null itself, so a null here means that one end alone
  // could not be read.
  std::string Time(const json& iso) {
    if (iso.is_null()) return "an unreadable date";
    return "<time datetime=\"" + EscapeHtml(Text(iso)) + "\">" + EscapeHtml(ShownDateTime(iso)) +
           "</time>";
  }

  // The label is escaped, the value is not: callers pass grouped digits, a fixed number or "n/a".
  void Tile(std::string_view label, const std::string& value) {
    out_ += "<div><dt>" + EscapeHtml(label) + "</dt><dd>" + value + "</dd></div>\n";
  }

  void Totals() {
    const json& t = At(doc_, "totals");
    out_ += "<section id=\"totals\">\n<h2>Totals</h2>\n<dl class=\"tiles\">\n";
    Tile("Mail sessions", Number(At(t, "sessions")));
    Tile("Echomail tossed", Number(At(At(t, "echomail"), "tossed")));
    Tile("Echomail extracted", Number(At(At(t, "echomail"), "extracted")));
    Tile("Echomail forwarded", Number(At(At(t, "echomail"), "forwarded")));
    Tile("Netmail imported", Number(At(At(t, "netmail"), "imported")));
    Tile("Netmail extracted", Number(At(At(t, "netmail"), "extracted")));
    Tile("Duplicates deleted", Number(At(t, "duplicates")));
    Tile("Packets received", Number(At(At(t, "packets"), "received")));
    Tile("Bytes received", Number(At(At(t, "packets"), "received_bytes")));
    Tile("Packets sent", Number(At(At(t, "packets"), "sent")));
    Tile("Bytes sent", Number(At(At(t, "packets"), "sent_bytes")));
    Tile("Tossing speed / min", At(t, "toss_rate_per_minute").is_number()
                                    ? Fixed(At(t, "toss_rate_per_minute").get<double>(), 2)
                                    : "n/a");
    Tile("Echomail conferences", Number(At(t, "echo_conferences")));
    Tile("Pass-thru conferences", Number(At(t, "pass_thru_conferences")));
    Tile("Forward-to addresses", Number(At(t, "forward_nodes")));
    out_ += "</dl>\n</section>\n";
  }

  // Sums over the conferences or the nodes, one per day slot.
  std::vector<int64_t> DaySums(const char* list, const char* field, const char* minus = nullptr) {
    std::vector<int64_t> sums(day_titles_.size(), 0);
    for (const json& item : Items(At(doc_, list))) {
      const json& days = At(item, "days");
      for (std::size_t d = 0; d < sums.size() && d < days.size(); ++d) {
        sums[d] += Count(At(Item(days, d), field)) - (minus ? Count(At(Item(days, d), minus)) : 0);
      }
    }
    return sums;
  }

  // The return for an empty list also keeps BarChart from dividing its width by zero slots.
  void DayCharts() {
    out_ += "<section id=\"per-day\">\n<h2>Mail per day</h2>\n";
    if (At(doc_, "days").empty()) {
      out_ += "<p class=\"muted\">No day to show: the log has no session.</p>\n</section>\n";
      return;
    }
    out_ += "<div class=\"charts\">\n";
    // A conference's day count holds its tossed and its extracted messages together.
    BarChart("Messages per day", "messages", true,
             {{"tossed", "s-tossed", DaySums("conferences", "messages", "extracted")},
              {"extracted", "s-extracted", DaySums("conferences", "extracted")}});
    BarChart("Packets received per day", "packets", false,
             {{"received", "s-received", DaySums("nodes", "packets")}});
    BarChart("Bytes per day", "bytes", false,
             {{"received", "s-received", DaySums("nodes", "bytes")},
              {"sent", "s-sent", DaySums("nodes", "bytes_sent")}});
    out_ += "</div>\n</section>\n";
  }

  // A bar chart over the day slots: the series stacked in one bar or side by side, with a value
  // axis, a day axis and a title on every bar.
  void BarChart(std::string_view title, std::string_view unit, bool stacked,
                const std::vector<Series>& series) {
    // The numbers repeat the 720 by 260 of the viewBox text below, so the two must change
    // together. The bottom margin holds the day labels, and the plot between the margins is 260 -
    // 12 - 34 = 214 high.
    constexpr double kWidth = 720, kHeight = 260, kRight = 10, kTop = 12, kBottom = 34;
    const json& days = At(doc_, "days");
    const std::size_t n = day_titles_.size();
    // In doubles: the sums of counts near 2^63 stay in range.
    const auto bar_value = [](int64_t count) {
      // A negative count draws as an empty bar; the title of the bar still shows the number
      // itself.
      return static_cast<double>(std::max<int64_t>(count, 0));
    };
    // Starting at 1 keeps log10 and the division by axis_top defined when the counts are all 0.
    double top = 1;
    for (std::size_t d = 0; d < n; ++d) {
      double stack = 0;
      for (const Series& s : series) {
        // A stacked bar is as tall as the sum of its series, bars side by side just as tall as the
        // largest.
        stack = stacked ? stack + bar_value(s.values[d]) : std::max(stack, bar_value(s.values[d]));
      }
      top = std::max(top, stack);
    }
    const double step = GridStep(top);
    // Rounded up to a whole number of steps, so the last grid line lies on the top edge: 1176 with
    // step 500 gives 1500.
    const double axis_top = std::ceil(top / step) * step;
    const auto label = [](double value) { return GroupDigits(Fixed(value, 0)); };
    // Room on the left for the widest value label.
    const double left = 16 + 10 * static_cast<double>(label(axis_top).size());
    const double plot_height = kHeight - kTop - kBottom;
    const double band = (kWidth - left - kRight) / static_cast<double>(n);
    // SVG counts y downwards, so a value is taken off the bottom edge: 0 maps to 12 + 214 = 226
    // and axis_top to 12.
    const auto y_of = [&](double value) {
      return kTop + plot_height - plot_height * value / axis_top;
    };

    out_ += "<figure>\n<figcaption>" + EscapeHtml(title) + ":";
    for (const Series& s : series) {
      out_ += "<span class=\"key " + std::string(s.css_class) + "\"></span>" + std::string(s.name);
    }
    out_ +=
        "</figcaption>\n<div class=\"scroll\"><svg class=\"chart\" "
        "xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 720 260\" role=\"img\"><title>" +
        EscapeHtml(title) + "</title>\n";
    // Counts lines as an integer and multiplies, so no rounding piles up and the line at axis_top
    // is reached.
    for (int line = 0; line * step <= axis_top; ++line) {
      const std::string y = Fixed(y_of(line * step), 1);
      out_ += "<line class=\"grid\" x1=\"" + Fixed(left, 0) + "\" x2=\"" +
              Fixed(kWidth - kRight, 0) + "\" y1=\"" + y + "\" y2=\"" + y + "\" />";
      out_ += "<text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + y +
              "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + label(line * step) +
              "</text>\n";
    }
    const std::string base = Fixed(y_of(0), 1);
    out_ += "<line class=\"axis\" x1=\"" + Fixed(left, 0) + "\" x2=\"" + Fixed(kWidth - kRight, 0) +
            "\" y1=\"" + base + "\" y2=\"" + base + "\" />\n";
    // Every label while they fit, else every second or third.
    const std::size_t label_every = n <= 16 ? 1 : n <= 24 ? 2 : 3;
    std::string_view month_shown;  // a label names the month only where it changes
    // The share of the band left over is the gap: a stacked bar takes 0.7 with 0.15 on either
    // side, two series side by side take 0.4 each with 0.1 on the outside.
    const double bar_width = band * (stacked ? 0.7 : 0.8 / static_cast<double>(series.size()));
    for (std::size_t d = 0; d < n; ++d) {
      const double band_left = left + band * static_cast<double>(d);
      double stacked_value = 0;
      for (std::size_t k = 0; k < series.size(); ++k) {
        const Series& s = series[k];
        const double value = bar_value(s.values[d]);
        const double x = stacked ? band_left + band * 0.15
                                 : band_left + band * 0.1 + bar_width * static_cast<double>(k);
        const double bottom = stacked ? stacked_value : 0;
        // Within a stack each part starts where the one before ended: 4 tossed and 1 extracted
        // draw from 0 to 4 and from 4 to 5. The y is the upper edge, and the height is the
        // distance down to the lower one.
        const double y = y_of(bottom + value);
        // Put does not escape: day_titles_ is escaped already, and the other parts are numbers or
        // literals.
        Put("<rect class=\"bar ", s.css_class, "\" x=\"", Fixed(x, 1), "\" y=\"", Fixed(y, 1),
            "\" width=\"", Fixed(bar_width, 1), "\" height=\"", Fixed(y_of(bottom) - y, 1),
            "\"><title>", day_titles_[d], ": ", Grouped(s.values[d]), " ", unit, " ", s.name,
            "</title></rect>");
        if (stacked) stacked_value += value;
      }
      // DayLabel runs just for the labels drawn, so a month that begins at a skipped slot is still
      // named at the next label.
      if (d % label_every == 0) {
        out_ += "<text x=\"" + Fixed(band_left + band / 2, 1) + "\" y=\"" +
                Fixed(kHeight - kBottom + 22, 0) + "\" text-anchor=\"middle\">" +
                EscapeHtml(DayLabel(Item(days, d), month_shown)) + "</text>";
      }
      out_ += "\n";
    }
    out_ += "</svg></div>\n</figure>\n";
  }

  void ConferenceTable() {
    const json& conferences = At(doc_, "conferences");
    // The base of the share column. Excluded conferences stay out of it and get no bar, so the
    // shares are parts of what the remaining rows tossed.
    int64_t all_tossed = 0;
    for (const json& c : Items(conferences)) {
      if (!Flag(At(c, "excluded"))) all_tossed += Count(At(c, "tossed"));
    }
    out_ += "<section id=\"conferences\">\n<h2>Conferences</h2>\n";
    if (conferences.empty()) {
      out_ += "<p class=\"muted\">The area list names no conference.</p>\n</section>\n";
      return;
    }
    out_ +=
        "<div class=\"scroll\"><table>\n<thead><tr><th class=\"text\">Conf</th>"
        "<th class=\"text\">Area</th><th>Tossed</th><th>Extracted</th><th>Forwarded</th>"
        "<th>Nodes</th><th class=\"text\">Share of tossed</th></tr></thead>\n<tbody>\n";
    for (const json& c : Items(conferences)) {
      const bool excluded = Flag(At(c, "excluded"));
      const int64_t tossed = Count(At(c, "tossed"));
      std::string kind = Flag(At(c, "pass_thru")) ? " (pass-thru)" : "";
      if (excluded) kind += " (excluded)";
      out_ += excluded ? "<tr class=\"excluded\">" : "<tr>";
      out_ += "<td class=\"text\">" + EscapeHtml(Text(At(c, "number"))) +
              "</td><td class=\"text\">" + EscapeHtml(Text(At(c, "tag"))) + EscapeHtml(kind) +
              "</td><td>" + Grouped(tossed) + "</td><td>" + Number(At(c, "extracted")) +
              "</td><td>" + Number(At(c, "forwarded")) + "</td><td>" + Number(At(c, "nodes")) +
              "</td><td class=\"text\">";
      if (!excluded && all_tossed > 0) {
        // With 30 tossed of 120 the share is 0.25, shown as 25.0% and drawn 25 units wide. A
        // negative count elsewhere can lower the base below one row's count, so the width is
        // capped at 100.
        const double share =
            static_cast<double>(std::max<int64_t>(tossed, 0)) / static_cast<double>(all_tossed);
        out_ +=
            "<svg class=\"share\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 10\""
            " preserveAspectRatio=\"none\"><title>" +
            EscapeHtml(Text(At(c, "tag"))) + ": " + Fixed(share * 100, 1) +
            "% of the messages tossed</title><rect class=\"track\" width=\"100\" "
            "height=\"10\" /><rect class=\"bar s-tossed\" width=\"" +
            Fixed(std::min(share, 1.0) * 100, 2) + "\" height=\"10\" /></svg>";
      }
      out_ += "</td></tr>\n";
    }
    out_ += "</tbody>\n</table></div>\n</section>\n";
  }

  // The node's packets per day slot as a row of small bars.
  void PutSparkline(const json& node) {
    const json& days = At(node, "days");
    const std::size_t n = std::min(days.size(), day_titles_.size());
    if (n == 0) return;
    // The scale is this node's own: its busiest day fills the height, so the bars of two nodes do
    // not compare. Starting at 1 avoids a division by zero.
    int64_t top = 1;
    for (const json& day : Items(days)) top = std::max(top, Count(At(day, "packets")));
    Put("<svg class=\"spark\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ",
        std::to_string(n * 4), " 20\" preserveAspectRatio=\"none\" role=\"img\"><title>",
        EscapeHtml(Text(At(node, "address"))), ": packets received per day</title>");
    for (std::size_t d = 0; d < n; ++d) {
      const int64_t packets = Count(At(Item(days, d), "packets"));
      const double height =
          20.0 * static_cast<double>(std::max<int64_t>(packets, 0)) / static_cast<double>(top);
      Put("<rect class=\"bar s-received\" x=\"", std::to_string(d * 4), "\" y=\"",
          Fixed(20 - height, 2), "\" width=\"3\" height=\"", Fixed(height, 2), "\"><title>",
          day_titles_[d], ": ", Grouped(packets), " packets</title></rect>");
    }
    out_ += "</svg>";
  }

  void NodeTable() {
    const json& nodes = At(doc_, "nodes");
    out_ += "<section id=\"nodes\">\n<h2>Nodes</h2>\n";
    if (nodes.empty()) {
      out_ +=
          "<p class=\"muted\">No node: the area list links none and none sent a packet.</p>\n"
          "</section>\n";
      return;
    }
    out_ +=
        "<div class=\"scroll\"><table>\n<thead><tr><th class=\"text\">Node</th>"
        "<th class=\"text\">Kind</th><th>Report</th><th>Pkts rcvd</th><th>Bytes rcvd</th>"
        "<th>Pkts sent</th><th>Bytes sent</th><th class=\"text\">Packets per day</th></tr>"
        "</thead>\n<tbody>\n";
    for (const json& node : Items(nodes)) {
      const bool excluded = Flag(At(node, "excluded"));
      std::string kind = Flag(At(node, "regular")) ? "regular" : "visiting";
      if (excluded) kind += ", excluded";
      out_ += excluded ? "<tr class=\"excluded\">" : "<tr>";
      // The document gives a visiting node a null report, which leaves that cell empty.
      out_ += "<td class=\"text\">" + EscapeHtml(Text(At(node, "address"))) +
              "</td><td class=\"text\">" + kind + "</td><td>" +
              (At(node, "report").is_string() ? EscapeHtml(Text(At(node, "report"))) : "") +
              "</td><td>" + Number(At(node, "packets_received")) + "</td><td>" +
              Number(At(node, "bytes_received")) + "</td><td>" + Number(At(node, "packets_sent")) +
              "</td><td>" + Number(At(node, "bytes_sent")) + "</td><td class=\"text\">";
      PutSparkline(node);
      out_ += "</td></tr>\n";
    }
    out_ += "</tbody>\n</table></div>\n</section>\n";
  }

  // A section holding a list, `none` in its place when the list is empty. The items are HTML.
  void ListSection(std::string_view id, std::string_view heading,
                   const std::vector<std::string>& items, std::string_view none) {
    // The id, heading and `none` texts also go in unescaped, so they must be HTML already; the
    // callers pass literals.
    out_ += "<section id=\"" + std::string(id) + "\">\n<h2>" + std::string(heading) + "</h2>\n";
    if (items.empty()) {
      out_ += "<p class=\"muted\">" + std::string(none) + "</p>\n";
    } else {
      out_ += "<ul>\n";
      for (const std::string& item : items) out_ += "<li>" + item + "</li>\n";
      out_ += "</ul>\n";
    }
    out_ += "</section>\n";
  }

  void UnknownConferences() {
    std::vector<std::string> items;
    for (const json& c : Items(At(doc_, "unknown_conferences"))) {
      // An empty tag would leave nothing to read before the count, so it shows as (blank tag); the
      // escape happens here, as ListSection takes finished HTML.
      const std::string tag = Text(At(c, "tag"));
      items.push_back("<code>" + EscapeHtml(tag.empty() ? "(blank tag)" : tag) + "</code>: " +
                      Number(At(c, "messages")) + " messages, counted only in the totals");
    }
    ListSection("unknown-conferences", "Conferences not in the area list", items,
                "None: every conference of the log is in the area list.");
  }

  void Warnings() {
    std::vector<std::string> items;
    for (const json& w : Items(At(doc_, "warnings"))) items.push_back(EscapeHtml(Text(w)));
    ListSection("warnings", "Warnings", items, "None.");
  }

  // Appends the parts to the page, with no string made in between: the charts have thousands
  // of bars.
  template <typename... Parts>
  void Put(const Parts&... parts) {
    (out_ += ... += parts);
  }

  const json& doc_;
  std::vector<std::string> day_titles_;  // each day slot's date, escaped, for the bars' titles
  std::string out_;
};

}  // namespace

// Replaces character by character in one pass, so the ampersand of an inserted entity is not
// escaped again: "a&b" becomes "a&amp;b". Quotes are replaced because the result also stands
// inside quoted attributes. Bytes of multi-byte UTF-8 characters match no case and pass through.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string RenderHtmlReport(const json& document) { return HtmlWriter(document).Render(); }

}  // namespace tallix
