// `space-role-set`, `space-role-unset`, `space-roles` and `space-users`: space roles through the proxy.
#include <algorithm>
#include <vector>

#include "cmd/account/account.hpp"
#include "cmd/account/internal.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

std::string spaceRoleUsage() {
  return T("${COMMAND_FULL_NAME} USER_NAME ORG SPACE ROLE [-r, --region REGION]\n\nROLES:\n   SpaceManager - Invite and "
    "manage users, and enable features for a given space\n   SpaceDeveloper - Create and manage apps and services, "
    "and see logs and reports\n   SpaceAuditor - View logs, reports, and settings on this space");
}

struct SpaceRoleChange {
  DepPtr dep;
  bool Set = true;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    SpaceRepository = clients->ZIDO->Spaces();
    return Run(args.at(0), args.at(1), args.at(2), args.at(3));
  }

  errs::Result<> Run(const std::string& user, const std::string& orgName, const std::string& spaceName,
                     const std::string& roleText) {
    auto role = models::ParseSpaceRole(roleText);
    if (!role) return errs::Fail(role.error());
    const text::Map values{{"Role", entity(*role)},
                           {"TargetUser", entity(user)},
                           {"TargetOrg", entity(orgName)},
                           {"TargetSpace", entity(spaceName)},
                           {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}};
    dep->UI().Say(Set ? T("Assigning role {{.Role}} to user {{.TargetUser}} in org {{.TargetOrg}} / space "
                          "{{.TargetSpace}} as {{.CurrentUser}}...",
                          values)
                      : T("Removing role {{.Role}} from user {{.TargetUser}} in org {{.TargetOrg}} / space "
                          "{{.TargetSpace}} as {{.CurrentUser}}...",
                          values));
    const std::string& region = RegionOption.RegionName;
    auto org = OrgRepository->FindByName(region, orgName);
    if (!org) return errs::Fail(errs::Wrap(T("Could not get org: "), org.error()));
    auto space = SpaceRepository->FindInOrg(org->OrgID, spaceName);
    if (!space) return errs::Fail(errs::Wrap(T("Could not get space: "), space.error()));
    if (Set) {
      if (auto added = OrgRepository->SetRole(org->OrgID, user, "OrgUser"); !added) return added;
      if (auto set = SpaceRepository->SetRole(region, space->GUID, user, *role); !set) return set;
    } else if (auto unset = SpaceRepository->UnsetRole(region, space->GUID, user, *role); !unset) {
      return unset;
    }
    dep->UI().Ok();
    return {};
  }
};

struct spaceRole {
  std::string SpaceName;
  models::SpaceRole Role;
};

struct SpaceRoles {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::UserRepository> UserRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  std::string CurrentUAAUserGUID;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    UserRepository = clients->ZIDO->Users();
    auto user = currentUAAUser(*dep, *clients->ZIDO);
    if (!user) return errs::Fail(user.error());
    if (user->UserGUID.empty()) return errs::Fail(T("Invalid UAA token. Could not get user's GUID."));
    CurrentUAAUserGUID = user->UserGUID;
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& orgName) {
    auto& ui = dep->UI();
    ui.Say(T("Retrieving all space roles of {{.CurrentUser}} under organization {{.TargetOrgName}}...",
             text::Map{{"CurrentUser", entity(dep->CoreConfig()->UserEmail())}, {"TargetOrgName", entity(orgName)}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(errs::Wrap(T("Could not get org: "), org.error()));
    using Lister = errs::Result<std::vector<models::SpaceFields>> (zido::UserRepository::*)(const std::string&,
                                                                                           const zido::OrgID&);
    const struct {
      Lister list;
      const char* role;
      std::string prefix;
    } queries[] = {
        {&zido::UserRepository::ListUserManagedSpacesByOrg, "SpaceManager", T("Could not get managed spaces: ")},
        {&zido::UserRepository::ListUserAuditedSpacesByOrg, "SpaceAuditor", T("Could not get audited spaces: ")},
        {&zido::UserRepository::ListUserDevelopedSpacesByOrg, "SpaceDeveloper", T("Could not get spaces: ")},
    };
    std::vector<spaceRole> rows;
    for (const auto& q : queries) {
      auto spaces = ((*UserRepository).*q.list)(CurrentUAAUserGUID, org->OrgID);
      if (!spaces) return errs::Fail(errs::Wrap(q.prefix, spaces.error()));
      for (const auto& s : *spaces) rows.push_back({s.Name, q.role});
    }
    ui.Ok();
    ui.Say("");
    std::sort(rows.begin(), rows.end(), [](const spaceRole& a, const spaceRole& b) { return a.SpaceName < b.SpaceName; });
    auto table = ui.Table({T("Space"), T("Role")});
    for (const auto& r : rows) table->Add({r.SpaceName, r.Role});
    table->Print();
    return {};
  }
};

struct SpaceUsers {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto clients = RegionOption.DetermineRegionAndClients(*dep);
    if (!clients) return errs::Fail(clients.error());
    OrgRepository = clients->ZIDO->Orgs();
    SpaceRepository = clients->ZIDO->Spaces();
    return Run(args.at(0), args.at(1));
  }

  errs::Result<> Run(const std::string& orgName, const std::string& spaceName) {
    auto& ui = dep->UI();
    ui.Say(T("Getting users in org {{.TargetOrg}} / space {{.TargetSpace}} as {{.CurrentUser}}",
             text::Map{{"TargetOrg", entity(orgName)},
                       {"TargetSpace", entity(spaceName)},
                       {"CurrentUser", entity(dep->CoreConfig()->UserEmail())}}));
    const std::string& region = RegionOption.RegionName;
    auto org = OrgRepository->FindByName(region, orgName);
    if (!org) return errs::Fail(errs::Wrap(T("Could not get org: "), org.error()));
    auto space = SpaceRepository->FindInOrg(org->OrgID, spaceName);
    if (!space) return errs::Fail(errs::Wrap(T("Could not get space: "), space.error()));
    using Lister = errs::Result<std::vector<models::UserFields>> (zido::SpaceRepository::*)(const std::string&,
                                                                                           const std::string&);
    const std::pair<Lister, std::string> lists[] = {{&zido::SpaceRepository::ListManagers, T("SPACE MANAGER")},
                                                    {&zido::SpaceRepository::ListDevelopers, T("SPACE DEVELOPER")},
                                                    {&zido::SpaceRepository::ListAuditors, T("SPACE AUDITOR")}};
    for (const auto& [list, title] : lists) {
      ui.Say("");
      auto users = ((*SpaceRepository).*list)(region, space->GUID);
      if (!users) return errs::Fail(users.error());
      printUsers(ui, title, *users);
    }
    return {};
  }
};

CommandPtr spaceRoleChangeCommand(const DepPtr& dep, bool set) {
  auto record = newRecord<SpaceRoleChange>(dep);
  record->Set = set;
  auto command = newCommand(dep, set ? "space-role-set" : "space-role-unset",
                            set ? T("Assign a space role to a user (space manager required)")
                                : T("Remove a space role from a user (space manager required)"),
                            spaceRoleUsage(), cli::ExactArgs(4), checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace

void printUsers(terminal::UI& ui, const std::string& title, const std::vector<models::UserFields>& users) {
  auto table = ui.Table({title});
  if (users.empty()) table->Add({""});
  for (const auto& u : users) {
    table->Add({u.Username.empty() ? T("unknown username (GUID:{{.GUID}})", text::Map{{"GUID", u.Guid}}) : u.Username});
  }
  table->Print();
}

CommandPtr NewSpaceRoleSetCommand(const DepPtr& dep) { return spaceRoleChangeCommand(dep, true); }
CommandPtr NewSpaceRoleUnsetCommand(const DepPtr& dep) { return spaceRoleChangeCommand(dep, false); }

CommandPtr NewSpaceRolesCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceRoles>(dep);
  auto command = newCommand(dep, "space-roles", T("Get all space roles of current user under specific org"),
                            T("${COMMAND_FULL_NAME} ORG [-r, --region REGION]"), cli::ExactArgs(1),
                            checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceUsersCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceUsers>(dep);
  auto command = newCommand(dep, "space-users", T("Display users in specified space by role"),
                            T("${COMMAND_FULL_NAME} ORG SPACE [-r, --region REGION]"), cli::ExactArgs(2),
                            checkOrgSpaceCommandsRequirement);
  record->RegionOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
