// `kerrow org-users` and the user-list display it shares with `space-users`.
#include "cmd/cli/flags.hpp"
#include "cmd/kerrow/internal.hpp"
#include "cmd/kerrow/kerrowhelpers/account_user_helper.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace cmd::kerrow {
namespace {

using i18n::T;

struct OrgUsers {
  using Lister = errs::Result<std::vector<models::UserFields>> (cloudcontroller::OrgRepository::*)(const std::string&);
  DepPtr dep;
  std::shared_ptr<cloudcontroller::OrgRepository> CCOrgRepository;
  kerrow::EnvOption EnvOption;
  bool ListAllUsers = false;
  std::shared_ptr<kerrowhelpers::AccountUserHelper> userHelper;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto env = resolveEnv(*dep, EnvOption);
    if (!env) return errs::Fail(env.error());
    CCOrgRepository = env->cc->Orgs();
    return Run(args.at(0));
  }

  errs::Result<> list(Lister lister, const std::string& guid, const std::string& title) {
    auto users = ((*CCOrgRepository).*lister)(guid);
    if (!users) return errs::Fail(users.error());
    return printUsers(title, *users);
  }

  errs::Result<> printUsers(const std::string& title, const std::vector<models::UserFields>& users) {
    auto lines = getUsersDisplay(*userHelperOf(*dep, userHelper), users);
    if (!lines) return errs::Fail(lines.error());
    kerrow::printUsers(dep->UI(), title, *lines);
    return {};
  }

  errs::Result<> Run(const std::string& name) {
    auto& ui = dep->UI();
    auto org = CCOrgRepository->FindByName(name);
    if (!org) return errs::Fail(org.error());
    ui.Say(T("Getting users in org '{{.Org}}' as {{.UserEmail}}...\n",
             text::Map{{"Org", entity(org->Name)}, {"UserEmail", entity(dep->CoreConfig()->UserEmail())}}));
    if (ListAllUsers) return list(&cloudcontroller::OrgRepository::OrgUsers, org->Guid, T("USERS"));
    if (auto listed = list(&cloudcontroller::OrgRepository::OrgManagers, org->Guid, T("ORG MANAGER")); !listed) {
      return listed;
    }
    ui.Say("");
    if (auto listed = list(&cloudcontroller::OrgRepository::OrgBillingManagers, org->Guid, T("BILLING MANAGER"));
        !listed) {
      return listed;
    }
    ui.Say("");
    return list(&cloudcontroller::OrgRepository::OrgAuditors, org->Guid, T("ORG AUDITOR"));
  }
};

}  // namespace

std::shared_ptr<kerrowhelpers::AccountUserHelper> userHelperOf(Dependency& dep,
                                                               std::shared_ptr<kerrowhelpers::AccountUserHelper>& kept) {
  if (!kept) {
    kept = std::make_shared<kerrowhelpers::AccountUserHelper>(dep.CoreConfig()->CurrentAccount().GUID,
                                                              dep.RepositoryLocator()->AccountRepository());
  }
  return kept;
}

errs::Result<std::vector<std::string>> getUsersDisplay(kerrowhelpers::AccountUserHelper& helper,
                                                       const std::vector<models::UserFields>& users) {
  std::vector<std::string> lines;
  for (const auto& user : users) {
    auto found = helper.LookupAssociatedBSSUser(user.Username);
    if (!found) return errs::Fail(found.error());
    lines.push_back(*found ? (*found)->Email + " (ID " + (*found)->TalvaneUniqueId + ")" : user.Username);
  }
  return lines;
}

void printUsers(terminal::UI& ui, const std::string& title, const std::vector<std::string>& lines) {
  ui.Say(terminal::HeaderColor(title));
  for (const auto& line : lines) ui.Say("  " + line);
  if (lines.empty()) ui.Say("  " + T("No {{.UserRole}} found", text::Map{{"UserRole", title}}));
}

CommandPtr NewOrgUsersCommand(const DepPtr& dep) {
  auto record = newRecord<OrgUsers>(dep);
  auto command = newChild("org-users", T("Display users in specified organization by role"),
                          T("${COMMAND_NAME} kerrow org-users ORG [-a, --all] [--env ENV]"), cli::ExactArgs(1));
  record->EnvOption.AddFlag(*command);
  command->Flags().BoolVarP(&record->ListAllUsers, "all", "a", false, T("List all users in the specified org"));
  setRun(*command, record);
  return command;
}

}  // namespace cmd::kerrow
