/*
 * Turns address text into numbers and numbers back into text. Parsing works from the left, zone up
 * to the first colon, net up to the slash, node up to the dot, and sends each piece through one
 * strict number check, so a single bad piece refuses the whole address. Formatting writes plain
 * decimals, which drops any padding: 1:000100/3 comes back as 1:100/3.
 */
#include "netmail/ftn_address.h"

#include "common/text.h"

namespace tallix {
namespace {

// A decimal number from 0 to 65535, digits only; leading zeros do not count towards its size.
std::optional<uint16_t> AddressNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const std::size_t first_digit = text.find_first_not_of('0');
  if (first_digit == std::string_view::npos) return 0;
  text.remove_prefix(first_digit);
  // At most five digits, 99999 at the largest, reach the conversion, so it cannot overflow 32
  // bits.
  if (text.size() > 5) return std::nullopt;
  const Parsed<int32_t> number = ParseLong(text);
  if (!number.ok || number.value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(number.value);
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress address;
  if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    const std::string_view zone = text.substr(0, colon);
    if (!zone.empty()) {
      address.zone = AddressNumber(zone);
      if (!address.zone) return std::nullopt;
    }
    text.remove_prefix(colon + 1);
  }
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<uint16_t> net = AddressNumber(text.substr(0, slash));
  text.remove_prefix(slash + 1);
  const std::size_t dot = text.find('.');
  // Without a dot, dot is npos and the whole rest is the node.
  const std::optional<uint16_t> node = AddressNumber(text.substr(0, dot));
  if (!net || !node) return std::nullopt;
  address.net = *net;
  address.node = *node;
  if (dot != std::string_view::npos) {
    address.point = AddressNumber(text.substr(dot + 1));
    if (!address.point) return std::nullopt;
  }
  return address;
}

std::string ZoneNetNode(std::optional<uint16_t> zone, const FtnAddress& address) {
  std::string text;
  if (zone) {
    text += LongToText(*zone);
    text += ':';
  }
  text += LongToText(address.net);
  text += '/';
  text += LongToText(address.node);
  return text;
}

}  // namespace tallix
