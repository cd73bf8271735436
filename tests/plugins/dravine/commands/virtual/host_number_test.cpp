// The base-prefixed number that `dv vs host-create -v` reads.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "plugins/dravine/commands/virtual/host_commands.hpp"

namespace {

TEST(HostNumberOptionTest, BaseFollowsThePrefixAndFailuresAreZero) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"16", 16},
      {"0x10", 16},
      {"0X1f", 31},
      {"010", 8},
      {"0", 0},
      {"-0x10", -16},
      {"+7", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", 0},
      {"0x8000000000000000", 0},
      {"08", 0},
      {"0x", 0},
      {"12a", 0},
      {"abc", 0},
      {"", 0},
      {" 5", 0},
      {"-", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(dravine::vs::HostNumberOption(c.text), c.value) << c.text;
}

}  // namespace
