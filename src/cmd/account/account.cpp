// The `account` node and the order of its children.
#include "cmd/account/account.hpp"

#include "i18n/i18n.hpp"

namespace cmd::account {

CommandPtr NewAccountCommand(const DepPtr& dep) {
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = "account";
  command->Short = i18n::T("Manage accounts, users, orgs and spaces");
  for (auto make : {NewCertCommand, NewCertAddCommand, NewCertRemoveCommand, NewListCommand, NewOrgCommand,
                    NewOrgAccountCommand, NewOrgCreateCommand, NewOrgRenameCommand, NewOrgReplicateCommand,
                    NewOrgRoleSetCommand, NewOrgRoleUnsetCommand, NewOrgRolesCommand, NewOrgUserAddCommand,
                    NewOrgUserRemoveCommand, NewOrgUsersCommand, NewOrgsCommand, NewSpaceCommand,
                    NewSpaceCreateCommand, NewSpaceDeleteCommand, NewSpaceRenameCommand, NewSpaceRoleSetCommand,
                    NewSpaceRoleUnsetCommand, NewSpaceRolesCommand, NewSpaceUsersCommand, NewSpacesCommand,
                    NewUserInviteCommand, NewUserReinviteCommand, NewUserRemoveCommand, NewUsersCommand}) {
    command->AddCommand(make(dep));
  }
  command->AddCommand(NewShowCommand(dep, ReadServiceEndpointStatus));
  command->AddCommand(NewUpdateCommand(dep));
  return command;
}

}  // namespace cmd::account
