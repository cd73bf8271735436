// What the commands of the account tree share: the requirement checks, the way a node is made and wired
// to its check, and the entity colouring of message values.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/cli/nodes.hpp"
#include "cmd/dependency/dependency.hpp"
#include "cmdtree/command.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"

namespace cmd::account {

using DepPtr = std::shared_ptr<dependency::Dependency>;
using CommandPtr = std::shared_ptr<cmdtree::Command>;
using RequirementCheck = errs::Result<> (*)(const core_config::Repository& config);

/// {IsLoggedIn} on the public cloud, else {PublicCFTargeted, CFLoggedIn}.
errs::Result<> checkCertCommandsRequirement(const core_config::Repository& config);
errs::Result<> checkOrgSpaceCommandsRequirement(const core_config::Repository& config);
/// {IsLoggedIn, HasIAMToken}.
errs::Result<> checkAccountRequirement(const core_config::Repository& config);
errs::Result<> checkUserCommandsRequirement(const core_config::Repository& config);
/// {HasAccount}, then {HasIAMToken}: single requirement sets run inside commands.
errs::Result<> checkHasAccount(const core_config::Repository& config);
errs::Result<> checkHasIAMToken(const core_config::Repository& config);

/// A node with its name, short text, usage line and argument check, whose pre-run step is `check` on the
/// dependency's configuration.
CommandPtr newCommand(const DepPtr& dep, std::string use, std::string shortText, std::string longText,
                      cmdtree::Command::RunFunc args, RequirementCheck check);

/// The run step bound to a record, and the entity colouring (the tree's one definition of each).
using cli::entity;
using cli::newRecord;
using cli::setRun;

}  // namespace cmd::account
