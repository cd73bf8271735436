// The `iam` node and its hidden copies, each over a fresh source node of its own.
#include "cmd/iam/iam.hpp"

#include "cmd/account/account.hpp"
#include "cmd/account/copies.hpp"
#include "i18n/i18n.hpp"

namespace cmd::iam {

using account::copy;

account::CommandPtr NewIAMCommand(const account::DepPtr& dep) {
  namespace a = account;
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = "iam";
  command->Short = i18n::T("Manage identities and access to resources");
  const struct {
    const char* use;
    a::CommandPtr (*make)(const a::DepPtr&);
  } rows[] = {{"accounts", a::NewListCommand},
              {"", a::NewOrgCommand},
              {"", a::NewOrgAccountCommand},
              {"", a::NewOrgCreateCommand},
              {"", a::NewOrgRenameCommand},
              {"", a::NewOrgReplicateCommand},
              {"", a::NewOrgRoleSetCommand},
              {"", a::NewOrgRoleUnsetCommand},
              {"", a::NewOrgRolesCommand},
              {"", a::NewOrgUserAddCommand},
              {"", a::NewOrgUserRemoveCommand},
              {"", a::NewOrgsCommand},
              {"", a::NewSpaceCommand},
              {"", a::NewSpaceCreateCommand},
              {"", a::NewSpaceDeleteCommand},
              {"", a::NewSpaceRenameCommand},
              {"", a::NewSpaceRoleSetCommand},
              {"", a::NewSpaceRoleUnsetCommand},
              {"", a::NewSpaceRolesCommand},
              {"", a::NewSpaceUsersCommand},
              {"", a::NewSpacesCommand},
              {"", a::NewUserRemoveCommand},
              {"", a::NewUserInviteCommand},
              {"", a::NewUserReinviteCommand},
              {"", a::NewUsersCommand}};
  for (const auto& row : rows) {
    command->AddCommand(copy(row.use, row.make(dep)));
  }
  return command;
}

}  // namespace cmd::iam
