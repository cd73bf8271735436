// `org-role-set`, `org-role-unset` and `org-roles`: organisation roles of a user through the proxy.
#include <algorithm>
#include <vector>

#include "api/accounts.hpp"
#include "api/repository_locator.hpp"
#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

std::string orgRoleUsage() {
  return T("${COMMAND_FULL_NAME} USER_NAME ORG ROLE [-r, --region REGION]\n\nROLES:\n   OrgManager - Invite and manage "
           "users, select and change plans, and set spending limits\n   BillingManager - Create and manage the billing "
           "account and payment info\n   OrgAuditor - Read-only access to org info and reports");
}

struct OrgRoleChange {
  DepPtr dep;
  bool Set = true;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Set ? RunSet(args.at(0), args.at(1), args.at(2)) : RunUnset(args.at(0), args.at(1), args.at(2));
  }

  errs::Result<> RunSet(const std::string& user, const std::string& orgName, const std::string& roleText) {
    auto role = models::ParseOrgRole(roleText);
    if (!role || *role == "OrgUser") {
      return errs::Fail(T("Unrecognized role, only 'OrgManager, BillingManager, OrgAuditor' is supported."));
    }
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    dep->UI().Say(T("Assigning role {{.Role}} to user {{.TargetUser}} in org {{.TargetOrg}} as {{.CurrentUser}}...",
                    text::Map{{"Role", entity(*role)}, {"TargetUser", entity(user)}, {"TargetOrg", entity(org->Name)},
                              {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}}));
    if (auto member = OrgRepository->SetRole(org->OrgID, user, "OrgUser"); !member) return member;
    if (auto set = OrgRepository->SetRole(org->OrgID, user, *role); !set) return set;
    dep->UI().Ok();
    return {};
  }

  errs::Result<> RunUnset(const std::string& user, const std::string& orgName, const std::string& roleText) {
    auto role = models::ParseOrgRole(roleText);
    if (!role) return errs::Fail(role.error());
    dep->UI().Say(T("Removing role {{.Role}} from user {{.TargetUser}} in org {{.TargetOrg}} as {{.CurrentUser}}...",
                    text::Map{{"Role", entity(roleText)}, {"TargetUser", entity(user)}, {"TargetOrg", entity(orgName)},
                              {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    if (auto unset = OrgRepository->UnsetRole(org->OrgID, user, *role); !unset) return unset;
    dep->UI().Ok();
    return {};
  }
};

struct orgRole {
  std::string OrgName;
  models::OrgRole Role;
};

struct OrgRoles {
  DepPtr dep;
  std::shared_ptr<zido::UserRepository> UserRepository;
  std::string CurrentUAAUserGUID;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  std::string UserID;

  errs::Result<> RunE(const std::vector<std::string>&) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    auto user = currentUAAUser(*dep, *clients->ZIDO);
    if (!user) return errs::Fail(user.error());
    if (user->UserGUID.empty()) return errs::Fail(T("Invalid UAA token. Could not get user's GUID."));
    CurrentUAAUserGUID = user->UserGUID;
    UserRepository = clients->ZIDO->Users();
    return Run();
  }

  errs::Result<> Run() {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    std::string userGUID = CurrentUAAUserGUID;
    if (!UserID.empty()) {
      if (auto checked = checkTokenAndAccount(*config); !checked) return checked;
      ui.Say(T("Retrieving all organization roles of {{.UserId}}...", text::Map{{"UserId", entity(UserID)}}));
      auto users = dep->RepositoryLocator()->AccountRepository()->GetAccountUsers(config->CurrentAccount().GUID);
      if (!users) return errs::Fail(users.error());
      auto hit = std::find_if(users->begin(), users->end(), [this](const models::AccountUser& u) { return u.UserId == UserID; });
      if (hit == users->end()) return errs::Fail(T("Unknown user ID {{.UserId}}", text::Map{{"UserId", entity(UserID)}}));
      userGUID = hit->UaaGuid;
    } else {
      ui.Say(T("Retrieving all organization roles of {{.UserId}}...", text::Map{{"UserId", entity(config->UserEmail())}}));
    }
    using Lister = errs::Result<std::vector<zido::OrganizationFields>> (zido::UserRepository::*)(const std::string&,
                                                                                                const std::string&);
    const std::pair<Lister, const char*> queries[] = {{&zido::UserRepository::ListUserAuditedOrgs, "OrgAuditor"},
                                                      {&zido::UserRepository::ListUserBillingManagedOrgs, "BillingManager"},
                                                      {&zido::UserRepository::ListUserManagedOrgs, "OrgManager"}};
    std::vector<orgRole> rows;
    for (const auto& [list, role] : queries) {
      auto orgs = ((*UserRepository).*list)(RegionOption.RegionName, userGUID);
      if (!orgs) return errs::Fail(orgs.error());
      for (const auto& o : *orgs) rows.push_back({o.Name, role});
    }
    std::sort(rows.begin(), rows.end(), [](const orgRole& a, const orgRole& b) { return a.OrgName < b.OrgName; });
    auto table = ui.Table({T("Organization"), T("Role")});
    for (const auto& r : rows) table->Add({r.OrgName, r.Role});
    ui.Ok();
    table->Print();
    return {};
  }

  static errs::Result<> checkTokenAndAccount(const core_config::Repository& config) {
    if (auto token = checkHasIAMToken(config); !token) return token;
    return checkHasAccount(config);
  }
};

CommandPtr orgRoleChangeCommand(const DepPtr& dep, bool set) {
  auto record = newRecord<OrgRoleChange>(dep);
  record->Set = set;
  auto command = newCommand(dep, set ? "org-role-set" : "org-role-unset",
                            set ? T("Assign an org role to a user (org manager required)")
                                : T("Remove an org role from a user (org manager or user him/herself only)"),
                            orgRoleUsage(), cli::ExactArgs(3), checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace

CommandPtr NewOrgRoleSetCommand(const DepPtr& dep) { return orgRoleChangeCommand(dep, true); }
CommandPtr NewOrgRoleUnsetCommand(const DepPtr& dep) { return orgRoleChangeCommand(dep, false); }

CommandPtr NewOrgRolesCommand(const DepPtr& dep) {
  auto record = newRecord<OrgRoles>(dep);
  auto command = newCommand(dep, "org-roles", T("Get all organization roles of a user under current account"),
                            T("${COMMAND_FULL_NAME} [-r, --region REGION] [-u USER_ID]"), cli::ExactArgs(0),
                            checkOrgSpaceCommandsRequirement);
  command->Flags().StringVarP(&record->UserID, "user-id", "u", "", T("User ID. If not specified, default to current user."));
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
