// The `app` tree: hidden copies of the domain certificate commands under their earlier paths.
#pragma once

#include "cmd/account/common.hpp"

namespace cmd::app {

account::CommandPtr NewAppCommand(const account::DepPtr& dep);

}  // namespace cmd::app
