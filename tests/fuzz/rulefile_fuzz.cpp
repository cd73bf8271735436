// Fuzz harness: bytes as a firewall rules file through both readers, which agree. What reads writes out as a
// file that reads back as the same rules, so writing that again gives the same text, and that file holds one
// separator line more than it has rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plugins/dravine/commands/firewall/rulefile.hpp"

namespace {

std::size_t separators(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find(dravine::firewall::kRuleSeparator); at != std::string_view::npos;
       at = text.find(dravine::firewall::kRuleSeparator, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto component = dravine::firewall::ParseComponentRulefile(bytes);
  auto vlan = dravine::firewall::ParseVlanRulefile(bytes);
  if (component.has_value() != vlan.has_value()) std::abort();
  if (!vlan) {
    if (component.error().Text() != vlan.error().Text()) std::abort();
    return 0;
  }
  if (dravine::firewall::FormatComponentRulefile(*component) != dravine::firewall::FormatVlanRulefile(*vlan)) {
    std::abort();
  }
  const std::string written = dravine::firewall::FormatVlanRulefile(*vlan);
  const std::size_t blocks = vlan->empty() ? 1 : vlan->size();
  if (separators(written) != blocks + 1) std::abort();
  auto again = dravine::firewall::ParseVlanRulefile(written);
  if (!again || again->size() != blocks) std::abort();
  for (std::size_t i = 0; i < vlan->size(); ++i) {
    const auto& before = (*vlan)[i];
    const auto& after = (*again)[i];
    if (after.orderValue != before.orderValue) std::abort();
    using Rule = datatypes::Network_Vlan_Firewall_Rule;
    for (auto field : {&Rule::action, &Rule::protocol, &Rule::sourceIpAddress, &Rule::sourceIpSubnetMask,
                       &Rule::destinationIpAddress, &Rule::destinationIpSubnetMask}) {
      if ((before.*field).has_value() && before.*field != after.*field) std::abort();
    }
    for (auto field : {&Rule::destinationPortRangeStart, &Rule::destinationPortRangeEnd, &Rule::version}) {
      if ((before.*field).has_value() && before.*field != after.*field) std::abort();
    }
  }
  if (dravine::firewall::FormatVlanRulefile(*again) != written) std::abort();
  return 0;
}
