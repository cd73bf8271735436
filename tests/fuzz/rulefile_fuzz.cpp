// Fuzz harness: bytes as a firewall rules file through both readers, which agree, and read each block's lines
// as a plain second reading of the file does (a key's value, trimmed; absent keys absent). What reads writes out as a
// file that reads back as the same rules, so writing that again gives the same text, and that file holds one
// separator line more than it has rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/dravine/commands/firewall/rulefile.hpp"

namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The file as a plain second reading sees it: the blocks between separator lines that hold more than blanks,
// each the "key: value" lines it holds (key and value trimmed of blanks, the last line of a key winning).
std::vector<std::map<std::string, std::string, std::less<>>> plainBlocks(std::string_view text) {
  std::vector<std::map<std::string, std::string, std::less<>>> blocks;
  const std::string_view separator = dravine::firewall::kRuleSeparator;
  for (std::size_t begin = 0; begin <= text.size();) {
    const std::size_t end = std::min(text.find(separator, begin), text.size());
    const std::string_view block = text.substr(begin, end - begin);
    begin = end + separator.size();
    if (trimBlanks(block).empty()) continue;
    auto& fields = blocks.emplace_back();
    for (std::size_t at = 0; at <= block.size();) {
      const std::size_t lineEnd = std::min(block.find('\n', at), block.size());
      const std::string_view line = block.substr(at, lineEnd - at);
      at = lineEnd + 1;
      const std::size_t colon = line.find(':');
      if (colon != std::string_view::npos) fields[std::string(trimBlanks(line.substr(0, colon)))] = trimBlanks(line.substr(colon + 1));
    }
  }
  return blocks;
}

// A rule read holds what its block says: each text field its key's value, absent without its key; each number
// its key's value where that is plain decimal digits.
template <class Rule>
bool readsAsWritten(const Rule& rule, const std::map<std::string, std::string, std::less<>>& block) {
  using Text = std::optional<std::string> Rule::*;
  using Number = std::optional<std::int64_t> Rule::*;
  const std::pair<std::string_view, Text> texts[] = {
      {"action", &Rule::action},
      {"protocol", &Rule::protocol},
      {"source_ip_address", &Rule::sourceIpAddress},
      {"source_ip_subnet_mask", &Rule::sourceIpSubnetMask},
      {"destination_ip_address", &Rule::destinationIpAddress},
      {"destination_ip_subnet_mask", &Rule::destinationIpSubnetMask}};
  for (const auto& [key, field] : texts) {
    const auto it = block.find(key);
    if (rule.*field != (it == block.end() ? std::nullopt : std::optional<std::string>(it->second))) return false;
  }
  const std::pair<std::string_view, Number> numbers[] = {{"destination_port_range_start", &Rule::destinationPortRangeStart},
                                                         {"destination_port_range_end", &Rule::destinationPortRangeEnd},
                                                         {"version", &Rule::version}};
  for (const auto& [key, field] : numbers) {
    const auto it = block.find(key);
    if (it == block.end()) {
      if ((rule.*field).has_value()) return false;
      continue;
    }
    const std::string& value = it->second;
    if (!(rule.*field).has_value()) return false;
    if (!value.empty() && value.size() <= 18 && value.find_first_not_of("0123456789") == std::string::npos &&
        *(rule.*field) != std::stoll(value)) {
      return false;
    }
  }
  return true;
}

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
  const auto blocks_ = plainBlocks(bytes);
  if (vlan->size() != blocks_.size()) std::abort();
  for (std::size_t i = 0; i < vlan->size(); ++i) {
    if (!readsAsWritten((*vlan)[i], blocks_[i]) || !readsAsWritten((*component)[i], blocks_[i]) ||
        (*vlan)[i].orderValue != static_cast<std::int64_t>(i + 1)) {
      std::abort();
    }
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
