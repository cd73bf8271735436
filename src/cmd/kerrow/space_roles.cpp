// `kerrow space-role-set` and `kerrow space-role-unset`: one user's space role by e-mail.
#include "api/cfadmin/cfadmin.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

struct SpaceRoleChange {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository;
  kerrow::EnvOption EnvOption;
  std::string envID;
  bool value = true;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCSpaceRepository = env->cc->Spaces();
    CCOrgRepository = env->cc->Orgs();
    return Run(args.at(0), args.at(1), args.at(2), args.at(3));
  }

  errs::Result<> Run(const std::string& email, const std::string& orgName, const std::string& spaceName,
                     const std::string& roleText) {
    auto role = models::ParseSpaceRole(roleText);
    if (!role) return errs::Fail(role.error());
    auto org = CCOrgRepository->FindByName(orgName);
    if (!org) return errs::Fail(errs::Wrap(T("Could not get org: "), org.error()));
    auto space = CCSpaceRepository->FindByNameInOrg(org->Guid, spaceName);
    if (!space) return errs::Fail(errs::Wrap(T("Could not get space: "), space.error()));
    auto user =
        dep->RepositoryLocator()->KerrowUserRepository()->GetUser(envID, cfadmin::UserQueryParams{email, "", ""});
    if (!user) return errs::Fail(errs::Wrap(T("Could not get the user: "), user.error()));
    const text::Map values{{"Role", entity(*role)},
                           {"TargetUser", entity(email)},
                           {"TargetOrg", entity(orgName)},
                           {"TargetSpace", entity(spaceName)},
                           {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}};
    auto& ui = dep->UI();
    if (value) {
      ui.Say(T("Assigning role {{.Role}} to user {{.TargetUser}} in org {{.TargetOrg}} / space {{.TargetSpace}} as "
               "{{.CurrentUser}}...",
               values));
    } else {
      ui.Say(T("Removing role {{.Role}} from user {{.TargetUser}} in org {{.TargetOrg}} / space {{.TargetSpace}} as "
               "{{.CurrentUser}}...",
               values));
    }
    cfadmin::SpaceUser changed;
    changed.UserGUID = user->GUID;
    if (*role == "SpaceManager") {
      changed.Manager = value;
    } else if (*role == "SpaceDeveloper") {
      changed.Developer = value;
    } else {
      changed.Auditor = value;
    }
    cfadmin::UpdateSpaceRolesParams params;
    params.UsersToUpdate = std::vector{changed};
    auto updated = dep->RepositoryLocator()->KerrowSpaceRepository()->UpdateSpaceRoles(envID, space->GUID, params);
    if (!updated) return updated;
    ui.Ok();
    return {};
  }
};

CommandPtr newSpaceRoleCommand(const DepPtr& dep, bool value) {
  auto record = newRecord<SpaceRoleChange>(dep);
  record->value = value;
  auto command =
      value ? newChild("space-role-set", T("Assign a space role to a user"),
                       T("${COMMAND_NAME} kerrow space-role-set USER_EMAIL ORG SPACE ROLE [--env ENV]\n\nROLES:\n   "
                         "SpaceManager - Invite and manage users, and enable features for a given space\n   "
                         "SpaceDeveloper - Create and manage apps and services, and see logs and reports\n   "
                         "SpaceAuditor - View logs, reports, and settings on this space"),
                       cli::ExactArgs(4))
            : newChild("space-role-unset", T("Remove a space role from a user"),
                       T("${COMMAND_NAME} kerrow space-role-unset USER_EMAIL ORG SPACE ROLE [--env ENV]\n\nROLES:\n   "
                         "SpaceManager - Invite and manage users, and enable features for a given space\n   "
                         "SpaceDeveloper - Create and manage apps and services, and see logs and reports\n   "
                         "SpaceAuditor - View logs, reports, and settings on this space"),
                       cli::ExactArgs(4));
  record->EnvOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace

CommandPtr NewSpaceRoleSetCommand(const DepPtr& dep) { return newSpaceRoleCommand(dep, true); }
CommandPtr NewSpaceRoleUnSetCommand(const DepPtr& dep) { return newSpaceRoleCommand(dep, false); }

}  // namespace cmd::kerrow
