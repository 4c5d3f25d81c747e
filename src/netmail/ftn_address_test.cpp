/*
 * Checks the address parser at the edges of its number rule: zero padding is accepted and dropped,
 * while a value above 65535, a stray character or an empty net or node refuses the address.
 * Accepted addresses are also formatted back to text.
 */
#include "netmail/ftn_address.h"

#include <gtest/gtest.h>

#include <optional>

namespace tallix {
namespace {

TEST(ParseFtnAddress, NumbersMayCarryLeadingZeros) {
  struct Case {
    const char* text;
    std::optional<uint16_t> zone;
    uint16_t net;
    uint16_t node;
    std::optional<uint16_t> point;
  };
  const Case cases[] = {
      {"1:000100/3", 1, 100, 3, std::nullopt},
      {"0001:0003645/000000010", 1, 3645, 10, std::nullopt},
      {"1:3645/22.0000000003", 1, 3645, 22, 3},
      {"1:0000065535/00000", 1, 65535, 0, std::nullopt},
      {"00000000/0", std::nullopt, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<FtnAddress> address = ParseFtnAddress(c.text);
    // An empty result ends the test here, since the lines below dereference it.
    ASSERT_TRUE(address);
    EXPECT_EQ(address->zone, c.zone);
    EXPECT_EQ(address->net, c.net);
    EXPECT_EQ(address->node, c.node);
    EXPECT_EQ(address->point, c.point);
    // The routing lines name the address by its values.
    EXPECT_EQ(ZoneNetNode(address->zone, *address),
              (c.zone ? std::to_string(*c.zone) + ":" : std::string()) + std::to_string(c.net) +
                  "/" + std::to_string(c.node));
  }
}

// 0000070000 shrinks to 70000, five digits, and fails the range check; 0100000 shrinks to 100000
// and already fails on its six digits.
TEST(ParseFtnAddress, ValuesPastSixteenBitsStayRefusedHoweverWritten) {
  for (const char* text : {"1:065536/3", "1:0000070000/3", "1:3645/0100000", "1:3645/1.000065536",
                           "065536:1/1", "1:0x10/3", "1:00 1/3", "1:/3", "1:3645/"}) {
    EXPECT_FALSE(ParseFtnAddress(text)) << text;
  }
}

}  // namespace
}  // namespace tallix
