/*
 * Runs a table of texts through text::ParseCUint and compares both the error code and the number
 * in the result. Successes and failures share one loop, since a row with an empty errc expects
 * success and every failing row expects the value 0.
 */
#include "common/text/strconv.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

TEST(ParseCUintTest, ReadsCsPrefixesAndNothingElse) {
  constexpr auto kSyntax = std::errc::invalid_argument;
  constexpr auto kRange = std::errc::result_out_of_range;
  struct Case {
    std::string_view in;
    std::uint64_t value;
    std::errc ec;
  };
  // A leading 0 means octal, so 0177 is 64 + 56 + 7 = 127 and 08 is a syntax error. The last row
  // is both too large and malformed, and the syntax error wins.
  const Case cases[] = {
      {"0", 0, {}},
      {"00", 0, {}},
      {"127", 127, {}},
      {"0177", 127, {}},
      {"0x7f", 127, {}},
      {"0X7F", 127, {}},
      {"000000001", 1, {}},
      {"18446744073709551615", UINT64_MAX, {}},
      {"0xffffffffffffffff", UINT64_MAX, {}},
      {"01777777777777777777777", UINT64_MAX, {}},
      {"18446744073709551616", 0, kRange},
      {"0x10000000000000000", 0, kRange},
      {"", 0, kSyntax},
      {"0x", 0, kSyntax},
      {"0X", 0, kSyntax},
      {"08", 0, kSyntax},
      {"019", 0, kSyntax},
      {"0xg", 0, kSyntax},
      {"12a", 0, kSyntax},
      {"7f", 0, kSyntax},
      {"+1", 0, kSyntax},
      {"-1", 0, kSyntax},
      {" 1", 0, kSyntax},
      {"1 ", 0, kSyntax},
      {"0x-1", 0, kSyntax},
      {"0x 1", 0, kSyntax},
      {"99999999999999999999x", 0, kSyntax},
  };
  for (const Case& c : cases) {
    const text::ParsedUint parsed = text::ParseCUint(c.in);
    EXPECT_EQ(parsed.ec, c.ec) << '"' << c.in << '"';
    EXPECT_EQ(parsed.value, c.value) << '"' << c.in << '"';
  }
}

}  // namespace
