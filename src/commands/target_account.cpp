// Account and resource-group targeting: the account step with its identity-token switch, and the
// resource group by name or the account's default.
#include "api/endpoints/endpoints.hpp"
#include "commands/requirements.hpp"
#include "commands/target.hpp"
#include "commands/util/chooser.hpp"
#include "commands/target_display.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands {

using i18n::T;

// An empty id leaves acc null, which setAccountOperator takes as a request to untarget the
// account. A non-empty id needs a login and a successful lookup first. Both the lookup and the IAM
// repository creation come before the operator, so a failure in either returns before the operator
// clears anything.
errs::Result<std::shared_ptr<account>> Target::setAccount(const std::string& id) {
  std::shared_ptr<account> acc;
  if (!id.empty()) {
    if (auto checked = Requirements{.IsLoggedIn = true}.Check(*config); !checked) return errs::Fail(checked.error());
    auto found = createAccountFetcher(accountRepo, *config)->account(id);
    if (!found) return errs::Fail(errs::Wrap(T("Could not get account:\n"), found.error()));
    acc = std::move(*found);
  }
  auto iam = iamRepoFactory->CreateIAMRepository(endpoints::NewEndpointLocator(config)->IAMEndpoint(), true);
  if (!iam) return errs::Fail(iam.error());
  if (auto set = setAccountOperator{config, iam->Repository}.set(acc); !set) {
    return errs::Fail(errs::Wrap(T("Could not set account:\n"), set.error()));
  }
  if (acc) {
    const auto info = acc->accountInfo();
    ui->Say(T("Targeted account {{.Name}}\n",
              text::Map{{"Name", terminal::EntityNameColor(
                                     accountDisplayText(info.Name, info.GUID, info.LinkedOrvidAccountID))}}));
  }
  return acc;
}

// Switches the stored account, and the tokens with it when they belong to another account. The old
// targets are cleared first, so a failed token exchange leaves no account, resource group, org or
// space targeted instead of a mix of old and new.
errs::Result<> setAccountOperator::set(const std::shared_ptr<account>& acc) {
  clearAccount(*Config);
  clearResourceGroup(*Config);
  clearOrgAndSpace(*Config->CFConfig());
  // A public endpoint survives an account switch; a Kerrow one does not, and has to be targeted
  // again under the new account.
  if (Config->HasTargetedKerrow()) clearCF(*Config);

  const accountInfo info = acc ? acc->accountInfo() : accountInfo{};
  // With a token for account A, targeting A skips this block and targeting B exchanges the token.
  // A null acc gives an empty GUID, which differs from A, so the session is closed and the user is
  // told to log in again.
  if (!Config->IAMToken().empty() && !loginWithTokenAttachedToID(info.GUID, *Config)) {
    if (info.GUID.empty()) {
      Config->ClearSession();
      return errs::Fail(T("To log out of your current account, use '{{.Command}}' to re-login.",
                          text::Map{{"Command", commandHint("login")}}));
    }
    auto linked = IAMRepository->RefreshTokenToLinkAccounts(
        Config->IAMRefreshToken(), core_config::AccountsInfo{.AccountID = info.GUID, .OrvidAccountID = info.LinkedOrvidAccountID});
    if (!linked) {
      // A refusal ends the session; a request that never got an answer leaves the tokens for a retry.
      if (!refresh::isTransportFailure(linked.error())) Config->ClearSession();
      return errs::Fail(linked.error());
    }
    // Both tokens are replaced together, before the account is stored, so the saved account
    // matches the token it was issued for.
    Config->SetIAMToken(linked->Text());
    Config->SetIAMRefreshToken(linked->RefreshToken);
  }
  Config->SetAccount(sdk::models::Account{info.GUID, info.Name, info.OwnerUserID});
  return {};
}

bool loginWithTokenAttachedToID(const std::string& id, const core_config::Repository& config) {
  return core_config::NewIAMTokenInfo(config.IAMToken()).Accounts.AccountID == id;
}

void setResourceGroup(core_config::ReadWriter& config, const models::ResourceGroup& group) {
  sdk::models::ResourceGroup stored;
  stored.GUID = group.ID;
  stored.Name = group.Name;
  stored.State = group.State;
  stored.Default = group.Default;
  stored.QuotaID = group.QuotaID;
  config.SetResourceGroup(stored);
}

// An empty name skips the lookup and stores a blank group, which untargets the current one. The
// same happens when getResourceGroup returns a blank group because the user declined to choose.
errs::Result<> Target::setResourceGroup(const std::string& name) {
  models::ResourceGroup group;
  if (!name.empty()) {
    if (auto checked = CheckResourceGroupQueryRequirement(*config); !checked) return checked;
    auto found = getResourceGroup(name);
    if (!found) return errs::Fail(errs::Wrap(T("Could not get resource group:\n"), found.error()));
    group = std::move(*found);
  }
  commands::setResourceGroup(*config, group);
  if (!group.Name.empty()) {
    ui->Say(T("Targeted resource group {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor(group.Name)}}));
  }
  return {};
}

// Names need not be unique within an account: no match is an error, one match is returned
// directly, and several are put to the user.
errs::Result<models::ResourceGroup> Target::getResourceGroup(const std::string& name) {
  api::ResourceGroupQuery query;
  query.AccountID = config->CurrentAccount().GUID;
  auto found = resourceGroupRepo->FindByName(query, name);
  if (!found) return errs::Fail(found.error());
  if (found->empty()) {
    return errs::Fail(T("Resource group '{{.Name}}' was not found. Use '{{.Command}}' to list all available resource "
                        "groups.",
                        text::Map{{"Name", terminal::EntityNameColor(name)}, {"Command", commandHint("resource groups")}}));
  }
  if (found->size() == 1) return std::move(found->front());

  std::vector<std::string> choices;
  choices.reserve(found->size());
  for (const auto& g : *found) {
    // The candidates share a name, so ID and creation date are what tells them apart.
    choices.push_back(T("ID: {{.ID}}, created at: {{.Date}}", text::Map{{"ID", g.ID}, {"Date", g.CreatedAt}}));
  }
  auto chosen = util::ChooseListed(
      *ui, {.Message = T("Multiple resource groups found with the name '{{.Name}}'.\nSelect one to continue:",
                         text::Map{{"Name", found->front().Name}}),
            .Choices = choices});
  if (!chosen) return errs::Fail(chosen.error());
  // A negative index means nothing was chosen. This is a success with a blank group, not an error.
  if (*chosen < 0) {
    ui->Say("");
    return models::ResourceGroup{};
  }
  return std::move((*found)[static_cast<size_t>(*chosen)]);
}

// Having no default is not a failure: an unmet requirement or an empty list returns success and
// leaves the stored group as it was. Only a failed request is reported. If several defaults come
// back, the first is used.
errs::Result<> Target::setDefaultResourceGroup() {
  if (!CheckResourceGroupQueryRequirement(*config)) return {};
  api::ResourceGroupQuery query;
  query.AccountID = config->CurrentAccount().GUID;
  query.Default = true;
  auto groups = resourceGroupRepo->List(query);
  if (!groups) return errs::Fail(errs::Wrap(T("Could not get account's default resource group:\n"), groups.error()));
  if (groups->empty()) return {};
  const auto& group = groups->front();
  commands::setResourceGroup(*config, group);
  ui->Say(T("Targeted resource group {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor(group.Name)}}));
  return {};
}

}  // namespace commands
