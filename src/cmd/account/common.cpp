// The requirement checks and node making of the account tree.
#include "cmd/account/common.hpp"

#include "commands/requirements.hpp"
#include "terminal/color.hpp"

namespace cmd::account {
namespace {

errs::Result<> cfCommandsRequirement(const core_config::Repository& config) {
  if (config.CloudType() == "public") return commands::Requirements{.IsLoggedIn = true}.Check(config);
  return commands::Requirements{.PublicCFTargeted = true, .CFLoggedIn = true}.Check(config);
}

}  // namespace

errs::Result<> checkCertCommandsRequirement(const core_config::Repository& config) {
  return cfCommandsRequirement(config);
}

errs::Result<> checkOrgSpaceCommandsRequirement(const core_config::Repository& config) {
  return cfCommandsRequirement(config);
}

errs::Result<> checkAccountRequirement(const core_config::Repository& config) {
  return commands::Requirements{.IsLoggedIn = true, .HasIAMToken = true}.Check(config);
}

errs::Result<> checkUserCommandsRequirement(const core_config::Repository& config) {
  return commands::Requirements{.IsLoggedIn = true, .HasIAMToken = true}.Check(config);
}

errs::Result<> checkHasAccount(const core_config::Repository& config) {
  return commands::Requirements{.HasAccount = true}.Check(config);
}

errs::Result<> checkHasIAMToken(const core_config::Repository& config) {
  return commands::Requirements{.HasIAMToken = true}.Check(config);
}

CommandPtr newCommand(const DepPtr& dep, std::string use, std::string shortText, std::string longText,
                      cmdtree::Command::RunFunc args, RequirementCheck check) {
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = std::move(use);
  command->Short = std::move(shortText);
  command->Long = std::move(longText);
  command->Args = std::move(args);
  command->PreRunE = [dep, check](cmdtree::Command&, const std::vector<std::string>&) {
    return check(*dep->CoreConfig());
  };
  return command;
}

}  // namespace cmd::account
