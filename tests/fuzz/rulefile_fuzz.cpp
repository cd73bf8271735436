// Fuzz harness: bytes as a firewall rules file through both readers; what reads is written out and
// read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plugins/dravine/commands/firewall/rulefile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto component = dravine::firewall::ParseComponentRulefile(bytes);
  auto vlan = dravine::firewall::ParseVlanRulefile(bytes);
  if (component.has_value() != vlan.has_value()) std::abort();
  if (vlan) {
    // What was read writes out as a file that reads again: every integer is written in decimal.
    if (!dravine::firewall::ParseVlanRulefile(dravine::firewall::FormatVlanRulefile(*vlan))) std::abort();
  }
  return 0;
}
