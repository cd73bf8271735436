// `kerrow space-roles` and `kerrow space-users`: the caller's space roles in an organisation, and a
// space's users by role.
#include <algorithm>

#include "api/cfadmin/cfadmin.hpp"
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "cmd/kerrow/kerrowhelpers/account_user_helper.hpp"
#include "i18n/i18n.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

struct spaceRole {
  models::SpaceRole Role;
  std::string SpaceName;
};

void printSpaceRoles(std::vector<spaceRole> rows, terminal::UI& ui) {
  std::stable_sort(rows.begin(), rows.end(), [](const spaceRole& a, const spaceRole& b) { return a.SpaceName < b.SpaceName; });
  auto table = ui.Table({T("Space"), T("Role")});
  for (const auto& row : rows) table->Add({row.SpaceName, roleDisplay(row.Role)});
  table->Print();
}

struct SpaceRoles {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  std::shared_ptr<cloudcontroller::UserRepository> CCUserRepository;
  kerrow::EnvOption EnvOption;
  std::string envID;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    envID = env->envID;
    CCUserRepository = env->cc->Users();
    CCOrgRepository = env->cc->Orgs();
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& orgName) {
    auto org = CCOrgRepository->FindByName(orgName);
    if (!org) return errs::Fail(errs::Wrap(T("Could not get org: "), org.error()));
    const std::string email = dep->CoreConfig()->UserEmail();
    auto user = dep->RepositoryLocator()->KerrowUserRepository()->GetUser(envID,
                                                                          cfadmin::UserQueryParams{email, "", ""});
    if (!user) return errs::Fail(errs::Wrap(T("Could not get user: "), user.error()));
    auto& ui = dep->UI();
    ui.Say(T("Retrieving all space roles of {{.CurrentUser}} under organization {{.TargetOrgName}}...",
             text::Map{{"CurrentUser", entity(email)}, {"TargetOrgName", entity(orgName)}}));
    std::vector<spaceRole> rows;
    using Lister = errs::Result<std::vector<models::SpaceFields>> (cloudcontroller::UserRepository::*)(
        const std::string&, const std::string&);
    const struct {
      Lister list;
      const char* role;
      std::string prefix;
    } lists[] = {
        {&cloudcontroller::UserRepository::ListUserManagedSpacesUnderOrg, "SpaceManager", T("Could not get managed spaces: ")},
        {&cloudcontroller::UserRepository::ListUserAuditedSpacesUnderOrg, "SpaceAuditor", T("Could not get audited spaces: ")},
        {&cloudcontroller::UserRepository::ListUserDevelopedSpacesUnderOrg, "SpaceDeveloper", T("Could not get spaces: ")},
    };
    for (const auto& each : lists) {
      auto spaces = ((*CCUserRepository).*each.list)(user->GUID, org->Guid);
      if (!spaces) return errs::Fail(errs::Wrap(each.prefix, spaces.error()));
      for (const auto& space : *spaces) rows.push_back({each.role, space.Name});
    }
    ui.Ok();
    ui.Say("");
    printSpaceRoles(std::move(rows), ui);
    return {};
  }
};

struct SpaceUsers {
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  std::shared_ptr<cloudcontroller::SpaceRepository> CCSpaceRepository;
  kerrow::EnvOption EnvOption;
  std::shared_ptr<kerrowhelpers::AccountUserHelper> userHelper;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    CCSpaceRepository = env->cc->Spaces();
    CCOrgRepository = env->cc->Orgs();
    return Run(args.at(0), args.at(1));
  }

  using Lister = errs::Result<std::vector<models::UserFields>> (cloudcontroller::SpaceRepository::*)(const std::string&);

  errs::Result<> list(Lister lister, const std::string& guid, const std::string& title) {
    auto users = ((*CCSpaceRepository).*lister)(guid);
    if (!users) return errs::Fail(users.error());
    auto lines = getUsersDisplay(*userHelperOf(*dep, userHelper), *users);
    if (!lines) return errs::Fail(lines.error());
    printUsers(dep->UI(), title, *lines);
    return {};
  }

  errs::Result<> Run(const std::string& orgName, const std::string& spaceName) {
    auto org = CCOrgRepository->FindByName(orgName);
    if (!org) return errs::Fail(org.error());
    auto space = CCSpaceRepository->FindByNameInOrg(org->Guid, spaceName);
    if (!space) return errs::Fail(space.error());
    auto& ui = dep->UI();
    ui.Say(T("Getting users in org {{.Org}} / space {{.Space}} as {{.User}}",
             text::Map{{"Org", entity(orgName)}, {"Space", entity(spaceName)},
                       {"User", entity(dep->CoreConfig()->UserEmail())}}));
    ui.Say("");
    if (auto listed = list(&cloudcontroller::SpaceRepository::ListSpaceManagers, space->GUID, T("SPACE MANAGER"));
        !listed) {
      return listed;
    }
    ui.Say("");
    if (auto listed = list(&cloudcontroller::SpaceRepository::ListSpaceDevelopers, space->GUID, T("SPACE DEVELOPER"));
        !listed) {
      return listed;
    }
    ui.Say("");
    return list(&cloudcontroller::SpaceRepository::ListSpaceAuditors, space->GUID, T("SPACE AUDITOR"));
  }
};

}  // namespace

std::string roleDisplay(const models::SpaceRole& role) {
  if (role == "SpaceManager") return T("Space Manager");
  if (role == "SpaceAuditor") return T("Space Auditor");
  if (role == "SpaceDeveloper") return T("Space Developer");
  return role;
}

CommandPtr NewSpaceRolesCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceRoles>(dep);
  auto command = newChild("space-roles", T("Get all space roles of current user under specific org"),
                          T("${COMMAND_NAME} kerrow space-roles ORG [--env ENV]"), cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

CommandPtr NewSpaceUsersCommand(const DepPtr& dep) {
  auto record = newRecord<SpaceUsers>(dep);
  auto command = newChild("space-users", T("Display users in specified space by role"),
                          T("${COMMAND_NAME} kerrow space-users ORG SPACE [--env ENV]"), cli::ExactArgs(2));
  record->EnvOption.AddFlag(*command);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
