#pragma once
// For tests: what the scan told the received-mail reports, node by node, in a short form:
// "day DATE" for a day heading, the packet name for a packet line, "totals N" for a day's
// totals (N packets).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "scan/received_mail_view.h"

namespace tallix {

class ReceivedMailRecorder final : public ReceivedMailView {
 public:
  void WriteDayHeader(std::string_view date_text, const NodeRecord& node) override {
    told_[node.address.str()].push_back("day " + std::string(date_text));
  }
  void WriteDetailLine(std::string_view, std::string_view packet_name, int32_t, int64_t, int64_t,
                       std::string_view, const NodeRecord& node) override {
    told_[node.address.str()].emplace_back(TrimBlanks(packet_name));
  }
  void WriteDayTotals(const NodeRecord& node) override {
    told_[node.address.str()].push_back("totals " + LongToText(node.day_pkts));
  }
  void Flush() override { ++flushes_; }

  // What the node at `address` was told, in order.
  [[nodiscard]] std::vector<std::string> ToldFor(const std::string& address) const {
    const auto it = told_.find(address);
    return it == told_.end() ? std::vector<std::string>{} : it->second;
  }
  [[nodiscard]] int Flushes() const { return flushes_; }

 private:
  std::map<std::string, std::vector<std::string>> told_;
  int flushes_ = 0;
};

}  // namespace tallix
