// The "cf" namespace, which hands a command line to the Cloud Foundry tool, and its "cf help" command.
#pragma once

#include <memory>

#include "cf_executor/cf_executor.hpp"
#include "command_registry/command.hpp"
#include "command_registry/namespace.hpp"
#include "configuration/core_config/cf_config.hpp"

namespace commands::cf {

/// The top-level namespace "cf". Its DefaultRun passes the words after "cf" to the tool unchanged,
/// except that a first word "api", "login", "logout" or "target" is refused, and that any first
/// word but "help", "version" or an option needs a Cloud Foundry API endpoint in `cfConfig`.
command_registry::Namespace Namespace(std::shared_ptr<core_config::CFConfig> cfConfig);

/// "cf help" (alias "h"): runs the tool's "help" with the words typed after it.
std::shared_ptr<command_registry::Command> NewHelp(std::shared_ptr<cf_executor::Interface> executor);

}  // namespace commands::cf
