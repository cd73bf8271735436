// The `account` command tree: accounts, account users, Cloud Foundry organisations, spaces, their roles
// and domain certificates. Every constructor only stores what it is given and registers its options;
// repositories and clients are made when the command runs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cmd/account/common.hpp"

namespace plugin {
class PluginContext;
}

namespace cmd::account {

/// The "account" node with its children in their order.
CommandPtr NewAccountCommand(const DepPtr& dep);

/// What the classic infrastructure says of the linked account's private service endpoints: the status
/// text and whether the hint to initialise the infrastructure plug-in follows the table.
struct ServiceEndpointStatus {
  std::string Status;
  bool Hint = false;
};
/// Asks the infrastructure through the `dravine` plug-in's context (session and network service).
using ServiceEndpointStatusReader = std::function<ServiceEndpointStatus(plugin::PluginContext& context)>;
/// The reader of `show`: a session from the plug-in's sign-in settings and the network service's answer.
/// No session or a stale token: "-" with the hint; an account not ready: "false"; any other failure:
/// "Can not get service endpoint status: " and the error's text.
ServiceEndpointStatus ReadServiceEndpointStatus(plugin::PluginContext& context);

CommandPtr NewCertCommand(const DepPtr& dep);
CommandPtr NewCertAddCommand(const DepPtr& dep);
CommandPtr NewCertRemoveCommand(const DepPtr& dep);
CommandPtr NewListCommand(const DepPtr& dep);
CommandPtr NewOrgCommand(const DepPtr& dep);
CommandPtr NewOrgAccountCommand(const DepPtr& dep);
CommandPtr NewOrgCreateCommand(const DepPtr& dep);
CommandPtr NewOrgRenameCommand(const DepPtr& dep);
CommandPtr NewOrgReplicateCommand(const DepPtr& dep);
CommandPtr NewOrgRoleSetCommand(const DepPtr& dep);
CommandPtr NewOrgRoleUnsetCommand(const DepPtr& dep);
CommandPtr NewOrgRolesCommand(const DepPtr& dep);
CommandPtr NewOrgUserAddCommand(const DepPtr& dep);
CommandPtr NewOrgUserRemoveCommand(const DepPtr& dep);
CommandPtr NewOrgUsersCommand(const DepPtr& dep);
CommandPtr NewOrgsCommand(const DepPtr& dep);
CommandPtr NewSpaceCommand(const DepPtr& dep);
CommandPtr NewSpaceCreateCommand(const DepPtr& dep);
CommandPtr NewSpaceDeleteCommand(const DepPtr& dep);
CommandPtr NewSpaceRenameCommand(const DepPtr& dep);
CommandPtr NewSpaceRoleSetCommand(const DepPtr& dep);
CommandPtr NewSpaceRoleUnsetCommand(const DepPtr& dep);
CommandPtr NewSpaceRolesCommand(const DepPtr& dep);
CommandPtr NewSpaceUsersCommand(const DepPtr& dep);
CommandPtr NewSpacesCommand(const DepPtr& dep);
CommandPtr NewUserInviteCommand(const DepPtr& dep);
CommandPtr NewUserReinviteCommand(const DepPtr& dep);
CommandPtr NewUserRemoveCommand(const DepPtr& dep);
CommandPtr NewUsersCommand(const DepPtr& dep);
/// Without a reader the endpoint status cannot be asked: "-" with the hint, as when no session can be
/// made from the plug-in's settings.
CommandPtr NewShowCommand(const DepPtr& dep, ServiceEndpointStatusReader statusReader = nullptr);
CommandPtr NewUpdateCommand(const DepPtr& dep);

}  // namespace cmd::account
