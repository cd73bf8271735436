// The security-group rule rows the space commands of the account and kerrow trees print.
#include "commands/util/security_group_rows.hpp"

#include <algorithm>
#include <tuple>

namespace commands::util {

std::vector<std::vector<std::string>> SecurityGroupRuleRows(const std::vector<models::SecurityGroup>& running,
                                                            const std::vector<models::SecurityGroup>& staging) {
  std::vector<models::SecurityGroupRule> rules;
  for (const auto* groups : {&running, &staging}) {
    for (const auto& group : *groups) {
      rules.insert(rules.end(), group.SecurityGroupRules.begin(), group.SecurityGroupRules.end());
    }
  }
  std::stable_sort(rules.begin(), rules.end(), [](const models::SecurityGroupRule& a, const models::SecurityGroupRule& b) {
    return std::tie(a.Name, a.Destination, a.Lifecycle) < std::tie(b.Name, b.Destination, b.Lifecycle);
  });
  std::vector<std::vector<std::string>> rows;
  std::string previous;
  int counter = -1;
  for (const auto& rule : rules) {
    std::string label;
    if (rule.Name != previous) {
      ++counter;
      label = "#" + std::to_string(counter);
      previous = rule.Name;
    }
    rows.push_back({label, rule.Name, rule.Destination, rule.Ports, rule.Protocol, rule.Lifecycle, rule.Description});
  }
  return rows;
}

}  // namespace commands::util
