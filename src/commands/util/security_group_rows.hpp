// The security-group rule rows the space commands of the account and kerrow trees print.
#pragma once

#include <string>
#include <vector>

#include "models/cf.hpp"

namespace commands::util {

/// The rules of the running groups, then of the staging groups, sorted by group name, destination and
/// lifecycle (bytes; rules equal in all three keep that order); each row is the label ("#n" where a new
/// group name begins, counted from 0, else empty), then name, destination, ports, protocol, lifecycle and
/// description.
std::vector<std::vector<std::string>> SecurityGroupRuleRows(const std::vector<models::SecurityGroup>& running,
                                                            const std::vector<models::SecurityGroup>& staging);

}  // namespace commands::util
