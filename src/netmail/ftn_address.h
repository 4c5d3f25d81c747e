#pragma once
// A node address as the stored-message format needs it: zone:net/node.point, the zone and the
// point optional.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallix {

struct FtnAddress {
  std::optional<uint16_t> zone;  // none for "net/node" or ":net/node"
  uint16_t net = 0;
  uint16_t node = 0;
  std::optional<uint16_t> point;
};

// The address when it is well formed: net and node decimal numbers from 0 to 65535, leading
// zeros allowed (1:000100/3), a zone part that is empty or such a number, an optional point
// after the node that is such a number.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// "zone:net/node" without the point; "net/node" when the zone is not known.
std::string ZoneNetNode(std::optional<uint16_t> zone, const FtnAddress& address);

}  // namespace tallix
