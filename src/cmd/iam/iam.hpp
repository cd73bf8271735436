// The `iam` tree: hidden copies of the account tree's account, organisation, space and user commands
// under their earlier paths.
#pragma once

#include "cmd/account/common.hpp"

namespace cmd::iam {

account::CommandPtr NewIAMCommand(const account::DepPtr& dep);

}  // namespace cmd::iam
