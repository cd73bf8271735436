// The hidden `security` tree: the domain certificate commands under their earliest names.
#pragma once

#include "cmd/account/common.hpp"

namespace cmd::security_deprecated {

account::CommandPtr NewSecurityCommand(const account::DepPtr& dep);

}  // namespace cmd::security_deprecated
