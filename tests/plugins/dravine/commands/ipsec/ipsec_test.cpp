// The pure helpers of the `dv ipsec` commands: the include codes of detail and the network text of a new
// remote subnet.
#include "plugins/dravine/commands/ipsec/ipsec.hpp"

#include <gtest/gtest.h>

namespace dravine::ipsec {
namespace {

// Codes are matched exactly, so a comma-joined pair, capitals or a leading blank select nothing
// and raise no error. Repeated codes count once, and the result follows the fixed order whatever
// order was typed.
TEST(IpsecDetailTest, IncludeCodesKeepTheirFixedOrderOnceEach) {
  struct Case {
    std::vector<std::string> codes, sections;
  } cases[] = {
      {{}, {}},
      {{"ss", "at", "xx", "ss"}, {"at", "ss"}},
      {{"sr", "rs", "is", "at", "ss"}, {"at", "is", "rs", "sr", "ss"}},
      {{"at,is", "AT", " at"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(IncludedSections(c.codes), c.sections);
  // The properties of the chosen sections are appended to a fixed beginning, which is all that is
  // checked when no section is chosen.
  EXPECT_TRUE(DetailMask({"at", "ss"})
                  .ends_with(",presharedKey,addressTranslations[internalIpAddressRecord[ipAddress],"
                             "customerIpAddressRecord[ipAddress]],serviceSubnets"));
  EXPECT_TRUE(DetailMask({}).starts_with("id,accountId,advancedConfigurationFlag,"));
}

// The part between the first and second slash is the prefix, and anything after a second slash is
// ignored. A plus sign is accepted, but a blank, a trailing letter or an overflowing number
// refuses the whole text.
TEST(IpsecSubnetTest, NetworkTextIsAnAddressAndAWholePrefix) {
  struct Case {
    std::string text;
    std::optional<std::string> address;
    std::int64_t prefix;
  } cases[] = {
      {"10.0.0.0/24", "10.0.0.0", 24},     {"10.0.0.0/24/extra", "10.0.0.0", 24},
      {"2001:db8::/48", "2001:db8::", 48}, {"/8", std::nullopt, 0},
      {"10.0.0.0/+16", "10.0.0.0", 16},    {"10.0.0.0", std::nullopt, 0},
      {"10.0.0.0/", std::nullopt, 0},      {"10.0.0.0/2x", std::nullopt, 0},
      {"10.0.0.0/ 24", std::nullopt, 0},   {"10.0.0.0/99999999999999999999", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto network = ParseNetwork(c.text);
    ASSERT_EQ(network.has_value(), c.address.has_value()) << c.text;
    // A refused text has no network to look into, so the field checks are skipped.
    if (!network) continue;
    EXPECT_EQ(network->Address, *c.address) << c.text;
    EXPECT_EQ(network->Prefix, c.prefix) << c.text;
  }
}

}  // namespace
}  // namespace dravine::ipsec
