// What every access-policy family shares: reading a policy file, the checks common to every policy
// body, and printing policies with their roles and resources.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/resource_groups.hpp"
#include "common/errs/errs.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

/// The policy in the JSON file at `path` as typed ("~" expanded; a leading "@" is part of the name).
/// Read errors name the path; content that is not a policy is "Policy file is not valid".
errs::Result<iampapv1::Policy> ReadV1PolicyFile(const std::string& path);

/// At least one role, at least one resource, and the resource group the first resource names exists.
errs::Result<> ValidateV1PolicyCommonBody(const iampapv1::Policy& policy, api::ResourceGroupRepository& repo);

/// "No policy found" for an empty list, else each policy in turn; the first error stops the list.
errs::Result<> PrintV1Policies(const std::vector<iampapv1::Policy>& policies, terminal::UI& ui,
                               api::ResourceGroupRepository& repo);

/// ID, version (when known), roles and resources as a two-column table, then an empty line. Nothing
/// is printed when a resource group cannot be fetched.
errs::Result<> PrintV1Policy(const iampapv1::Policy& policy, terminal::UI& ui, api::ResourceGroupRepository& repo);

/// The display names joined by ", "; "No role found" for none.
std::string GenerateRolesString(const std::vector<iampapv1::Role>& roles);

/// Each resource as a table of its kind (resource-group member, resource group, account level,
/// normal), each followed by a line end; "No resource found" for none.
errs::Result<> printResourcesOfV1Policy(std::ostream& out, const std::vector<iampapv1::Resource>& resources,
                                        api::ResourceGroupRepository& repo);

}  // namespace commands::iam
