#include "export/html_report.h"

#include <gtest/gtest.h>

#include <string>

namespace tallix {
namespace {

using json = nlohmann::ordered_json;

// A small document for the page: two day slots, one conference, one node; `text` stands in
// for every text that came from the log or the area list.
json Document(const std::string& text) {
  json doc = json::parse(R"({
    "format": "tallix-activity", "version": 1, "program": "TALLIX! v1.02",
    "generated": "2026-03-15T09:05:07",
    "board": {"address": "1:3645/10", "log": "QP.LOG", "log_bytes": 1234},
    "period": {"first_session": "1994-03-11T02:15:40", "last_session": "1994-03-12T20:14:03",
               "more_than_31_days": false},
    "totals": {"sessions": 13, "duplicates": 14,
               "echomail": {"tossed": 288, "extracted": 9, "forwarded": 1176},
               "netmail": {"imported": 7, "extracted": 9, "forwarded": 0},
               "packets": {"received": 17, "received_bytes": 269746, "sent": 81,
                           "sent_bytes": 5000000000, "forwarded": 0, "forwarded_bytes": 0},
               "toss_rate_per_minute": 184.4, "echo_conferences": 10,
               "pass_thru_conferences": 2, "forward_nodes": 9},
    "days": ["1994-03-11", "1994-03-12"],
    "conferences": [{"number": "1", "pass_thru": false, "excluded": false,
                     "nodes": 6, "tossed": 51, "extracted": 2, "forwarded": 267,
                     "days": [{"messages": 12, "extracted": 1}, {"messages": 13, "extracted": 1}]}],
    "nodes": [{"regular": true, "excluded": false, "report": "01",
               "packets_received": 8, "bytes_received": 243547, "packets_sent": 8,
               "bytes_sent": 32770,
               "days": [{"packets": 5, "bytes": 100, "tossed": 3, "bytes_sent": 10},
                        {"packets": 3, "bytes": 200, "tossed": 2, "bytes_sent": 20}]}],
    "unknown_conferences": [{"messages": 3}]
  })");
  doc["conferences"][0]["tag"] = text;
  doc["nodes"][0]["address"] = text;
  doc["unknown_conferences"][0]["tag"] = text;
  doc["board"]["log"] = text;
  doc["warnings"] = json::array({text});
  return doc;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(HtmlReport, EscapesEveryTextFromTheLog) {
  const std::string page = RenderHtmlReport(Document("<script>alert('x')</script>&\"A\""));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("alert('x')"), std::string::npos);
  // The tag, the address, the bad echo, the log name, the warning, and the titles of the
  // conference's share bar and the node's chart.
  EXPECT_EQ(Occurrences(page, "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;A&quot;"),
            7u);
  EXPECT_EQ(EscapeHtml("a<b>&'\""), "a&lt;b&gt;&amp;&#39;&quot;");
}

TEST(HtmlReport, DrawsABarForEveryDayAndSeries) {
  const std::string page = RenderHtmlReport(Document("ECHO"));
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
  // Messages (tossed and extracted stacked), packets, bytes (received and sent): 5 bars a day;
  // the node's packets per day; the conference's share.
  EXPECT_EQ(Occurrences(page, "<rect class=\"bar "), 2u * 5 + 2 + 1);
  EXPECT_NE(page.find("<title>1994-03-11: 11 messages tossed</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>1994-03-12: 1 messages extracted</title>"), std::string::npos);
  EXPECT_NE(page.find("<title>1994-03-11: 100 bytes received</title>"), std::string::npos);
  EXPECT_NE(page.find("<dd>5,000,000,000</dd>"), std::string::npos);
  EXPECT_NE(page.find("<dd>184.40</dd>"), std::string::npos);
  EXPECT_NE(page.find("prefers-color-scheme:dark"), std::string::npos);
  // Nothing is fetched from elsewhere.
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("href="), std::string::npos);
  EXPECT_EQ(page.find("url("), std::string::npos);
}

TEST(HtmlReport, EmptyLogSaysSoInsteadOfCharts) {
  json doc = Document("ECHO");
  doc["days"] = json::array();
  doc["period"]["first_session"] = nullptr;
  doc["period"]["last_session"] = nullptr;
  doc["conferences"] = json::array();
  doc["nodes"] = json::array();
  const std::string page = RenderHtmlReport(doc);
  EXPECT_NE(page.find("No session in the log."), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace tallix
