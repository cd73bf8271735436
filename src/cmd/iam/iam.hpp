// The `iam` tree: hidden copies of the account tree's account, organisation, space and user commands
// under their earlier paths.
#pragma once

#include <string_view>

#include "cmd/account/common.hpp"

namespace cmd::iam {

/// The names of the node's children, in order, none with aliases: a listing and look-ups of other words
/// need not make the node.
inline constexpr std::string_view kChildNames[] = {
    "accounts", "org", "org-account", "org-create", "org-rename", "org-replicate", "org-role-set",
    "org-role-unset", "org-roles", "org-user-add", "org-user-remove", "orgs", "space", "space-create",
    "space-delete", "space-rename", "space-role-set", "space-role-unset", "space-roles", "space-users",
    "spaces", "user-remove", "user-invite", "user-reinvite", "users"};

account::CommandPtr NewIAMCommand(const account::DepPtr& dep);

}  // namespace cmd::iam
