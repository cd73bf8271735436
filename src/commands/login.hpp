// The "login" command: its options, the credential flows, the authenticators that store tokens, the
// target steps after authentication and the three login flavours (public, dedicated, legacy).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/accounts.hpp"
#include "api/authentication.hpp"
#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cli_info.hpp"
#include "api/clients/token_providers.hpp"
#include "api/endpoints/endpoints.hpp"
#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "api/resource_groups.hpp"
#include "authentication/token.hpp"
#include "command_registry/command.hpp"
#include "command_registry/context.hpp"
#include "commands/target.hpp"
#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/cf_config.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "models/iam.hpp"
#include "terminal/ui.hpp"

namespace commands {

// ----- parsed options -----

enum credentialType : int { credTypePassword = 0, credTypeAPIKey = 1, credTypeSSO = 2 };

/// How to authenticate.
struct authParams {
  credentialType CredType = credTypePassword;
  std::string Username;
  std::string Password;
  std::string APIKey;
  bool IsAPIKeyFromEnv = false;
};

/// The parsed command line of `login`. For the account and region a present, empty value is the
/// "no account" / "no region" switch.
struct loginParams : authParams {
  std::optional<std::string> AccountID;
  std::optional<std::string> Region;
  std::optional<std::string> ResourceGroup;
  targetCFParams cf;
};

// ----- credential flows -----

struct passcodePrompt {
  /// Shown before the passcode is asked for.
  std::string PromptMessage;
  /// Where the user obtains a passcode.
  std::string PasscodeURL;
};

using attemptFunc = std::function<errs::Result<>()>;

struct passwordAuth {
  std::string UsernamePrompt;
  std::string PasswordPrompt;
  std::function<errs::Result<>(const std::string& username, const std::string& password)> AuthFunc;

  /// Asks for a missing user name once; a given password gets one attempt, a typed one up to three.
  errs::Result<> Run(terminal::UI& ui, std::string username, const std::string& password) const;
};

struct apiKeyAuth {
  std::function<errs::Result<>(const std::string& apiKey)> AuthFunc;

  /// "@path" reads the key from a file; one attempt with the key trimmed of white space.
  errs::Result<> Run(terminal::UI& ui, const std::string& apiKey) const;
};

struct ssoAuth {
  commands::passcodePrompt PasscodePrompt;
  std::function<errs::Result<>(const std::string& passcode)> AuthFunc;
  /// Opens the passcode page; the user's browser unless a test replaces it.
  std::function<errs::Result<>(const std::string& url)> OpenBrowser;

  /// Up to three tries, each offering the browser and asking for the hidden passcode.
  errs::Result<> Run(terminal::UI& ui) const;
};

/// What the flows ask and do for one token service.
class authenticator {
 public:
  virtual ~authenticator() = default;
  virtual errs::Result<apiKeyAuth> APIKeyAuth() = 0;
  virtual errs::Result<passwordAuth> PasswordAuth() = 0;
  virtual errs::Result<ssoAuth> SSOAuth() = 0;
};

/// An authentication failure that further tries cannot cure; its text is the wrapped error's.
class nonRetryableError : public errs::ErrorBase {
 public:
  explicit nonRetryableError(errs::Error wrapped) : err(std::move(wrapped)) {}
  std::string Error() const override { return err.Text(); }
  const errs::ErrorBase* Unwrap() const override { return &err.Base(); }

  errs::Error err;
};

/// Runs the flow of the credential type; a failed flow is "Unable to authenticate." (the flow has
/// printed the reason), an authenticator that cannot be made its own error.
errs::Result<> authenticate(terminal::UI& ui, authenticator& auth, const authParams& params);
/// At most three tries of prompt and attempt; a failing prompt or a non-retryable failure ends at once.
errs::Result<> authWithRetry(terminal::UI& ui, const attemptFunc& prompt, const attemptFunc& attempt);
/// "Authenticating...", the attempt, then "OK" or the mapped error as an ordinary line.
errs::Result<> authOnce(terminal::UI& ui, const attemptFunc& attempt);
/// The token clients' server errors as the user's messages; any other error unchanged.
errs::Error handleAuthError(const errs::Error& err);
/// The key of a key file: the "apikey" member of a JSON document, or the whole content.
errs::Result<std::string> readAPIKeyFile(const std::string& path);

/// The login server's prompts by name; a missing name reads as an empty record.
struct loginPrompts {
  std::map<std::string, models::LoginPrompt> prompts;

  std::string UsernamePrompt() const;
  std::string PasswordPrompt() const;
  commands::passcodePrompt PasscodePrompt() const;
};

errs::Result<loginPrompts> getPromptsFromLoginServer(api::LoginRepository& repo);
commands::passcodePrompt generatePasscodePrompt(const std::string& url);
/// The first http or https URL in the text, or "".
std::string retrieveURLFromString(const std::string& text);

// ----- authenticators and token stores -----

/// Where a login keeps the tokens it gets: the token caches of the API clients (the configuration's
/// through clients::NewConfigIAMTokenCache and clients::NewCFConfigUAATokenCache).
using iamTokenStore = clients::IAMTokenCache;
using uaaTokenStore = clients::UAATokenCache;

/// Identity-service tokens kept in memory for one login.
class iamTokenCache final : public iamTokenStore {
 public:
  std::string IAMRefreshToken() const override { return iamRefreshToken; }
  std::string IAMToken() const override { return iamToken; }
  void SetIAMRefreshToken(const std::string& token) override { iamRefreshToken = token; }
  void SetIAMToken(const std::string& token) override { iamToken = token; }

  std::string iamToken;
  std::string iamRefreshToken;
};

void saveIAMToken(const authentication::Token& token, iamTokenStore& store);
void saveUAAToken(const authentication::Token& token, uaaTokenStore& store);

/// Tokens of the identity service.
class iamAuth final : public authenticator {
 public:
  iamAuth(std::string iamEndpoint, std::shared_ptr<api::IAMRepositoryFactory> factory,
          std::shared_ptr<iamTokenStore> store)
      : IAMEndpoint(std::move(iamEndpoint)), IAMFactory(std::move(factory)), TokenStore(std::move(store)) {}
  errs::Result<apiKeyAuth> APIKeyAuth() override;
  errs::Result<passwordAuth> PasswordAuth() override;
  errs::Result<ssoAuth> SSOAuth() override;

  std::string IAMEndpoint;
  std::shared_ptr<api::IAMRepositoryFactory> IAMFactory;
  std::shared_ptr<iamTokenStore> TokenStore;
};

/// Tokens of the Cloud Foundry UAA, with the login server's prompts.
class uaaAuth final : public authenticator {
 public:
  uaaAuth(loginPrompts prompts, std::shared_ptr<api::UAARepository> repo, std::shared_ptr<uaaTokenStore> store)
      : LoginPrompt(std::move(prompts)), Repo(std::move(repo)), TokenStore(std::move(store)) {}
  errs::Result<apiKeyAuth> APIKeyAuth() override;
  errs::Result<passwordAuth> PasswordAuth() override;
  errs::Result<ssoAuth> SSOAuth() override;

  loginPrompts LoginPrompt;
  std::shared_ptr<api::UAARepository> Repo;
  std::shared_ptr<uaaTokenStore> TokenStore;
};

// ----- target steps -----

/// Login's own account, resource-group and Cloud Foundry steps over the target record of one run.
struct target {
  std::shared_ptr<Target> t;

  /// Only when an organisation or a space is given.
  errs::Result<> setCF(const targetCFParams& params);
  errs::Result<> setAccount(const loginParams& params);
  errs::Result<std::shared_ptr<account>> determineTargetAccount(const std::optional<std::string>& accountID,
                                                                const std::optional<std::string>& region,
                                                                const std::optional<std::string>& org);
  errs::Result<> autoTargetCFAPIEndpoint();
  /// A name targets that group; none (or an empty one) the account's default group.
  errs::Result<> setResourceGroup(const std::optional<std::string>& name);
};

errs::Result<std::shared_ptr<account>> promptForAccount(terminal::UI& ui,
                                                        const std::vector<std::shared_ptr<account>>& accounts);

// ----- flavours -----

class loginActor {
 public:
  virtual ~loginActor() = default;
  virtual errs::Result<> Run(const loginParams& params) = 0;
};

/// A public cloud with the identity service: tokens in the core configuration.
class publicLogin final : public loginActor {
 public:
  errs::Result<> Run(const loginParams& params) override;
  errs::Result<> authenticate(const authParams& params);
  errs::Result<> setRegion(const std::optional<std::string>& region);
  errs::Result<std::shared_ptr<Region>> getRegion(const std::optional<std::string>& region);

  terminal::UI* UI = nullptr;
  std::shared_ptr<core_config::ReadWriter> Config;
  std::shared_ptr<api::IAMRepositoryFactory> IAMFactory;
  std::shared_ptr<api::UAARepository> UAARepo;
  std::shared_ptr<api::AccountRepository> AccountRepo;
  std::shared_ptr<endpoints::EndpointLocator> EndpointLocator;
  commands::target target;
};

/// A dedicated cloud with the public identity service: IAM tokens exchanged for UAA tokens of a
/// connected dedicated user.
class dedicatedNextLogin final : public loginActor {
 public:
  errs::Result<> Run(const loginParams& params) override;
  errs::Result<> authenticate(const authParams& params);
  errs::Result<authentication::Token> connectDedicatedUser(const std::string& iamAccessToken);

  terminal::UI* UI = nullptr;
  std::shared_ptr<core_config::ReadWriter> Config;
  std::shared_ptr<api::IAMRepositoryFactory> IAMFactory;
  std::shared_ptr<api::UAARepository> UAARepo;
  std::shared_ptr<api::LoginRepository> LoginRepo;
  std::shared_ptr<api::AccountRepository> AccountRepo;
  std::shared_ptr<endpoints::EndpointLocator> EndpointLocator;
  commands::target target;
};

/// A cloud without the identity service: UAA tokens in the Cloud Foundry half.
class legacyLogin final : public loginActor {
 public:
  errs::Result<> Run(const loginParams& params) override;
  errs::Result<> authenticate(const authParams& params);

  terminal::UI* UI = nullptr;
  std::shared_ptr<core_config::CFConfig> Config;
  std::shared_ptr<api::UAARepository> UAARepo;
  std::shared_ptr<api::LoginRepository> LoginRepo;
  std::shared_ptr<api::AccountRepository> AccountRepo;
  commands::target target;
};

// ----- the command -----

class Login final : public command_registry::Command {
 public:
  /// "login" with its fourteen options; the usage ends with the password warning and eight examples.
  command_registry::CommandMetadata GetMetadata() const override;
  /// Refuses the exclusive pairs first, then ends the old session, sets the endpoint and logs in; the
  /// summary and the version check follow the login whatever its result.
  errs::Result<> Run(command_registry::Context& context) override;

  /// The endpoint to set and whether to skip certificate validation.
  std::pair<std::string, bool> decideEndpoint(const command_registry::Context& context) const;
  errs::Result<> targetAPI(const command_registry::Context& context);
  errs::Result<> login(const command_registry::Context& context);
  loginParams parse(const command_registry::Context& context) const;
  /// The target record of one run.
  std::shared_ptr<Target> newTarget() const;

  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<endpoints::EndpointLocator> endpointLocator;
  std::shared_ptr<api::LoginRepository> loginRepo;
  std::shared_ptr<api::UAARepository> uaaRepo;
  std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory;
  std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepo;
  std::shared_ptr<api::ResourceCatalogRepository> rcRegionRepo;
  std::shared_ptr<api::AccountRepository> accountRepo;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
  std::shared_ptr<cloudcontroller::OrgRepository> cfOrgRepo;
  std::shared_ptr<cloudcontroller::QuotaRepository> cfQuotaRepo;
  std::shared_ptr<cloudcontroller::SpaceRepository> cfSpaceRepo;
  std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher;
  std::shared_ptr<refresh::CFConfigRefresher> cfConfigRefresher;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo;
  std::shared_ptr<rest::Client> restClient;
};

std::shared_ptr<Login> NewLogin(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<endpoints::EndpointLocator> endpointLocator,
                                std::shared_ptr<api::LoginRepository> loginRepo,
                                std::shared_ptr<api::UAARepository> uaaRepo,
                                std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory,
                                std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepo,
                                std::shared_ptr<api::ResourceCatalogRepository> rcRegionRepo,
                                std::shared_ptr<api::AccountRepository> accountRepo,
                                std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                std::shared_ptr<cloudcontroller::OrgRepository> cfOrgRepo,
                                std::shared_ptr<cloudcontroller::QuotaRepository> cfQuotaRepo,
                                std::shared_ptr<cloudcontroller::SpaceRepository> cfSpaceRepo,
                                std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher,
                                std::shared_ptr<refresh::CFConfigRefresher> cfConfigRefresher,
                                std::shared_ptr<api::CLIInfoRepository> cliInfoRepo,
                                std::shared_ptr<rest::Client> restClient);

}  // namespace commands
