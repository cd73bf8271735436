// The pre-run step every command of the command tree passes through (the root itself is cmd/root).
#pragma once

#include "cmd/dependency/dependency.hpp"
#include "cmdtree/command.hpp"

namespace cmd::cli {

/// The root's pre-run step: the --guid/--output check, silence for JSON output, then the repair of an
/// incomplete API configuration.
errs::Result<> rootPreRun(dependency::Dependency& dep, cmdtree::Command& command);

}  // namespace cmd::cli
