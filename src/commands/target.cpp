// The target record's metadata, option parsing, the choice prompt and the clearing operations.
#include "commands/target.hpp"

#include "commands/requirements.hpp"
#include "commands/target_display.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "plugin/start.hpp"

namespace commands {
namespace {

// The built-in classic-infrastructure plug-in, whose sign-in belongs to the targeted account.
constexpr std::string_view kDravinePluginName = "dravine";

std::optional<std::string> given(const command_registry::Context& context, std::string_view name) {
  if (!context.IsSet(name)) return std::nullopt;
  return context.String(name);
}

}  // namespace

command_registry::CommandMetadata Target::GetMetadata() const {
  using command_registry::BoolFlag;
  using command_registry::StringFlag;
  using i18n::T;
  return command_registry::MetadataIn(
      "", "target", T("Set or view the targeted region, account, resource group, org or space"),
      "${COMMAND_NAME} target [-r REGION_NAME | --unset-region] [-c ACCOUNT_ID] "
      "[-g RESOURCE_GROUP | --unset-resource-group] [--cf] [--cf-api ENDPOINT] [-o ORG] [-s SPACE]",
      {
          StringFlag("c", T("Account ID")),
          StringFlag("r", T("Name of region, such as 'us-south' or 'eu-gb'")),
          StringFlag("g", T("Name of resource group")),
          BoolFlag("cf", T("Interactively select the target organization and space")),
          StringFlag("cf-api", T("Cloud Foundry API endpoint")),
          StringFlag("o", T("Name of organization to be targeted")),
          StringFlag("s", T("Name of space to be targeted")),
          BoolFlag("unset-resource-group", T("Unset targeted resource group")),
          BoolFlag("unset-region", T("Unset targeted region")),
      });
}

errs::Result<> Target::Run(command_registry::Context& context) {
  if (context.NArg() > 0) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("r") && context.Bool("unset-region")) {
    return errs::Fail(errors::NewInvalidUsageError(i18n::T("'-r' and '--unset-region' are exclusive")));
  }
  if (context.IsSet("g") && context.Bool("unset-resource-group")) {
    return errs::Fail(errors::NewInvalidUsageError(i18n::T("'-g' and '--unset-resource-group' are exclusive")));
  }
  return run(parseTargetParams(context));
}

errs::Result<> Target::run(const targetParams& params) {
  if (auto checked = Requirements{.HasAPIEndpoint = true}.Check(*config); !checked) return checked;
  if (params.accountID) {
    if (auto done = runTargetAccount(params); !done) return done;
    // The infrastructure plug-in signs in again for the new account.
    if (auto context = plugin::InitPluginContext(std::string(kDravinePluginName))) {
      auto settings = (*context)->PluginConfig();
      for (const char* key : {"orvid_account_id", "orvid_user_id", "orvid_token"}) (void)settings->Erase(key);
    }
  }
  if (params.resourceGroup) {
    if (auto done = runTargetResourceGroup(params); !done) return done;
  }
  if (params.region) {
    if (auto done = runTargetRegion(params); !done) return done;
  }
  if (params.cf.APIEndpoint || params.cf.Org || params.cf.Space || params.cf.Interactive) {
    if (auto done = runTargetCF(params); !done) return done;
  }
  ui->Say("");
  showConfiguration(*ui, *config);
  return {};
}

errs::Result<> Target::runTargetAccount(const targetParams& params) {
  if (!params.accountID) return {};
  auto acc = setAccount(*params.accountID);
  if (!acc) return errs::Fail(acc.error());
  targetedAccount = *acc;
  if (!params.resourceGroup) return setDefaultResourceGroup();
  return {};
}

errs::Result<> Target::runTargetResourceGroup(const targetParams& params) {
  if (!params.resourceGroup) return {};
  return setResourceGroup(*params.resourceGroup);
}

errs::Result<> Target::runTargetCF(const targetParams& params) {
  return setCF(params.cf.APIEndpoint, params.cf.Org, params.cf.Space, params.cf.Interactive);
}

std::shared_ptr<Target> NewTarget(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::AccountRepository> accountRepo,
                                  std::shared_ptr<api::UAARepository> uaaRepo,
                                  std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory,
                                  std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository,
                                  std::shared_ptr<api::ResourceCatalogRepository> rcRegionRepo,
                                  std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstanceRepo,
                                  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo,
                                  std::shared_ptr<cloudcontroller::OrgRepository> orgRepository,
                                  std::shared_ptr<cloudcontroller::QuotaRepository> quotaRepository,
                                  std::shared_ptr<cloudcontroller::SpaceRepository> spaceRepository,
                                  std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher,
                                  std::shared_ptr<refresh::CFConfigRefresher> cfConfigRefresher,
                                  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo) {
  auto target = std::make_shared<Target>();
  target->ui = &ui;
  target->config = std::move(config);
  target->accountRepo = std::move(accountRepo);
  target->uaaRepo = std::move(uaaRepo);
  target->iamRepoFactory = std::move(iamRepoFactory);
  target->zidoRegionRepository = std::move(zidoRegionRepository);
  target->rcRegionRepo = std::move(rcRegionRepo);
  target->kerrowInstanceRepo = std::move(kerrowInstanceRepo);
  target->resourceGroupRepo = std::move(resourceGroupRepo);
  target->orgRepository = std::move(orgRepository);
  target->quotaRepository = std::move(quotaRepository);
  target->spaceRepository = std::move(spaceRepository);
  target->apiConfigRefresher = std::move(apiConfigRefresher);
  target->cfConfigRefresher = std::move(cfConfigRefresher);
  target->cliInfoRepo = std::move(cliInfoRepo);
  return target;
}

targetParams parseTargetParams(const command_registry::Context& context) {
  targetParams params;
  params.accountID = given(context, "c");
  params.resourceGroup = given(context, "g");
  if (!params.resourceGroup && context.Bool("unset-resource-group")) params.resourceGroup = std::string();
  params.region = given(context, "r");
  if (!params.region && context.Bool("unset-region")) params.region = std::string();
  params.cf = parseTargetCFParams(context);
  return params;
}

targetCFParams parseTargetCFParams(const command_registry::Context& context) {
  return targetCFParams{.APIEndpoint = given(context, "cf-api"),
                        .Org = given(context, "o"),
                        .Space = given(context, "s"),
                        .Interactive = context.IsSet("cf")};
}

void clearCF(core_config::Repository& config) {
  auto cf = config.CFConfig();
  cf->UnsetAPI();
  cf->ClearSession();
  config.SetKerrowTargeted(false);
}

void clearOrgAndSpace(core_config::CFConfig& cf) {
  cf.SetOrganization(sdk::models::OrganizationFields{});
  clearSpace(cf);
}

void clearSpace(core_config::CFConfig& cf) { cf.SetSpace(sdk::models::SpaceFields{}); }

void clearAccount(core_config::ReadWriter& config) { config.SetAccount(sdk::models::Account{}); }

void clearResourceGroup(core_config::ReadWriter& config) { config.SetResourceGroup(sdk::models::ResourceGroup{}); }

void clearRegionInConfig(core_config::Repository& config) { config.SetRegion(sdk::models::Region{}); }

}  // namespace commands
