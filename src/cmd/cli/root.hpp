// The root of the command tree: its settings, its children and the pre-run step every tree command
// passes through.
#pragma once

#include <memory>

#include "cmd/dependency/dependency.hpp"
#include "cmdtree/command.hpp"

namespace cmd::cli {

/// The root named with the client's name as typed. Errors and usage are not printed (the core prints
/// failures); an option that cannot be parsed becomes an InvalidUsageError. Listings keep the order in
/// which commands were added.
std::shared_ptr<cmdtree::Command> GetRootCmd(std::shared_ptr<dependency::Dependency> dep);

/// The root's pre-run step: the --guid/--output check, silence for JSON output, then the repair of an
/// incomplete API configuration.
errs::Result<> rootPreRun(dependency::Dependency& dep, cmdtree::Command& command);

}  // namespace cmd::cli
