// The target record shared by `target` and `login`: its repositories, metadata and options, the parsed
// options, the choice prompt and the operations that drop target values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/accounts.hpp"
#include "api/authentication.hpp"
#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/cli_info.hpp"
#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "api/resource_groups.hpp"
#include "authentication/token.hpp"
#include "command_registry/command.hpp"
#include "command_registry/context.hpp"
#include "commands/account_region.hpp"
#include "models/cf.hpp"
#include "models/resource_group.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/cf_config.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "terminal/ui.hpp"

namespace commands {

/// The Cloud Foundry options, shared with `login`. An absent option is nullopt; a given one holds its
/// value, which may be empty.
struct targetCFParams {
  std::optional<std::string> APIEndpoint;
  std::optional<std::string> Org;
  std::optional<std::string> Space;
  bool Interactive = false;
};

/// The parsed options of `target`; a present, empty value means "none".
struct targetParams {
  std::optional<std::string> accountID;
  std::optional<std::string> resourceGroup;
  std::optional<std::string> region;
  targetCFParams cf;
};

/// One Cloud Foundry instance that may be targeted, made for one run and never stored.
struct cfInstance {
  /// "public CF <region>" for a public instance; the environment's name for a Kerrow environment.
  std::string Name;
  std::string APIEndpoint;
  /// Empty for a Kerrow environment.
  std::string Region;
  bool Available = false;
  bool Kerrow = false;
  bool operator==(const cfInstance&) const = default;
};

/// The record the target steps run on; `target` is this record, and `login` makes its own for its target
/// steps. Every field but the last two is set when the record is built and never changes;
/// `targetedAccount` and `targetedRegion` start empty and are filled by the account and region steps of
/// one run, so that later steps reuse them. `ui` is not owned and must outlive the record.
struct Target : command_registry::Command {
  terminal::UI* ui = nullptr;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<api::AccountRepository> accountRepo;
  std::shared_ptr<api::UAARepository> uaaRepo;
  std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory;
  std::shared_ptr<api::ZIDORegionRepository> zidoRegionRepository;
  std::shared_ptr<api::ResourceCatalogRepository> rcRegionRepo;
  std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstanceRepo;
  std::shared_ptr<api::ResourceGroupRepository> resourceGroupRepo;
  std::shared_ptr<cloudcontroller::OrgRepository> orgRepository;
  std::shared_ptr<cloudcontroller::QuotaRepository> quotaRepository;
  std::shared_ptr<cloudcontroller::SpaceRepository> spaceRepository;
  std::shared_ptr<refresh::APIConfigRefresher> apiConfigRefresher;
  std::shared_ptr<refresh::CFConfigRefresher> cfConfigRefresher;
  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo;

  std::shared_ptr<account> targetedAccount;
  std::shared_ptr<Region> targetedRegion;

  /// "target" with its nine options, texts translated.
  command_registry::CommandMetadata GetMetadata() const override;
  /// Refuses positional arguments and the two exclusive pairs before anything is read, then `run`.
  errs::Result<> Run(command_registry::Context& context) override;
  /// Account, resource group, region and Cloud Foundry steps in this order, then the summary.
  errs::Result<> run(const targetParams& params);

  errs::Result<> runTargetAccount(const targetParams& params);
  errs::Result<> runTargetResourceGroup(const targetParams& params);
  errs::Result<> runTargetRegion(const targetParams& params);
  errs::Result<> runTargetCF(const targetParams& params);

  // Account and resource group.
  /// The account of the id (none for an empty id) targeted through the set-account operator.
  errs::Result<std::shared_ptr<account>> setAccount(const std::string& id);
  /// An empty name clears the resource group without any check or request.
  errs::Result<> setResourceGroup(const std::string& name);
  /// The account's default group; nothing (and no error) where groups cannot be queried.
  errs::Result<> setDefaultResourceGroup();
  /// The one group of the name, or the user's choice among several; the empty record for no choice.
  errs::Result<models::ResourceGroup> getResourceGroup(const std::string& name);

  // Region.
  std::shared_ptr<RegionService> determinRegionService() const;
  /// No region (and no error) for an empty name.
  errs::Result<std::shared_ptr<Region>> getRegion(const std::string& name);
  errs::Result<std::shared_ptr<Region>> setRegion(const std::string& name);

  // Cloud Foundry endpoint, organisation and space.
  errs::Result<> setCF(const std::optional<std::string>& cfAPI, const std::optional<std::string>& org,
                       const std::optional<std::string>& space, bool interactive);
  errs::Result<> setCFEndpoint(const std::optional<std::string>& cfAPI, bool interactive);
  /// The endpoint to target and whether it is a Kerrow environment.
  errs::Result<std::pair<std::string, bool>> getCFEndpoint(const std::optional<std::string>& cfAPI, bool interactive);
  errs::Result<cfInstance> findCFInstanceByEndpoint(const std::string& endpoint,
                                                    const std::shared_ptr<Region>& region);
  errs::Result<std::vector<cfInstance>> listKerrowInstances(bool onlyAvailable);
  /// The targeted region (reusing `targetedRegion`), or null when none is targeted.
  errs::Result<std::shared_ptr<Region>> getCurrentRegion();
  /// Exchanges the IAM token for UAA tokens of the targeted Cloud Foundry and stores them; a failure
  /// empties the Cloud Foundry session.
  errs::Result<> loginCFWithIAM();

  errs::Result<> setOrg(const std::optional<std::string>& name, bool interactive);
  errs::Result<models::OrganizationFields> getOrg(const std::optional<std::string>& name, bool interactive);
  /// At most 50 organisations; on a public Cloud Foundry with an account only the account's own.
  errs::Result<std::vector<models::OrganizationFields>> listOrgs();
  errs::Result<models::OrganizationFields> findOrg(const std::string& name);
  errs::Result<std::vector<models::AccountOrganization>> getCurrentAccountOrganizations();
  /// The targeted account (reusing `targetedAccount`), or null when none is targeted.
  errs::Result<std::shared_ptr<account>> getCurrentAccount();
  errs::Result<> setSpace(const std::optional<std::string>& name, bool interactive);
  errs::Result<models::SpaceFields> getSpace(const std::optional<std::string>& name, bool interactive);
};

/// Builds the `target` command record.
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
                                  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo);

/// Stores an account (none clears it) after dropping what belonged to the previous one, moving the
/// stored identity token to the account when it belongs to another.
struct setAccountOperator {
  std::shared_ptr<core_config::Repository> Config;
  std::shared_ptr<api::IAMRepository> IAMRepository;
  errs::Result<> set(const std::shared_ptr<account>& acc);
};

/// Stores the group (the empty record: no group). Never fails.
void setResourceGroup(core_config::ReadWriter& config, const models::ResourceGroup& group);

/// True when the stored identity token already belongs to the account id (an empty id: to no account).
bool loginWithTokenAttachedToID(const std::string& id, const core_config::Repository& config);

/// Stores a region; on a regional API endpoint the API endpoint moves to the region first.
struct setRegionOperator {
  std::shared_ptr<core_config::Repository> Config;
  std::shared_ptr<refresh::APIConfigRefresher> APIConfigRefresher;
  errs::Result<> set(const std::shared_ptr<Region>& region);
  /// Only on a global API endpoint.
  errs::Result<> unset();
};

/// Targets a Cloud Foundry endpoint (empty: none) and reads its information.
struct setCFEndpointOperator {
  std::shared_ptr<core_config::Repository> Config;
  std::shared_ptr<refresh::CFConfigRefresher> CFConfigRefresher;
  errs::Result<> set(const std::string& endpoint, bool kerrow);
};

/// Stores an organisation with its quota; the empty record clears organisation and space.
struct setOrgOperator {
  std::shared_ptr<core_config::CFConfig> CFConfig;
  std::shared_ptr<cloudcontroller::QuotaRepository> QuotaRepository;
  errs::Result<> set(const models::OrganizationFields& org);
};

struct setSpaceOperator {
  std::shared_ptr<core_config::CFConfig> CFConfig;
  errs::Result<> set(const models::SpaceFields& space);
};

/// The stored identity-service token, refreshed when it has expired.
class IAMTokenProvider {
 public:
  virtual ~IAMTokenProvider() = default;
  virtual errs::Result<std::string> GetToken() = 0;
  virtual errs::Result<std::string> RefreshToken() = 0;
};

/// The token cache is the configuration: every refreshed pair is stored at once.
class iamTokenProvider final : public IAMTokenProvider {
 public:
  iamTokenProvider(std::shared_ptr<core_config::Repository> tokenCache, std::shared_ptr<api::IAMRepository> iamRepo)
      : tokenCache_(std::move(tokenCache)), iamRepo_(std::move(iamRepo)) {}
  /// With a refresh token stored, an expired (or undecodable) token is refreshed first.
  errs::Result<std::string> GetToken() override;
  errs::Result<std::string> RefreshToken() override;

 private:
  std::shared_ptr<core_config::Repository> tokenCache_;
  std::shared_ptr<api::IAMRepository> iamRepo_;
};

/// UAA tokens for the identity-service token: one exchange, and after any failure one refresh and one
/// more exchange.
struct LoginCFOperator {
  std::shared_ptr<api::UAARepository> UAARepository;
  std::shared_ptr<commands::IAMTokenProvider> IAMTokenProvider;
  /// The UAA access token with its type, and the UAA refresh token.
  errs::Result<std::pair<std::string, std::string>> LoginCFWithIAM();
};

using authentication::trimTokenType;

/// The first instance whose endpoint equals `endpoint`, also after both lose a leading "https://" or
/// "http://" and one trailing "/"; the copy carries `endpoint`.
std::optional<cfInstance> findCFInstance(const std::vector<cfInstance>& instances, const std::string& endpoint);
/// findCFInstance, else the region label of the cloud's endpoint patterns selects a public instance.
std::optional<cfInstance> findPublicCFInstanceByEndpoint(const std::vector<cfInstance>& instances,
                                                         const std::string& endpoint, const std::string& cloudName);
/// The public instance of the region (none when the proxy does not know it), or of every proxy region.
errs::Result<std::vector<cfInstance>> listPublicCFInstances(api::ZIDORegionRepository& regions,
                                                            const std::shared_ptr<Region>& region);
/// A public Cloud Foundry and an account are targeted.
bool needToCheckOrgAccount(const core_config::Repository& config);
bool hasOrg(const std::vector<models::AccountOrganization>& orgs, const std::string& guid);

/// An option counts as given when it stands on the command line, whatever its value. A given -r or -g
/// wins over its unset switch.
targetParams parseTargetParams(const command_registry::Context& context);
targetCFParams parseTargetCFParams(const command_registry::Context& context);

/// Every Cloud Foundry value: endpoints, UAA tokens, organisation, space and the Kerrow target.
void clearCF(core_config::Repository& config);
void clearOrgAndSpace(core_config::CFConfig& cf);
void clearSpace(core_config::CFConfig& cf);
void clearAccount(core_config::ReadWriter& config);
void clearResourceGroup(core_config::ReadWriter& config);
void clearRegionInConfig(core_config::Repository& config);

}  // namespace commands
