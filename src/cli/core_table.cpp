// The core command table: one row per command, in slot order.
#include <array>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "api/endpoints/endpoints.hpp"
#include "api/repository_locator.hpp"
#include "cf_executor/cf_executor.hpp"
#include "cli/core_factory.hpp"
#include "commands/api_command.hpp"
#include "commands/app/app.hpp"
#include "commands/billing/billing.hpp"
#include "commands/catalog/catalog.hpp"
#include "commands/cf/cf.hpp"
#include "commands/config_command.hpp"
#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/iam/accessgroup/policy/policy.hpp"
#include "commands/iam/api_keys.hpp"
#include "commands/iam/authorization_policy/authorization_policy.hpp"
#include "commands/iam/oauth_tokens.hpp"
#include "commands/iam/roles.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "commands/iam/service_policy/service_policy.hpp"
#include "commands/iam/user_policy/user_policy.hpp"
#include "commands/login.hpp"
#include "commands/logout_command.hpp"
#include "commands/network/network.hpp"
#include "commands/plugin/helpers/installer.hpp"
#include "commands/plugin/plugin.hpp"
#include "commands/regions_command.hpp"
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/binding/binding.hpp"
#include "commands/resource/cf_service_instance_migrate.hpp"
#include "commands/resource/group/group.hpp"
#include "commands/resource/gst/gst.hpp"
#include "commands/resource/instance/instance.hpp"
#include "commands/resource/key/key.hpp"
#include "commands/resource/quota/quota.hpp"
#include "commands/service/service.hpp"
#include "commands/target.hpp"
#include "commands/update_command.hpp"
#include "configuration/refresh/refreshers.hpp"

namespace cli {
namespace {

// What a slot's maker is given. One is made per family, so the objects the family's commands share
// (the Cloud Foundry configuration refresher of login and target) are made once.
class slotContext {
 public:
  slotContext(coreFactory& owner, dependency& deps)
      : ui(deps.UI()), config(deps.CoreConfig()), locator(deps.RepositoryLocator()), dep(deps), factory(owner) {}

  terminal::UI& ui;
  const std::shared_ptr<core_config::ReadWriter> config;
  const std::shared_ptr<api::RepositoryLocator> locator;
  dependency& dep;
  /// Plug-in install and update check against the core commands through the factory itself.
  coreFactory& factory;

  const std::shared_ptr<cf_executor::Interface>& cf() const { return factory.cfExecutor(); }
  std::shared_ptr<refresh::APIConfigRefresher> configRefresher() const {
    return refresh::NewConfigRefresher(locator->ZIDOInfoRepository(), locator->ZIDORegionRepository());
  }
  const std::shared_ptr<refresh::CFConfigRefresher>& cfConfigRefresher() {
    if (cfConfigRefresher_ == nullptr) cfConfigRefresher_ = refresh::NewCFConfigRefresher(locator->CCInfoRepository());
    return cfConfigRefresher_;
  }
  std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins() const {
    const auto builtins = dep.BuiltinPlugins();
    return {builtins.begin(), builtins.end()};
  }

 private:
  std::shared_ptr<refresh::CFConfigRefresher> cfConfigRefresher_;
};

using made = std::shared_ptr<command_registry::Command>;
using madeRun = std::vector<made>;

// One slot of the core command table, or a run of Count slots that a namespace's own table makes.
struct coreSlot {
  /// The namespace of the slot's commands, or the one above it ("" for the top level).
  std::string_view Namespace;
  made (*Make)(slotContext&) = nullptr;
  madeRun (*MakeRun)(slotContext&) = nullptr;
  size_t Count = 1;
};

namespace ag = commands::iam::accessgroup;
namespace agp = commands::iam::accessgroup::policy;
namespace authz = commands::iam::authorization_policy;
namespace billing = commands::billing;
namespace catalog = commands::catalog;
namespace iam = commands::iam;
namespace resource = commands::resource;
namespace sak = commands::iam::service_api_key;
namespace sid = commands::iam::service_id;
namespace sp = commands::iam::service_policy;
namespace up = commands::iam::user_policy;
using ctx = slotContext;

// The core command table: a slot is its position, a family the run of consecutive slots of one
// namespace (kFamilies), whose commands are made when a run first reaches the namespace; the
// top-level family is made at once.
constexpr coreSlot kTable[] = {
    {"",
     [](ctx& c) -> made {
       return commands::NewApi(c.ui, c.config, c.configRefresher(), c.locator->CLIInfoRepository(), c.dep.RESTClient());
     }},
    {"",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return commands::NewLogin(c.ui, c.config, endpoints::NewEndpointLocator(c.config), l.LoginRepository(),
                                 l.UAARepository(), l.IAMRepositoryFactory(), l.ZIDORegionRepository(),
                                 l.ResourceCatalogRepository(), l.AccountRepository(), l.ResourceGroupRepository(),
                                 l.CCOrgRepository(), l.CCQuotaRepository(), l.CCSpaceRepository(), c.configRefresher(),
                                 c.cfConfigRefresher(), l.CLIInfoRepository(), c.dep.RESTClient());
     }},
    {"", [](ctx& c) -> made { return commands::NewLogout(c.ui, c.config); }},
    {"",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return commands::NewTarget(c.ui, c.config, l.AccountRepository(), l.UAARepository(), l.IAMRepositoryFactory(),
                                  l.ZIDORegionRepository(), l.ResourceCatalogRepository(), l.KerrowInstanceRepository(),
                                  l.ResourceGroupRepository(), l.CCOrgRepository(), l.CCQuotaRepository(),
                                  l.CCSpaceRepository(), c.configRefresher(), c.cfConfigRefresher(),
                                  l.CLIInfoRepository());
     }},
    {"", [](ctx& c) -> made { return commands::NewConfig(c.ui, c.config); }},
    {"", [](ctx& c) -> made { return commands::NewUpdate(c.ui, c.config, c.locator->CLIInfoRepository()); }},
    {"",
     [](ctx& c) -> made {
       return commands::NewRegions(c.ui, c.config, c.locator->ResourceCatalogRepository(),
                                   c.locator->ZIDORegionRepository());
     }},
    {"cf", [](ctx& c) -> made { return commands::cf::NewHelp(c.cf()); }},
    // iam: access groups and their policies.
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroups(c.ui, c.config, l.ServiceIDRepository(), l.AccountRepository(),
                                  l.AccessGroupRepository(), l.AccessGroupMemberRepository());
     }},
    {"iam", [](ctx& c) -> made { return ag::NewAccessGroup(c.ui, c.config, c.locator->AccessGroupRepository()); }},
    {"iam",
     [](ctx& c) -> made { return ag::NewAccessGroupCreate(c.ui, c.config, c.locator->AccessGroupRepository()); }},
    {"iam",
     [](ctx& c) -> made { return ag::NewAccessGroupDelete(c.ui, c.config, c.locator->AccessGroupRepository()); }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupServiceIDAdd(c.ui, c.config, l.ServiceIDRepository(), l.AccessGroupRepository(),
                                             l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupServiceIDPurge(c.ui, c.config, l.ServiceIDRepository(), l.AccessGroupRepository(),
                                               l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupServiceIDRemove(c.ui, c.config, l.ServiceIDRepository(), l.AccessGroupRepository(),
                                                l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupServiceIDs(c.ui, c.config, l.ServiceIDRepository(), l.AccessGroupRepository(),
                                           l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made { return ag::NewAccessGroupUpdate(c.ui, c.config, c.locator->AccessGroupRepository()); }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupUserAdd(c.ui, c.config, l.AccountRepository(), l.AccessGroupRepository(),
                                        l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupUserPurge(c.ui, c.config, l.AccountRepository(), l.AccessGroupRepository(),
                                          l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupUserRemove(c.ui, c.config, l.AccountRepository(), l.AccessGroupRepository(),
                                           l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return ag::NewAccessGroupUsers(c.ui, c.config, l.AccountRepository(), l.AccessGroupRepository(),
                                      l.AccessGroupMemberRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return agp::NewAccessGroupPolicies(c.ui, c.config, l.V1PolicyRepository(), l.AccessGroupRepository(),
                                          l.ResourceGroupRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return agp::NewAccessGroupPolicy(c.ui, c.config, l.V1PolicyRepository(), l.AccessGroupRepository(),
                                        l.ResourceGroupRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return agp::NewAccessGroupPolicyCreate(c.ui, c.config, l.V1PolicyRepository(), l.AccessGroupRepository(),
                                              l.ResourceGroupRepository(), l.ServiceRoleRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return agp::NewAccessGroupPolicyUpdate(c.ui, c.config, l.V1PolicyRepository(), l.ServiceRoleRepository(),
                                              l.ResourceGroupRepository(), l.AccessGroupRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return agp::NewAccessGroupPolicyDelete(c.ui, c.config, c.locator->V1PolicyRepository(),
                                              c.locator->AccessGroupRepository());
     }},
    {"catalog",
     [](ctx& c) -> made { return catalog::NewRuntime(c.ui, c.config, c.locator->ResourceCatalogRepository()); }},
    {"catalog",
     [](ctx& c) -> made { return catalog::NewRuntimes(c.ui, c.config, c.locator->ResourceCatalogRepository()); }},
    {"catalog", [](ctx& c) -> made { return catalog::NewTemplate(c.ui, c.config, c.locator); }},
    {"catalog",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return catalog::NewTemplateRun(c.ui, c.config, l.V1TemplateRepository(), l.V2TemplateRepository(),
                                      l.DomainRepository(), c.cf());
     }},
    {"catalog", [](ctx& c) -> made { return catalog::NewTemplates(c.ui, c.config, c.locator); }},
    // iam: API keys, service IDs, roles and policies.
    {"iam", [](ctx& c) -> made { return iam::NewAPIKeyCreate(c.ui, c.config, c.locator->APIKeyRepository()); }},
    {"iam", [](ctx& c) -> made { return iam::NewAPIKeyDelete(c.ui, c.config, c.locator->APIKeyRepository()); }},
    {"iam", [](ctx& c) -> made { return iam::NewAPIKeyLock(c.ui, c.config, c.locator->APIKeyRepository()); }},
    {"iam", [](ctx& c) -> made { return iam::NewAPIKeyUnlock(c.ui, c.config, c.locator->APIKeyRepository()); }},
    {"iam", [](ctx& c) -> made { return iam::NewAPIKeyUpdate(c.ui, c.config, c.locator->APIKeyRepository()); }},
    {"iam", [](ctx& c) -> made { return iam::NewAPIKeys(c.ui, c.config, c.locator->APIKeyRepository()); }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return authz::NewAuthorizationPolicyCreate(c.ui, c.config, l.V1PolicyRepository(),
                                                  l.V2ServiceInstanceRepository(), l.ServiceRoleRepository());
     }},
    {"iam",
     [](ctx& c) -> made { return authz::NewAuthorizationPolicies(c.ui, c.config, c.locator->V1PolicyRepository()); }},
    {"iam",
     [](ctx& c) -> made { return authz::NewAuthorizationPolicy(c.ui, c.config, c.locator->V1PolicyRepository()); }},
    {"iam",
     [](ctx& c) -> made {
       return authz::NewAuthorizationPolicyDelete(c.ui, c.config, c.locator->V1PolicyRepository());
     }},
    {"iam", [](ctx& c) -> made { return iam::NewDedicatedIDDisconnect(c.ui, c.config, c.locator->UAARepository()); }},
    {"iam",
     [](ctx& c) -> made {
       return iam::NewOAuthTokens(c.ui, c.config, c.locator->IAMRepositoryFactory(), c.locator->UAARepository());
     }},
    {"iam", [](ctx& c) -> made { return iam::NewRoles(c.ui, c.config, c.locator->ServiceRoleRepository()); }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKey(c.ui, c.config, c.locator->APIKeyRepository(), c.locator->ServiceIDRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKeyCreate(c.ui, c.config, c.locator->APIKeyRepository(),
                                          c.locator->ServiceIDRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKeyDelete(c.ui, c.config, c.locator->APIKeyRepository(),
                                          c.locator->ServiceIDRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKeyLock(c.ui, c.config, c.locator->APIKeyRepository(),
                                        c.locator->ServiceIDRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKeyUnlock(c.ui, c.config, c.locator->APIKeyRepository(),
                                          c.locator->ServiceIDRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKeyUpdate(c.ui, c.config, c.locator->APIKeyRepository(),
                                          c.locator->ServiceIDRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sak::NewServiceAPIKeys(c.ui, c.config, c.locator->APIKeyRepository(), c.locator->ServiceIDRepository());
     }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceID(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceIDCreate(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceIDDelete(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceIDLock(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceIDUnlock(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceIDUpdate(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam", [](ctx& c) -> made { return sid::NewServiceIDs(c.ui, c.config, c.locator->ServiceIDRepository()); }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return sp::NewServicePolicies(c.ui, c.config, l.ResourceGroupRepository(), l.ServiceIDRepository(),
                                     l.V1PolicyRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return sp::NewServicePolicy(c.ui, c.config, l.ResourceGroupRepository(), l.ServiceIDRepository(),
                                   l.V1PolicyRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return sp::NewServicePolicyCreate(c.ui, c.config, l.ResourceGroupRepository(), l.ServiceIDRepository(),
                                         l.V1PolicyRepository(), l.ServiceRoleRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return sp::NewServicePolicyDelete(c.ui, c.config, c.locator->ServiceIDRepository(),
                                         c.locator->V1PolicyRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return sp::NewServicePolicyUpdate(c.ui, c.config, l.ResourceGroupRepository(), l.ServiceIDRepository(),
                                         l.V1PolicyRepository(), l.ServiceRoleRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return up::NewUserPolicies(c.ui, c.config, l.V1PolicyRepository(), l.ResourceGroupRepository(),
                                  l.AccountRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return up::NewUserPolicy(c.ui, c.config, l.V1PolicyRepository(), l.ResourceGroupRepository(),
                                l.AccountRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return up::NewUserPolicyCreate(c.ui, c.config, l.V1PolicyRepository(), l.ServiceRoleRepository(),
                                      l.ResourceGroupRepository(), l.AccountRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       return up::NewUserPolicyDelete(c.ui, c.config, c.locator->V1PolicyRepository(), c.locator->AccountRepository());
     }},
    {"iam",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return up::NewUserPolicyUpdate(c.ui, c.config, l.V1PolicyRepository(), l.ServiceRoleRepository(),
                                      l.ResourceGroupRepository(), l.AccountRepository());
     }},
    {.Namespace = "app",
     .MakeRun = [](ctx& c) { return app::NewCommands(c.ui, c.config, c.cf()); },
     .Count = app::kCommandCount},
    {.Namespace = "service",
     .MakeRun = [](ctx& c) { return service::NewCommands(c.config, c.cf()); },
     .Count = service::kCommandCount},
    {"network",
     [](ctx& c) -> made {
       return network::NewRegions(c.ui, c.config, c.locator->ResourceCatalogRepository(),
                                  c.locator->ZIDORegionRepository());
     }},
    {.Namespace = "network",
     .MakeRun = [](ctx& c) { return network::NewAppAliases(c.config, c.cf()); },
     .Count = network::kAppAliasCount},
    {"billing",
     [](ctx& c) -> made {
       return billing::NewAccountUsage(c.ui, c.config, c.locator->V2UsageRepository(), c.locator->V4UsageRepository());
     }},
    {"billing",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return billing::NewOrgUsage(c.ui, c.config, l.V2UsageRepository(), l.V4UsageRepository(), l.ZIDOOrgRepository(),
                                   l.AccountRepository());
     }},
    {"billing",
     [](ctx& c) -> made {
       return billing::NewResourceGroupUsage(c.ui, c.config, c.locator->V4UsageRepository(),
                                             c.locator->ResourceGroupRepository());
     }},
    {"billing",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return billing::NewResourceInstancesUsage(c.ui, c.config, l.V4UsageRepository(), l.AccountRepository(),
                                                 l.ZIDOOrgRepository(), l.ResourceGroupRepository());
     }},
    {"plugin",
     [](ctx& c) -> made {
       return commands::plugin::NewPluginInstall(c.ui, c.config, c.dep.PluginsConfig(), c.builtinPlugins(), &c.factory,
                                                 c.locator->PluginRepository());
     }},
    {"plugin",
     [](ctx& c) -> made {
       return commands::plugin::NewPluginList(c.ui, c.config, c.dep.PluginsConfig(), c.locator->PluginRepository());
     }},
    {"plugin",
     [](ctx& c) -> made { return commands::plugin::NewPluginRepoAdd(c.ui, c.config, c.locator->PluginRepository()); }},
    {"plugin",
     [](ctx& c) -> made { return commands::plugin::NewRepoPlugin(c.ui, c.config, c.locator->PluginRepository()); }},
    {"plugin",
     [](ctx& c) -> made {
       return commands::plugin::NewRepoPlugins(c.ui, c.config, c.dep.PluginsConfig(), c.locator->PluginRepository());
     }},
    {"plugin", [](ctx& c) -> made { return commands::plugin::NewPluginRepoRemove(c.ui, c.config); }},
    {"plugin", [](ctx& c) -> made { return commands::plugin::NewPluginRepos(c.ui, c.config); }},
    {"plugin", [](ctx& c) -> made { return commands::plugin::NewPluginShow(c.ui, c.dep.PluginsConfig()); }},
    {"plugin",
     [](ctx& c) -> made {
       const auto pluginsConfig = c.dep.PluginsConfig();
       return commands::plugin::NewPluginUninstall(c.ui, pluginsConfig,
                                                   commands::plugin::helpers::NewPluginInstaller(pluginsConfig));
     }},
    {"plugin",
     [](ctx& c) -> made {
       return commands::plugin::NewPluginUpdate(c.ui, c.config, c.dep.PluginsConfig(), c.builtinPlugins(), &c.factory,
                                                c.locator->PluginRepository());
     }},
    {"resource", [](ctx& c) -> made { return resource::NewCFServiceInstanceMigrate(c.ui, c.config, c.locator); }},
    {"resource",
     [](ctx& c) -> made {
       return resource::group::NewGroup(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                        c.locator->QuotaDefinitionRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::group::NewGroupCreate(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                              c.locator->QuotaDefinitionRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::group::NewGroupUpdate(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                              c.locator->QuotaDefinitionRepository());
     }},
    {"resource",
     [](ctx& c) -> made { return resource::group::NewGroups(c.ui, c.config, c.locator->ResourceGroupRepository()); }},
    {"resource",
     [](ctx& c) -> made { return resource::quota::NewQuota(c.ui, c.config, c.locator->QuotaDefinitionRepository()); }},
    {"resource",
     [](ctx& c) -> made { return resource::quota::NewQuotas(c.ui, c.config, c.locator->QuotaDefinitionRepository()); }},
    {"resource",
     [](ctx& c) -> made { return resource::gst::NewDirorSearch(c.ui, c.config, c.locator->DirorSearchRepository()); }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::alias::NewServiceAlias(c.ui, c.config, l.ResourceGroupRepository(),
                                               l.V2ServiceAliasRepository(), l.V2ServiceInstanceRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::alias::NewServiceAliasCreate(c.ui, c.config, l.V2ServiceAliasRepository(),
                                                     l.ResourceGroupRepository(), l.V2ServiceInstanceRepository(),
                                                     l.CCSpaceRepository(), l.KerrowInstanceRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::alias::NewServiceAliasDelete(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                                     c.locator->V2ServiceAliasRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::alias::NewServiceAliasUpdate(c.ui, c.config, l.ResourceGroupRepository(),
                                                     l.V2ServiceAliasRepository(), l.V2ServiceInstanceRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::alias::NewServiceAliases(c.ui, c.config, l.ResourceGroupRepository(),
                                                 l.V2ServiceInstanceRepository(), l.V2ServiceAliasRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::binding::NewServiceBinding(c.ui, c.config, l.V2ServiceBindingRepository(),
                                                   l.V2ServiceAliasRepository(), l.AppServiceSummaryRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::binding::NewServiceBindingCreate(
           c.ui, c.config,
           {l.V2ServiceInstanceRepository(), l.V2ServiceAliasRepository(), l.V2ServiceBindingRepository(),
            l.ResourceCatalogRepository(), l.AppServiceSummaryRepository(), l.ServiceRoleRepository(),
            l.ServiceIDRepository(), l.KerrowInstanceRepository()});
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::binding::NewServiceBindingDelete(c.ui, c.config, l.V2ServiceBindingRepository(),
                                                         l.V2ServiceAliasRepository(), l.AppServiceSummaryRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::binding::NewServiceBindings(c.ui, c.config, l.V2ServiceAliasRepository(),
                                                    l.V2ServiceBindingRepository(), l.AppServiceSummaryRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::instance::NewServiceInstance(c.ui, c.config, l.V2ServiceInstanceRepository(),
                                                     l.ResourceCatalogRepository(), l.ResourceGroupRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::instance::NewServiceInstanceCreate(c.ui, c.config, l.V2ServiceInstanceRepository(),
                                                           l.ResourceGroupRepository(), l.ResourceCatalogRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::instance::NewServiceInstanceDelete(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                                           c.locator->V2ServiceInstanceRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::instance::NewServiceInstanceUpdate(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                                           c.locator->V2ServiceInstanceRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::instance::NewServiceInstances(c.ui, c.config, l.V2ServiceInstanceRepository(),
                                                      l.ResourceCatalogRepository(), l.ResourceGroupRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::key::NewServiceKey(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                           c.locator->V2ServiceKeyRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::key::NewServiceKeyCreate(
           c.ui, c.config,
           {l.ResourceGroupRepository(), l.V2ServiceInstanceRepository(), l.V2ServiceAliasRepository(),
            l.V2ServiceKeyRepository(), l.ServiceIDRepository(), l.ResourceCatalogRepository(),
            l.ServiceRoleRepository()});
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::key::NewServiceKeyUpdate(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                                 c.locator->V2ServiceKeyRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       return resource::key::NewServiceKeyDelete(c.ui, c.config, c.locator->ResourceGroupRepository(),
                                                 c.locator->V2ServiceKeyRepository());
     }},
    {"resource",
     [](ctx& c) -> made {
       const auto& l = *c.locator;
       return resource::key::NewServiceKeys(c.ui, c.config, l.ResourceGroupRepository(),
                                            l.V2ServiceInstanceRepository(), l.V2ServiceAliasRepository(),
                                            l.V2ServiceKeyRepository());
     }},
};

// A family: its slots for CoreFamilies and the table rows that make them.
struct family {
  CoreFamily Slots;
  size_t FirstRow;
  size_t EndRow;
};

constexpr size_t familyCount() {
  size_t count = 0;
  for (size_t row = 0; row < std::size(kTable); ++row) {
    if (row == 0 || kTable[row].Namespace != kTable[row - 1].Namespace) ++count;
  }
  return count;
}

constexpr auto familiesOfTable() {
  std::array<family, familyCount()> out{};
  size_t index = 0, slot = 0;
  for (size_t row = 0; row < std::size(kTable); ++row) {
    if (row > 0 && kTable[row].Namespace != kTable[row - 1].Namespace) ++index;
    family& f = out[index];
    if (f.EndRow == 0) f = family{{slot, slot, kTable[row].Namespace}, row, row};
    slot += kTable[row].Count;
    f.Slots.End = slot;
    f.EndRow = row + 1;
  }
  return out;
}

constexpr auto kFamilies = familiesOfTable();

constexpr auto slotsOfFamilies() {
  std::array<CoreFamily, kFamilies.size()> out{};
  for (size_t i = 0; i < kFamilies.size(); ++i) out[i] = kFamilies[i].Slots;
  return out;
}

constexpr auto kFamilySlots = slotsOfFamilies();

constexpr bool everySlotHasOneMaker() {
  for (const auto& slot : kTable) {
    if ((slot.Make == nullptr) == (slot.MakeRun == nullptr)) return false;
    if (slot.Make != nullptr ? slot.Count != 1 : slot.Count == 0) return false;
  }
  return true;
}
static_assert(everySlotHasOneMaker(), "a slot has Make (one command) or MakeRun (Count of them), not both");
static_assert(kFamilies.front().Slots.Namespace.empty(), "the top-level commands come first");

}  // namespace

std::span<const CoreFamily> CoreFamilies() { return kFamilySlots; }

std::vector<std::shared_ptr<command_registry::Command>> MakeCoreFamily(size_t family, coreFactory& factory,
                                                                       dependency& dep) {
  slotContext context(factory, dep);
  std::vector<std::shared_ptr<command_registry::Command>> commands;
  commands.reserve(kFamilies[family].Slots.End - kFamilies[family].Slots.Begin);
  for (size_t row = kFamilies[family].FirstRow; row < kFamilies[family].EndRow; ++row) {
    const coreSlot& slot = kTable[row];
    if (slot.Make != nullptr) {
      commands.push_back(slot.Make(context));
    } else {
      for (auto& command : slot.MakeRun(context)) commands.push_back(std::move(command));
    }
  }
  return commands;
}

}  // namespace cli
