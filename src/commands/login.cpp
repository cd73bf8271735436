// The "login" command: options, the endpoint step, the flavour choice and the closing summary.
#include "commands/login.hpp"

#include "cloud/cloud.hpp"
#include "commands/api_command.hpp"
#include "commands/target_display.hpp"
#include "commands/version_check.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {

using i18n::T;

command_registry::CommandMetadata Login::GetMetadata() const {
  using command_registry::BoolFlag;
  using command_registry::StringFlag;
  return command_registry::MetadataIn(
      "", "login", T("Log user in"),
      T("${COMMAND_NAME} login [-a API_ENDPOINT] [--sso] [-u USERNAME] [-p PASSWORD] [--apikey KEY | @KEY_FILE] "
        "[--no-iam] [-c ACCOUNT_ID | --no-account] [-g RESOURCE_GROUP] [-r REGION | --no-region] [-o ORG] "
        "[-s SPACE]\n\n") +
          terminal::WarningColor(
              T("WARNING:\n   Providing your password as a command line option is not recommended\n   Your password "
                "might be visible to others and might be recorded in your shell history\n\n")) +
          T("EXAMPLE:\n"
            "   ${COMMAND_NAME} login\n"
            "         Omit username and password to login interactively, ${COMMAND_NAME} will prompt for both\n"
            "   ${COMMAND_NAME} login -u name@example.com -p ki77soLM\n"
            "         Specify username and password as arguments\n"
            "   ${COMMAND_NAME} login -u name@example.com -p \"my password\"\n"
            "         Use quotation marks (\") around passwords that have spaces\n"
            "   ${COMMAND_NAME} login -u name@example.com -p \"\\\"password\"\\\"\n"
            "         Use backslash (\\) to escape quotation marks if they are used in the password\n"
            "   ${COMMAND_NAME} login --apikey K8d3P_7hQxLmV2bWt9-Rn4eA-6jUc0MsG5kZp3HwYv1oT\n"
            "         Use an API key to log in\n"
            "   ${COMMAND_NAME} login --apikey @my_key_file\n"
            "         Use a key file to log in\n"
            "   TALVANECLOUD_API_KEY=YOUR_API_KEY_VALUE ${COMMAND_NAME} login\n"
            "         If environment variable 'TALVANECLOUD_API_KEY' is set, login with the API key value specificed "
            "by it\n"
            "   ${COMMAND_NAME} login --sso\n"
            "         Request that ${COMMAND_NAME} provide a URL to obtain a one-time password to log in\n"),
      {
          StringFlag("a", T("API endpoint (For example: https://api.DomainName)")),
          StringFlag("r", T("Name of region, such as 'us-south' or 'eu-gb'")),
          StringFlag("u", T("Username")),
          StringFlag("p", T("Password")),
          StringFlag("c", T("Account ID")),
          StringFlag("g", T("Resource Group")),
          StringFlag("o", T("Organization (deprecated, use '${COMMAND_NAME} target -o ORG')")),
          StringFlag("s", T("Space (deprecated, use '${COMMAND_NAME} target -s SPACE')")),
          StringFlag("apikey", T("Key string or @KEY_FILE")),
          BoolFlag("sso", T("Use a one-time password to log in")),
          BoolFlag("no-iam", T("Force authenticating with login server instead of public IAM")),
          BoolFlag("skip-ssl-validation", T("Bypass SSL validation of HTTP requests. This option is not recommended.")),
          BoolFlag("no-account", T("Force login without account. This option is not recommended.")),
          BoolFlag("no-region", T("Force login without targeting a region.")),
      });
}

errs::Result<> Login::Run(command_registry::Context& context) {
  // A refused command line changes nothing: the pairs are checked before the session is ended.
  if (context.Bool("no-account") && !context.String("c").empty()) return errs::Fail(errors::ErrInvalidUsage());
  if (context.Bool("no-region") && !context.String("r").empty()) return errs::Fail(errors::ErrInvalidUsage());

  clearCF(*config);
  config->ClearSession();

  if (auto set = targetAPI(context); !set) return set;

  auto result = login(context);
  showConfiguration(*ui, *config);
  (void)CheckCLIVersion(config, *ui, *cliInfoRepo);
  return result;
}

std::pair<std::string, bool> Login::decideEndpoint(const command_registry::Context& context) const {
  std::string endpoint = context.String("a");
  bool skip = context.Bool("skip-ssl-validation");
  if (endpoint.empty()) {
    endpoint = config->APIEndpoint();
    skip = skip || config->IsSSLDisabled();
  }
  if (endpoint.empty()) endpoint = DefaultAPIEndpoint();
  ui->Say(T("API endpoint: {{.Endpoint}}", text::Map{{"Endpoint", terminal::EntityNameColor(endpoint)}}));
  return {endpoint, skip};
}

errs::Result<> Login::targetAPI(const command_registry::Context& context) {
  const auto [endpoint, skip] = decideEndpoint(context);
  Api api(*ui, config, apiConfigRefresher, cliInfoRepo, restClient);
  return api.setAPIEndpoint(endpoint, skip);
}

std::shared_ptr<Target> Login::newTarget() const {
  return NewTarget(*ui, config, accountRepo, uaaRepo, iamRepoFactory, zidoRegionRepo, rcRegionRepo, nullptr,
                   resourceGroupRepo, cfOrgRepo, cfQuotaRepo, cfSpaceRepo, apiConfigRefresher, cfConfigRefresher,
                   nullptr);
}

errs::Result<> Login::login(const command_registry::Context& context) {
  const commands::target steps{newTarget()};
  if (cloud::IsGlobalAPIEndpoint(config->APIEndpoint()) && context.Bool("no-iam")) {
    return errs::Fail(T("The option '--no-iam' is not allowed in your target environment"));
  }

  std::unique_ptr<loginActor> actor;
  if (!context.Bool("no-iam") && !endpointLocator->IAMEndpoint().empty()) {
    if (config->CloudType() == "dedicated") {
      auto dedicated = std::make_unique<dedicatedNextLogin>();
      dedicated->UI = ui;
      dedicated->Config = config;
      dedicated->IAMFactory = iamRepoFactory;
      dedicated->UAARepo = uaaRepo;
      dedicated->LoginRepo = loginRepo;
      dedicated->AccountRepo = accountRepo;
      dedicated->EndpointLocator = endpointLocator;
      dedicated->target = steps;
      actor = std::move(dedicated);
    } else {
      auto pub = std::make_unique<publicLogin>();
      pub->UI = ui;
      pub->Config = config;
      pub->IAMFactory = iamRepoFactory;
      pub->UAARepo = uaaRepo;
      pub->AccountRepo = accountRepo;
      pub->EndpointLocator = endpointLocator;
      pub->target = steps;
      actor = std::move(pub);
    }
  } else {
    auto legacy = std::make_unique<legacyLogin>();
    legacy->UI = ui;
    legacy->Config = config->CFConfig();
    legacy->UAARepo = uaaRepo;
    legacy->LoginRepo = loginRepo;
    legacy->AccountRepo = accountRepo;
    legacy->target = steps;
    actor = std::move(legacy);
  }

  const loginParams params = parse(context);
  if (params.IsAPIKeyFromEnv) ui->Say(T("Logging in with API key from environment variable..."));
  return actor->Run(params);
}

loginParams Login::parse(const command_registry::Context& context) const {
  loginParams params;
  params.Username = context.String("u");
  params.Password = context.String("p");
  params.APIKey = context.String("apikey");
  if (context.IsSet("apikey")) {
    params.CredType = credTypeAPIKey;
  } else if (context.Bool("sso")) {
    params.CredType = credTypeSSO;
  } else if (const std::string envKey = veltric::EnvAPIKey.Get(); envKey.empty()) {
    params.CredType = credTypePassword;
  } else if (context.IsSet("u") || context.IsSet("p")) {
    params.CredType = credTypePassword;
  } else {
    params.CredType = credTypeAPIKey;
    params.APIKey = envKey;
    params.IsAPIKeyFromEnv = true;
  }
  params.cf = parseTargetCFParams(context);
  if (context.IsSet("g")) params.ResourceGroup = context.String("g");
  if (context.IsSet("c")) {
    params.AccountID = context.String("c");
  } else if (context.Bool("no-account")) {
    params.AccountID = std::string();
  }
  if (context.IsSet("r")) {
    params.Region = context.String("r");
  } else if (context.Bool("no-region")) {
    params.Region = std::string();
  }
  return params;
}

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
                                std::shared_ptr<rest::Client> restClient) {
  auto login = std::make_shared<Login>();
  login->ui = &ui;
  login->config = std::move(config);
  login->endpointLocator = std::move(endpointLocator);
  login->loginRepo = std::move(loginRepo);
  login->uaaRepo = std::move(uaaRepo);
  login->iamRepoFactory = std::move(iamRepoFactory);
  login->zidoRegionRepo = std::move(zidoRegionRepo);
  login->rcRegionRepo = std::move(rcRegionRepo);
  login->accountRepo = std::move(accountRepo);
  login->resourceGroupRepo = std::move(resourceGroupRepo);
  login->cfOrgRepo = std::move(cfOrgRepo);
  login->cfQuotaRepo = std::move(cfQuotaRepo);
  login->cfSpaceRepo = std::move(cfSpaceRepo);
  login->apiConfigRefresher = std::move(apiConfigRefresher);
  login->cfConfigRefresher = std::move(cfConfigRefresher);
  login->cliInfoRepo = std::move(cliInfoRepo);
  login->restClient = std::move(restClient);
  return login;
}

}  // namespace commands
