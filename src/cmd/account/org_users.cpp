// `org-users`, `org-user-add` and `org-user-remove`: the members of an organisation through the proxy.
#include <algorithm>
#include <vector>

#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "commands/util/util.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

bool isUserIn(const std::string& name, const std::vector<models::UserFields>& users) {
  return std::any_of(users.begin(), users.end(), [&name](const models::UserFields& u) { return u.Username == name; });
}

using OrgLister = errs::Result<std::vector<models::UserFields>> (zido::OrgRepository::*)(const zido::OrgID&);

struct OrgUsers {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  bool ListAllUsers = false;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& orgName) {
    auto& ui = dep->UI();
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    ui.Say(T("Getting users in org '{{.Org}}' as {{.UserEmail}}...",
             text::Map{{"Org", entity(org->Name)}, {"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    if (ListAllUsers) return list(org->OrgID, &zido::OrgRepository::ListUsers, T("USERS"));
    const std::pair<OrgLister, std::string> lists[] = {
        {&zido::OrgRepository::ListManagers, T("MANAGERS")},
        {&zido::OrgRepository::ListBillingManagers, T("BILLING MANAGERS")},
        {&zido::OrgRepository::ListAuditors, T("AUDITORS")}};
    bool first = true;
    for (const auto& [lister, title] : lists) {
      if (!first) ui.Say("");
      first = false;
      if (auto listed = list(org->OrgID, lister, title); !listed) return listed;
    }
    return {};
  }

  errs::Result<> list(const zido::OrgID& id, OrgLister lister, const std::string& title) {
    auto users = ((*OrgRepository).*lister)(id);
    if (!users) return errs::Fail(users.error());
    printUsers(dep->UI(), title, *users);
    return {};
  }
};

struct OrgUserAdd {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    const std::string& user = args.at(0);
    const std::string& orgName = args.at(1);
    dep->UI().Say(T("Adding user {{.TargetUser}} into org {{.TargetOrg}} as {{.CurrentUser}}...",
                    text::Map{{"TargetUser", entity(user)}, {"TargetOrg", entity(orgName)},
                              {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    if (auto set = OrgRepository->SetRole(org->OrgID, user, "OrgUser"); !set) return set;
    dep->UI().Ok();
    return {};
  }
};

struct OrgUserRemove {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  bool Force = false;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    return Run(args.at(0), args.at(1));
  }

  errs::Result<> Run(const std::string& user, const std::string& orgName) {
    auto& ui = dep->UI();
    const text::Map names{{"User", entity(user)}, {"Org", entity(orgName)}};
    if (!Force) {
      auto yes = commands::util::ConfirmDelete(
          ui, T("Do you really want to remove user {{.User}} from org {{.Org}} and all spaces belonging to the org?[y/N]",
                names));
      if (!yes) return errs::Fail(yes.error());
      if (!*yes) return {};
    }
    ui.Say(T("Removing user {{.User}} from org {{.Org}} and all spaces belonging to the org...", names));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    ui.Say(T("Removing all org roles..."));
    const std::pair<OrgLister, const char*> roles[] = {{&zido::OrgRepository::ListManagers, "OrgManager"},
                                                       {&zido::OrgRepository::ListBillingManagers, "BillingManager"},
                                                       {&zido::OrgRepository::ListAuditors, "OrgAuditor"}};
    for (const auto& [lister, role] : roles) {
      auto holders = ((*OrgRepository).*lister)(org->OrgID);
      if (!holders) return errs::Fail(holders.error());
      if (!isUserIn(user, *holders)) continue;
      if (auto unset = OrgRepository->UnsetRole(org->OrgID, user, role); !unset) return unset;
    }
    ui.Ok();
    ui.Say(T("Removing user from the org and all spaces belonging to the org..."));
    if (auto removed = OrgRepository->RemoveUser(org->OrgID, user, true); !removed) return removed;
    ui.Ok();
    return {};
  }
};

}  // namespace

CommandPtr NewOrgUsersCommand(const DepPtr& dep) {
  auto record = newRecord<OrgUsers>(dep);
  auto command = newCommand(dep, "org-users", T("Display users in specified organization by role"),
                            T("${COMMAND_FULL_NAME} ORG [-r, --region REGION] [-a, --all]"), cli::ExactArgs(1),
                            checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  command->Flags().BoolVarP(&record->ListAllUsers, "all", "a", false, T("List all users in the specified org"));
  setRun(*command, record);
  return command;
}

CommandPtr NewOrgUserAddCommand(const DepPtr& dep) {
  auto record = newRecord<OrgUserAdd>(dep);
  auto command = newCommand(dep, "org-user-add", T("Add a user into org (org manager required)"),
                            T("${COMMAND_FULL_NAME} USER_NAME ORG [-r, --region REGION]"), cli::ExactArgs(2),
                            checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewOrgUserRemoveCommand(const DepPtr& dep) {
  auto record = newRecord<OrgUserRemove>(dep);
  auto command = newCommand(dep, "org-user-remove", T("Remove a user from org (org manager or user him/herself only)"),
                            T("${COMMAND_FULL_NAME} USER_NAME ORG [-r, --region REGION] [-f, --force]"),
                            cli::ExactArgs(2), checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  cli::AddForceDeleteFlag(*command, &record->Force);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
