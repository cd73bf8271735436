// `users`, `user-invite`, `user-reinvite` and `user-remove`: the users of an account and invitations.
#include <vector>

#include "api/accounts.hpp"
#include "api/repository_locator.hpp"
#include "cmd/account/account.hpp"
#include "cmd/account/options.hpp"
#include "cmd/cli/flags.hpp"
#include "commands/util/util.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "i18n/i18n.hpp"

namespace cmd::account {
namespace {

using i18n::T;

errs::Result<> checkUserCommandsAndAccount(const core_config::Repository& config) {
  if (auto checked = checkUserCommandsRequirement(config); !checked) return checked;
  return checkHasAccount(config);
}

struct Users {
  DepPtr dep;
  account::AccountOption AccountOption{.AccountID = "", .AccountRequired = true};
  cli::OutputFormat OutputFormat;

  errs::Result<> RunE(const std::vector<std::string>&) {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    if (auto checked = checkHasIAMToken(*config); !checked) return checked;
    auto accountID = AccountOption.DetermineAccountID(*config);
    if (!accountID) return errs::Fail(accountID.error());
    ui.Say(T("Getting users under account {{.AccountId}}...", text::Map{{"AccountId", entity(*accountID)}}));
    // Only what is printed is kept while the pages arrive: the table's cells, or each user's compact JSON text,
    // the list written once every page has arrived.
    const bool asJSON = OutputFormat == "JSON";
    auto table = ui.Table({T("User ID"), T("State"), T("Role")});
    uihelpers::HeldJSONList json;
    auto listed = dep->RepositoryLocator()->AccountRepository()->ForEachAccountUser(
        *accountID, [&](const models::AccountUser& u) {
          if (asJSON) {
            json.Add(jsonrec::Marshal(u));
          } else {
            table->Add({u.UserId, u.State, u.Role});
          }
        });
    if (!listed) {
      return errs::Fail(T("Failed to get users under account {{.AccountId}}.\n{{.ErrorMessage}}",
                          text::Map{{"AccountId", *accountID}, {"ErrorMessage", listed.error().Text()}}));
    }
    ui.Ok();
    if (asJSON) {
      json.Write(ui);
      return {};
    }
    table->Print();
    return {};
  }
};

struct UserInvite {
  DepPtr dep;
  std::shared_ptr<zido::OrgRepository> OrgRepository;
  std::shared_ptr<zido::SpaceRepository> SpaceRepository;
  account::RegionOption RegionOption{.RegionName = "", .RegionRequired = true};
  account::OrgOption OrgOption;
  std::string OrgRole;
  std::string SpaceName;
  std::string SpaceRole;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    if (!RegionOption.RegionName.empty() || !OrgOption.OrgName.empty()) {
      auto clients = RegionOption.DetermineRegionAndClients(*dep);
      if (!clients) return errs::Fail(clients.error());
      OrgRepository = clients->ZIDO->Orgs();
      SpaceRepository = clients->ZIDO->Spaces();
    }
    return Run(args.at(0));
  }

  errs::Result<> Run(const std::string& email) {
    std::string orgRole = "OrgUser";
    if (!OrgRole.empty()) {
      auto parsed = models::ParseOrgRole(OrgRole);
      if (!parsed) return errs::Fail(parsed.error());
      orgRole = *parsed;
    }
    if (SpaceName.empty() != SpaceRole.empty()) return errs::Fail(T("You must specify both space and space role."));
    std::string spaceRole;
    if (!SpaceName.empty()) {
      auto parsed = models::ParseSpaceRole(SpaceRole);
      if (!parsed) return errs::Fail(parsed.error());
      spaceRole = *parsed;
      if (OrgOption.OrgName.empty()) return errs::Fail(T("Organization was not specified. Use '-o' to specify one."));
    }
    const std::string accountID = dep->CoreConfig()->CurrentAccount().GUID;
    errs::Result<> invited;
    if (OrgOption.OrgName.empty()) {
      invited = inviteToAccount(email, accountID);
    } else if (!SpaceName.empty()) {
      invited = inviteToOrgAndSpace(email, accountID, OrgOption.OrgName, orgRole, SpaceName, spaceRole);
    } else {
      invited = inviteToOrg(email, accountID, OrgOption.OrgName, orgRole);
    }
    if (!invited) return invited;
    dep->UI().Ok();
    dep->UI().Say(T("Invitation is sent to {{.UserEmail}}", text::Map{{"UserEmail", entity(email)}}));
    return {};
  }

  errs::Result<> inviteToAccount(const std::string& email, const std::string& accountID) {
    dep->UI().Say(T("Sending invitation to {{.UserEmail}} to join in account {{.AccountID}}...",
                    text::Map{{"UserEmail", entity(email)}, {"AccountID", entity(accountID)}}));
    return dep->RepositoryLocator()->AccountRepository()->InviteUser(accountID, email, {}, "", "", "");
  }

  errs::Result<> inviteToOrg(const std::string& email, const std::string& accountID, const std::string& orgName,
                             const std::string& orgRole) {
    dep->UI().Say(T("Sending the invitation to {{.Username}} to join account {{.AccountID}} as {{.OrgRole}} of org "
                    "{{.OrgName}}...",
                    text::Map{{"Username", entity(email)}, {"AccountID", entity(accountID)},
                              {"OrgRole", entity(orgRole)}, {"OrgName", entity(orgName)}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    return dep->RepositoryLocator()->AccountRepository()->InviteUser(
        accountID, email, models::OrganizationID{RegionOption.RegionName, org->OrgID.GUID}, orgRole, "", "");
  }

  errs::Result<> inviteToOrgAndSpace(const std::string& email, const std::string& accountID,
                                     const std::string& orgName, const std::string& orgRole,
                                     const std::string& spaceName, const std::string& spaceRole) {
    dep->UI().Say(T("Sending the invitation to {{.Username}} to join account {{.AccountID}} as {{.OrgRole}} of org "
                    "{{.OrgName}} and as {{.SpaceRole}} of {{.SpaceName}}...",
                    text::Map{{"Username", entity(email)}, {"AccountID", entity(accountID)},
                              {"OrgRole", entity(orgRole)}, {"OrgName", entity(orgName)},
                              {"SpaceRole", entity(spaceRole)}, {"SpaceName", entity(spaceName)}}));
    auto org = OrgRepository->FindByName(RegionOption.RegionName, orgName);
    if (!org) return errs::Fail(org.error());
    auto space = SpaceRepository->FindInOrg(org->OrgID, spaceName);
    if (!space) return errs::Fail(space.error());
    return dep->RepositoryLocator()->AccountRepository()->InviteUser(
        accountID, email, models::OrganizationID{org->OrgID.Region, org->OrgID.GUID}, orgRole, space->GUID, spaceRole);
  }
};

struct UserReinvite {
  DepPtr dep;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto& ui = dep->UI();
    const std::string& email = args.at(0);
    const std::string accountID = dep->CoreConfig()->CurrentAccount().GUID;
    ui.Say(T("Re-sending invitation to {{.UserEmail}} to join in account {{.AccountID}}...",
             text::Map{{"UserEmail", entity(email)}, {"AccountID", entity(accountID)}}));
    auto repo = dep->RepositoryLocator()->AccountRepository();
    auto user = repo->FindAccountUserByUserId(accountID, email);
    if (!user) {
      return errs::Fail(T("Failed to get users under account {{.AccountId}}.\n{{.ErrorMessage}}",
                          text::Map{{"AccountId", entity(accountID)}, {"ErrorMessage", user.error().Text()}}));
    }
    if (!*user) {
      return errs::Fail(T("Could not find user {{.UserId}} under account {{.AccountId}}",
                          text::Map{{"UserId", entity(email)}, {"AccountId", entity(accountID)}}));
    }
    if (auto sent = repo->ReinviteUser(accountID, (*user)->Id); !sent) {
      return errs::Fail(T("Failed to re-invite {{.UserEmail}}.\n{{.ErrorMessage}}",
                          text::Map{{"UserEmail", entity(email)}, {"ErrorMessage", sent.error().Text()}}));
    }
    ui.Ok();
    ui.Say(T("Invitation is sent to {{.UserEmail}}", text::Map{{"UserEmail", entity(email)}}));
    return {};
  }
};

struct UserRemove {
  DepPtr dep;
  account::AccountOption AccountOption{.AccountID = "", .AccountRequired = true};
  bool Force = false;

  errs::Result<> RunE(const std::vector<std::string>& args) {
    auto& ui = dep->UI();
    auto config = dep->CoreConfig();
    const std::string& userID = args.at(0);
    auto accountID = AccountOption.DetermineAccountID(*config);
    if (!accountID) return errs::Fail(accountID.error());
    if (!Force) {
      auto yes = commands::util::ConfirmRemoveWithAssociations(ui, T("user"), userID);
      if (!yes) return errs::Fail(yes.error());
      if (!*yes) return {};
    }
    const text::Map names{{"UserId", entity(userID)}, {"AccountId", entity(*accountID)}};
    auto repo = dep->RepositoryLocator()->AccountRepository();
    auto user = repo->FindAccountUserByUserId(*accountID, userID);
    if (!user) {
      return errs::Fail(T("Failed to find user {{.UserId}} under account {{.AccountId}}.\n{{.ErrorMessage}}",
                          text::Map{{"UserId", entity(userID)}, {"AccountId", entity(*accountID)},
                                    {"ErrorMessage", user.error().Text()}}));
    }
    if (!*user) return errs::Fail(T("Could not find user {{.UserId}} under account {{.AccountId}}", names));
    ui.Say(T("Removing user {{.UserId}} from account {{.AccountId}} owned by {{.AccountOwner}}...",
             text::Map{{"UserId", entity(userID)}, {"AccountId", entity(*accountID)},
                       {"AccountOwner", entity(config->CurrentAccount().Owner)}}));
    if (auto removed = repo->RemoveAccountUser(*accountID, (*user)->Id); !removed) return removed;
    ui.Ok();
    ui.Say(T("User {{.UserId}} was successfully removed from account {{.AccountId}}", names));
    return {};
  }
};

}  // namespace

CommandPtr NewUsersCommand(const DepPtr& dep) {
  auto record = newRecord<Users>(dep);
  auto command = newCommand(dep, "users", T("List users in an account"),
                            T("${COMMAND_FULL_NAME} [-c, --account-id ACCOUNT_ID] [--output FORMAT]"), cli::NoArgs,
                            checkUserCommandsRequirement);
  record->AccountOption.AddFlag(*command);
  cli::AddOutputFormatFlag(*command, &record->OutputFormat);
  setRun(*command, record);
  return command;
}

CommandPtr NewUserInviteCommand(const DepPtr& dep) {
  auto record = newRecord<UserInvite>(dep);
  auto command = newCommand(dep, "user-invite", T("Invite a user to the account"),
                            T("${COMMAND_FULL_NAME} USER_EMAIL [-o, --org ORG [--org-role ORG_ROLE] [-s, --space SPACE, "
                              "--space-role SPACE_ROLE]] [-r, --region REGION]"),
                            cli::ExactArgs(1), checkUserCommandsAndAccount);
  record->RegionOption.AddFlag(*command);
  record->OrgOption.AddFlag(*command);
  command->Flags().StringVar(&record->OrgRole, "org-role", "",
                             T("Organization role. Valid inputs are: OrgManager, BillingManager, OrgAuditor and "
                               "OrgUser. If omitted, the OrgUser role will be set."));
  command->Flags().StringVarP(&record->SpaceName, "space", "s", "", T("Space to invite user to"));
  command->Flags().StringVar(&record->SpaceRole, "space-role", "",
                             T("Space role. Valid inputs are: SpaceManager, SpaceDeveloper and SpaceAuditor."));
  setRun(*command, record);
  return command;
}

CommandPtr NewUserReinviteCommand(const DepPtr& dep) {
  auto record = newRecord<UserReinvite>(dep);
  auto command = newCommand(dep, "user-reinvite", T("Resend invitation to a user (account admin)"),
                            T("${COMMAND_FULL_NAME} USER_EMAIL"), cli::ExactArgs(1), checkUserCommandsAndAccount);
  setRun(*command, record);
  return command;
}

CommandPtr NewUserRemoveCommand(const DepPtr& dep) {
  auto record = newRecord<UserRemove>(dep);
  auto command = newCommand(dep, "user-remove", T("Remove a user from an account(account owner only)"),
                            T("${COMMAND_FULL_NAME} USER_ID [-c, --account-id ACCOUNT_ID] [-f, --force]"),
                            cli::ExactArgs(1), checkUserCommandsRequirement);
  record->AccountOption.AddFlag(*command);
  cli::AddForceDeleteFlag(*command, &record->Force);
  setRun(*command, record);
  return command;
}

}  // namespace cmd::account
