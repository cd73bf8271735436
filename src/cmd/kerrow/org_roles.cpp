// `kerrow org-role-set` and `kerrow org-role-unset`: a user's organisation role by e-mail.
#include "api/cfadmin/cfadmin.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

// The role's flag set to `value`; false when the role has none.
bool setRoleFlag(cfadmin::OrgUserRolesFields& roles, const models::OrgRole& role, bool value) {
  if (role == "OrgManager") {
    roles.Manager = value;
  } else if (role == "BillingManager") {
    roles.BillingManager = value;
  } else if (role == "OrgAuditor") {
    roles.Auditor = value;
  } else {
    return false;
  }
  return true;
}

struct OrgRoleChange {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  kerrow::EnvOption EnvOption;
  std::string envID;
  bool set = true;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCOrgRepository = env->cc->Orgs();
    return Run(args.at(0), args.at(1), args.at(2));
  }

  errs::Result<> Run(const std::string& email, const std::string& orgName, const std::string& roleText) {
    auto role = models::ParseOrgRole(roleText);
    if (set && (!role || *role == "OrgUser")) {
      return errs::Fail(T("Unrecognized role, only 'OrgManager, BillingManager, OrgAuditor' is supported."));
    }
    if (!role) return errs::Fail(role.error());
    auto org = CCOrgRepository->FindByName(orgName);
    if (!org) return errs::Fail(org.error());
    const text::Map values{{"Role", entity(*role)},
                           {"TargetUser", entity(email)},
                           {"TargetOrg", entity(org->Name)},
                           {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}};
    auto& ui = dep->UI();
    cfadmin::OrgUserWithEmail user;
    user.UserEmail = email;
    if (set) {
      ui.Say(T("Assigning role {{.Role}} to user {{.TargetUser}} in org {{.TargetOrg}} as {{.CurrentUser}}...", values));
      user.Roles.User = true;
      setRoleFlag(user.Roles, *role, true);
    } else {
      ui.Say(T("Removing role {{.Role}} from user {{.TargetUser}} in org {{.TargetOrg}} as {{.CurrentUser}}...", values));
      if (!setRoleFlag(user.Roles, *role, false)) return errs::Fail(T("Unrecognized role: ") + *role);
    }
    cfadmin::UpdateOrgRolesByEmailParams params;
    params.UsersToUpdate = std::vector{user};
    auto updated = dep->RepositoryLocator()->KerrowOrgRepository()->UpdateOrgRolesByUserEmail(envID,
                                                                                             org->Guid, params);
    if (!updated) return updated;
    ui.Ok();
    return {};
  }
};

CommandPtr newOrgRoleCommand(const DepPtr& dep, bool set) {
  auto record = newRecord<OrgRoleChange>(dep);
  record->set = set;
  auto command =
      set ? newChild("org-role-set", T("Assign an org role to a user"),
                     T("${COMMAND_NAME} kerrow org-role-set USER_EMAIL ORG ROLE [--env ENV]\n\nROLES:\n   OrgManager - Invite and manage users, select and change plans, and set spending limits\n   BillingManager - Create and manage the billing account and payment info\n   OrgAuditor - Read-only access to org info and reports"),
                     cli::ExactArgs(3))
          : newChild("org-role-unset", T("Remove an org role from a user"),
                     T("${COMMAND_NAME} kerrow org-role-unset USER_EMAIL ORG ROLE [--env ENV]\n\nROLES:\n   OrgManager - Invite and manage users, select and change plans, and set spending limits\n   BillingManager - Create and manage the billing account and payment info\n   OrgAuditor - Read-only access to org info and reports"),
                     cli::ExactArgs(3));
  record->EnvOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace

CommandPtr NewOrgRoleSetCommand(const DepPtr& dep) { return newOrgRoleCommand(dep, true); }
CommandPtr NewOrgRoleUnsetCommand(const DepPtr& dep) { return newOrgRoleCommand(dep, false); }

}  // namespace cmd::kerrow
