// Login's target steps (account from the token or by choice, default resource group, Cloud Foundry
// endpoint of the API endpoint) and the public, dedicated and legacy login flavours.
#include "cloud/cloud.hpp"
#include "commands/login.hpp"
#include "commands/util/chooser.hpp"
#include "commands/target_display.hpp"
#include "configuration/core_config/token_info.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands {

using i18n::T;

namespace {

constexpr std::string_view kNoConnectedUser = "no connected user found";

// A failed account step ends the new session, unless the service was never reached: then the tokens
// stay for a later try, as the set-account operator keeps them.
void clearSessionAfterAccountFailure(core_config::ReadWriter& config, const errs::Error& err) {
  if (!refresh::isTransportFailure(err)) config.ClearSession();
}

}  // namespace

// ----- target steps -----

errs::Result<> target::setCF(const targetCFParams& params) {
  if (!params.APIEndpoint && !params.Org && !params.Space && !params.Interactive) return {};
  return t->setCF(params.APIEndpoint, params.Org, params.Space, params.Interactive);
}

errs::Result<> target::setAccount(const loginParams& params) {
  auto acc = determineTargetAccount(params.AccountID, params.Region, params.cf.Org);
  if (!acc) return errs::Fail(acc.error());
  auto iam = t->iamRepoFactory->CreateIAMRepository(endpoints::NewEndpointLocator(t->config)->IAMEndpoint(), true);
  if (!iam) return errs::Fail(iam.error());
  if (auto set = setAccountOperator{t->config, iam->Repository}.set(*acc); !set) {
    return errs::Fail(errs::Wrap(T("Could not set account:\n"), set.error()));
  }
  t->targetedAccount = *acc;
  if (*acc) {
    const auto info = (*acc)->accountInfo();
    t->ui->Say(
        T("Targeted account {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor(accountDisplayText(
                                                                 info.Name, info.GUID, info.LinkedOrvidAccountID))}}));
  }
  return {};
}

errs::Result<std::shared_ptr<account>> target::determineTargetAccount(const std::optional<std::string>& accountID,
                                                                      const std::optional<std::string>& region,
                                                                      const std::optional<std::string>& org) {
  const auto fetcher = createAccountFetcher(t->accountRepo, *t->config);
  if (accountID && accountID->empty()) return std::shared_ptr<account>();

  const std::string id =
      accountID ? *accountID : core_config::NewIAMTokenInfo(t->config->IAMToken()).Accounts.AccountID;
  if (!id.empty()) return fetcher->account(id);

  auto accounts = fetcher->accounts();
  if (!accounts) return errs::Fail(errs::Wrap(T("Could not get accounts: "), accounts.error()));
  if (accounts->empty()) return std::shared_ptr<account>();
  if (accounts->size() == 1) return accounts->front();

  if (!t->config->HasTargetedRegion() || region || !org || org->empty()) return promptForAccount(*t->ui, *accounts);

  // The account that owns the organisation in the targeted region.
  const auto cf = t->config->CFConfig();
  if (!cf->HasAPIEndpoint()) {
    if (auto set = setCFEndpointOperator{t->config, t->cfConfigRefresher}.set(t->config->APIEndpoint(), false); !set) {
      return errs::Fail(set.error());
    }
  }
  if (!cf->IsLoggedIn()) {
    if (auto logged = t->loginCFWithIAM(); !logged) return errs::Fail(logged.error());
  }
  auto found = t->orgRepository->FindByName(*org);
  if (!found) {
    return errs::Fail(errs::Wrap(T("Could not get org '{{.Org}}': ", text::Map{{"Org", *org}}), found.error()));
  }
  auto owner = fetcher->accountByOrg(models::OrganizationID{t->config->CurrentRegion().Name, found->Guid});
  if (!owner) {
    return errs::Fail(
        errs::Wrap(T("Could not get the account having org '{{.Org}}': ", text::Map{{"Org", *org}}), owner.error()));
  }
  return owner;
}

errs::Result<std::shared_ptr<account>> promptForAccount(terminal::UI& ui,
                                                        const std::vector<std::shared_ptr<account>>& accounts) {
  std::vector<std::string> choices;
  choices.reserve(accounts.size());
  for (const auto& acc : accounts) {
    const auto info = acc->accountInfo();
    choices.push_back(accountDisplayText(info.Name, info.GUID, info.LinkedOrvidAccountID));
  }
  auto chosen = util::ChooseListed(
      ui, {.Message = T("Select an account:"), .Choices = choices, .Required = true, .BlankLineBefore = false});
  if (!chosen) return errs::Fail(chosen.error());
  if (*chosen < 0) return std::shared_ptr<account>();
  return accounts[static_cast<size_t>(*chosen)];
}

errs::Result<> target::autoTargetCFAPIEndpoint() {
  const std::string endpoint = t->config->APIEndpoint();
  if (auto set = setCFEndpointOperator{t->config, t->cfConfigRefresher}.set(endpoint, false); !set) {
    return errs::Fail(errs::Wrap(
        T("Cloud not target Cloud Foundry ({{.Endpoint}}).\n", text::Map{{"Endpoint", endpoint}}), set.error()));
  }
  return {};
}

errs::Result<> target::setResourceGroup(const std::optional<std::string>& name) {
  auto set = name && !name->empty() ? t->setResourceGroup(*name) : t->setDefaultResourceGroup();
  if (!set) return errs::Fail(errs::Wrap(T("Could not set resource group:\n"), set.error()));
  return {};
}

// ----- public -----

errs::Result<> publicLogin::Run(const loginParams& params) {
  if (cloud::IsGlobalAPIEndpoint(Config->APIEndpoint())) {
    if (auto cleared = setRegionOperator{Config, target.t->apiConfigRefresher}.set(nullptr); !cleared) return cleared;
  }
  clearCF(*Config);
  if (auto done = authenticate(params); !done) return done;
  if (auto done = target.setAccount(params); !done) {
    clearSessionAfterAccountFailure(*Config, done.error());
    return done;
  }
  if (auto done = target.setResourceGroup(params.ResourceGroup); !done) return done;
  if (auto done = setRegion(params.Region); !done) return done;
  return target.setCF(params.cf);
}

errs::Result<> publicLogin::authenticate(const authParams& params) {
  iamAuth auth(EndpointLocator->IAMEndpoint(), IAMFactory, clients::NewConfigIAMTokenCache(Config));
  return commands::authenticate(*UI, auth, params);
}

errs::Result<> publicLogin::setRegion(const std::optional<std::string>& region) {
  if (Config->HasTargetedRegion() && !region) return {};
  auto found = getRegion(region);
  if (!found) return errs::Fail(errs::Wrap(T("Could not get region:\n"), found.error()));
  // Nothing chosen and nothing asked for: the region stays as it is. Only --no-region clears it.
  if (!*found && !region) return {};
  if (auto set = setRegionOperator{Config, target.t->apiConfigRefresher}.set(*found); !set) {
    return errs::Fail(errs::Wrap(T("Could not set region:\n"), set.error()));
  }
  target.t->targetedRegion = *found;
  if (*found) {
    UI->Say(T("Targeted region {{.Name}}\n", text::Map{{"Name", terminal::EntityNameColor((*found)->Name())}}));
  }
  return {};
}

errs::Result<std::shared_ptr<Region>> publicLogin::getRegion(const std::optional<std::string>& region) {
  if (region) return target.t->getRegion(*region);
  auto regions = target.t->determinRegionService()->List();
  if (!regions) return errs::Fail(regions.error());
  if (regions->empty()) {
    UI->Say("No regions found.");
    return std::shared_ptr<Region>();
  }
  if (regions->size() == 1) return regions->front();
  std::vector<std::string> names;
  names.reserve(regions->size());
  for (const auto& r : *regions) names.push_back(r->Name());
  auto chosen = util::ChooseListed(*UI, {.Message = T("Select a region (or press enter to skip):"), .Choices = names});
  if (!chosen) return errs::Fail(chosen.error());
  if (*chosen < 0) {
    UI->Say("");
    return std::shared_ptr<Region>();
  }
  return (*regions)[static_cast<size_t>(*chosen)];
}

// ----- dedicated -----

errs::Result<> dedicatedNextLogin::Run(const loginParams& params) {
  if (auto done = target.autoTargetCFAPIEndpoint(); !done) return done;
  if (auto done = authenticate(params); !done) return done;
  if (auto done = target.setAccount(params); !done) {
    clearSessionAfterAccountFailure(*Config, done.error());
    return done;
  }
  if (auto done = target.setResourceGroup(params.ResourceGroup); !done) return done;
  return target.setCF(params.cf);
}

errs::Result<> dedicatedNextLogin::authenticate(const authParams& params) {
  UI->Say(
      T("\nPublic IAM token service is available in the dedicated environment.\nLogin with your public "
        "Vivuzader, or use '--no-iam' to login as a dedicated user only.\n"));
  const auto cache = std::make_shared<iamTokenCache>();
  iamAuth auth(EndpointLocator->IAMEndpoint(), IAMFactory, cache);
  if (auto done = commands::authenticate(*UI, auth, params); !done) return done;

  const std::string iamAccessToken = trimTokenType(cache->IAMToken());
  auto uaa = UAARepo->AuthenticateWithIAMToken(iamAccessToken);
  if (!uaa) {
    const errs::Error exchange = uaa.error();
    const auto* server = exchange.As<authentication::ServerError>();
    if (server == nullptr || server->ErrorCode != kNoConnectedUser) {
      return errs::Fail(errs::Wrap(T("Could not get UAA token: "), exchange));
    }
    UI->Say(T("You are logging with an Vivuzader that does not associated with any dedicated user."));
    UI->Say(T("To set up the connection, input the credentials of the dedicated user."));
    auto connected = connectDedicatedUser(iamAccessToken);
    if (!connected) return errs::Fail(errs::Wrap(T("Could not connect to dedicated ID: "), exchange));
    uaa = std::move(connected);
  }

  Config->SetIAMToken(cache->IAMToken());
  Config->SetIAMRefreshToken(cache->IAMRefreshToken());
  const auto cf = Config->CFConfig();
  cf->SetUAAToken(uaa->Text());
  cf->SetUAARefreshToken(uaa->RefreshToken);
  UI->Say(T("Connected to dedicated user {{.UAAUser}}",
            text::Map{{"UAAUser", terminal::EntityNameColor(cf->UserEmail())}}));
  return {};
}

errs::Result<authentication::Token> dedicatedNextLogin::connectDedicatedUser(const std::string& iamAccessToken) {
  auto prompts = getPromptsFromLoginServer(*LoginRepo);
  if (!prompts) return errs::Fail(prompts.error());

  const std::string byPassword = T("Username and password");
  const passcodePrompt passcode = prompts->PasscodePrompt();
  UI->Say("");
  terminal::PromptOptions options;
  options.HideDefault = true;
  options.Required = true;
  std::string answer;
  auto resolved =
      UI->ChoicesPrompt(T("Choose a credential type:"), {byPassword, passcode.PromptMessage}, options).Resolve(&answer);
  if (!resolved) return errs::Fail(resolved.error());

  authentication::Token last;
  const auto repo = UAARepo;
  errs::Result<> flow;
  if (answer == byPassword) {
    passwordAuth auth{.UsernamePrompt = prompts->UsernamePrompt(),
                      .PasswordPrompt = prompts->PasswordPrompt(),
                      .AuthFunc = [&](const std::string& username, const std::string& password) -> errs::Result<> {
                        auto token = repo->AuthenticatePasswordAndConnectIAM(username, password, iamAccessToken);
                        if (!token) return errs::Fail(token.error());
                        last = std::move(*token);
                        return {};
                      }};
    flow = auth.Run(*UI, "", "");
  } else if (answer == passcode.PromptMessage) {
    ssoAuth auth{.PasscodePrompt = passcode,
                 .AuthFunc = [&](const std::string& code) -> errs::Result<> {
                   auto token = repo->AuthenticateSSOAndConnectIAM(code, iamAccessToken);
                   if (!token) return errs::Fail(token.error());
                   last = std::move(*token);
                   return {};
                 },
                 .OpenBrowser = {}};
    flow = auth.Run(*UI);
  } else {
    return errs::Fail("unrecognized credential type: " + answer);
  }
  if (!flow) return errs::Fail(T("unable to authenticate"));
  return last;
}

// ----- legacy -----

errs::Result<> legacyLogin::Run(const loginParams& params) {
  if (auto done = target.autoTargetCFAPIEndpoint(); !done) return done;
  if (auto done = authenticate(params); !done) return done;
  if (auto done = target.setAccount(params); !done) return done;
  return target.setCF(params.cf);
}

errs::Result<> legacyLogin::authenticate(const authParams& params) {
  auto prompts = getPromptsFromLoginServer(*LoginRepo);
  if (!prompts) return errs::Fail(prompts.error());
  uaaAuth auth(std::move(*prompts), UAARepo, clients::NewCFConfigUAATokenCache(Config));
  return commands::authenticate(*UI, auth, params);
}

}  // namespace commands
