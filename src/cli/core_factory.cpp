// The core namespaces, the core command table and the command-tree root.
#include "cli/core_factory.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "api/endpoints/endpoints.hpp"
#include "api/repository_locator.hpp"
#include "cf_executor/cf_executor.hpp"
#include "cli/tree_command_view.hpp"
#include "cmd/root/root.hpp"
#include "commands/api_command.hpp"
#include "commands/app/app.hpp"
#include "commands/billing/billing.hpp"
#include "commands/catalog/catalog.hpp"
#include "commands/cf/cf.hpp"
#include "commands/iam/accessgroup/accessgroup.hpp"
#include "commands/iam/accessgroup/policy/policy.hpp"
#include "commands/iam/api_keys.hpp"
#include "commands/iam/authorization_policy/authorization_policy.hpp"
#include "commands/iam/namespace.hpp"
#include "commands/iam/oauth_tokens.hpp"
#include "commands/iam/roles.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "commands/iam/service_id/service_ids.hpp"
#include "commands/iam/service_policy/service_policy.hpp"
#include "commands/iam/user_policy/user_policy.hpp"
#include "commands/config_command.hpp"
#include "commands/login.hpp"
#include "commands/logout_command.hpp"
#include "commands/network/network.hpp"
#include "commands/plugin/helpers/installer.hpp"
#include "commands/plugin/plugin.hpp"
#include "commands/regions_command.hpp"
#include "commands/target.hpp"
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/binding/binding.hpp"
#include "commands/resource/cf_service_instance_migrate.hpp"
#include "commands/resource/group/group.hpp"
#include "commands/resource/gst/gst.hpp"
#include "commands/resource/instance/instance.hpp"
#include "commands/resource/key/key.hpp"
#include "commands/resource/quota/quota.hpp"
#include "commands/resource/resource.hpp"
#include "commands/service/service.hpp"
#include "commands/update_command.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

command_registry::Namespace topLevel(std::string name, std::string description, bool placeHolder = false) {
  command_registry::Namespace ns;
  ns.Name = std::move(name);
  ns.Description = std::move(description);
  ns.PlaceHolder = placeHolder;
  return ns;
}

// The resource family, in the order of its slots.
void addResourceCommands(std::vector<std::shared_ptr<command_registry::Command>>& commands, terminal::UI& ui,
                         const std::shared_ptr<core_config::ReadWriter>& config,
                         const std::shared_ptr<api::RepositoryLocator>& locatorPtr) {
  namespace resource = commands::resource;
  const api::RepositoryLocator& locator = *locatorPtr;
  const auto groups = locator.ResourceGroupRepository();
  const auto quotas = locator.QuotaDefinitionRepository();
  commands.push_back(resource::NewCFServiceInstanceMigrate(ui, config, locatorPtr));  // 142
  commands.push_back(resource::group::NewGroup(ui, config, groups, quotas));        // 143
  commands.push_back(resource::group::NewGroupCreate(ui, config, groups, quotas));  // 144
  commands.push_back(resource::group::NewGroupUpdate(ui, config, groups, quotas));  // 145
  commands.push_back(resource::group::NewGroups(ui, config, groups));               // 146
  commands.push_back(resource::quota::NewQuota(ui, config, quotas));                // 147
  commands.push_back(resource::quota::NewQuotas(ui, config, quotas));               // 148
  commands.push_back(resource::gst::NewDirorSearch(ui, config, locator.DirorSearchRepository()));  // 149
  const auto instances = locator.V2ServiceInstanceRepository();
  const auto catalog = locator.ResourceCatalogRepository();
  const auto aliases = locator.V2ServiceAliasRepository();
  const auto keys = locator.V2ServiceKeyRepository();
  commands.push_back(resource::alias::NewServiceAlias(ui, config, groups, aliases, instances));        // 150
  commands.push_back(resource::alias::NewServiceAliasCreate(ui, config, aliases, groups, instances,
                                                            locator.CCSpaceRepository(),
                                                            locator.KerrowInstanceRepository()));      // 151
  commands.push_back(resource::alias::NewServiceAliasDelete(ui, config, groups, aliases));             // 152
  commands.push_back(resource::alias::NewServiceAliasUpdate(ui, config, groups, aliases, instances));  // 153
  commands.push_back(resource::alias::NewServiceAliases(ui, config, groups, instances, aliases));      // 154
  const auto bindings = locator.V2ServiceBindingRepository();
  const auto summaries = locator.AppServiceSummaryRepository();
  const auto roles = locator.ServiceRoleRepository();
  const auto serviceIDs = locator.ServiceIDRepository();
  commands.push_back(resource::binding::NewServiceBinding(ui, config, bindings, aliases, summaries));  // 155
  commands.push_back(resource::binding::NewServiceBindingCreate(
      ui, config,
      {instances, aliases, bindings, catalog, summaries, roles, serviceIDs, locator.KerrowInstanceRepository()}));  // 156
  commands.push_back(resource::binding::NewServiceBindingDelete(ui, config, bindings, aliases, summaries));  // 157
  commands.push_back(resource::binding::NewServiceBindings(ui, config, aliases, bindings, summaries));       // 158
  commands.push_back(resource::instance::NewServiceInstance(ui, config, instances, catalog, groups));        // 159
  commands.push_back(resource::instance::NewServiceInstanceCreate(ui, config, instances, groups, catalog));  // 160
  commands.push_back(resource::instance::NewServiceInstanceDelete(ui, config, groups, instances));           // 161
  commands.push_back(resource::instance::NewServiceInstanceUpdate(ui, config, groups, instances));           // 162
  commands.push_back(resource::instance::NewServiceInstances(ui, config, instances, catalog, groups));       // 163
  commands.push_back(resource::key::NewServiceKey(ui, config, groups, keys));                           // 164
  commands.push_back(resource::key::NewServiceKeyCreate(
      ui, config, {groups, instances, aliases, keys, serviceIDs, catalog, roles}));                     // 165
  commands.push_back(resource::key::NewServiceKeyUpdate(ui, config, groups, keys));                     // 166
  commands.push_back(resource::key::NewServiceKeyDelete(ui, config, groups, keys));                     // 167
  commands.push_back(resource::key::NewServiceKeys(ui, config, groups, instances, aliases, keys));      // 168
}

}  // namespace

std::vector<command_registry::Namespace> quorvinNamespaces() {
  using i18n::T;
  const std::pair<std::string_view, std::string> children[] = {
      {"address", T("Infrastructure QV IP address service")},
      {"dhcpaas", T("Infrastructure QV DHCP as Service")},
      {"edgerouter", T("Infrastructure QV edge router")},
      {"event", T("Infrastructure QV event")},
      {"externalnetwork", T("Infrastructure QV external network")},
      {"file", T("Infrastructure QV file storage")},
      {"firewall", T("Infrastructure QV firewall")},
      {"flavor", T("Infrastructure QV flavor")},
      {"image", T("Infrastructure QV image")},
      {"instance", T("Infrastructure QV virtual server instance")},
      {"instancegroup", T("Infrastructure QV instance group")},
      {"gateway", T("Infrastructure QV gateway")},
      {"key", T("Infrastructure QV SSH key")},
      {"user-data", T("Infrastructure QV virtual server user data")},
      {"limits", T("Infrastructure QV limits")},
      {"loadbalancer", T("Infrastructure QV load balancer")},
      {"log", T("Infrastructure QV log")},
      {"metric", T("Infrastructure QV metric")},
      {"mode", T("Infrastructure QV mode")},
      {"network", T("Infrastructure QV network")},
      {"networkacl", T("Infrastructure QV network ACL")},
      {"node", T("Infrastructure QV compute node")},
      {"queue", T("Infrastructure QV queue")},
      {"region", T("Infrastructure QV region")},
      {"router", T("Infrastructure QV router")},
      {"security", T("Infrastructure QV security")},
      {"security-group", T("Infrastructure QV security-group")},
      {"server", T("Infrastructure QV virtual server")},
      {"securityinternal", T("Infrastructure QV internal security")},
      {"schema", T("Infrastructure QV schema")},
      {"subnet", T("Infrastructure QV subnet")},
      {"volume", T("Infrastructure QV block storage")},
      {"vpc", T("Infrastructure QV virtual private cloud")},
      {"vpn", T("Infrastructure QV virtual private network")},
      {"zone", T("Infrastructure QV availability zone")},
  };
  std::vector<command_registry::Namespace> out{topLevel("qv", T("Manage infrastructure QV services"))};
  for (const auto& [name, description] : children) {
    auto ns = topLevel(std::string(name), description);
    ns.ParentName = "qv";
    out.push_back(std::move(ns));
  }
  return out;
}

std::vector<command_registry::Namespace> coreFactory::coreNamespaces() const {
  using i18n::T;
  const text::Map cmdName{{"cmdName", veltric::ClientName()}};
  std::vector<command_registry::Namespace> out{
      commands::catalog::Namespace(),
      commands::resource::Namespace(),
      commands::iam::Namespace(),
      topLevel("dev", "", true),
      topLevel("app", T("Manage Cloud Foundry applications and application related domains and routes. (Deprecated, "
                        "use '{{.cmdName}} cf' commands.)",
                        cmdName)),
      topLevel("service", T("Manage Cloud Foundry services. (Deprecated, use '{{.cmdName}} cf' commands.)", cmdName)),
      commands::billing::Namespace(),
      commands::plugin::Namespace(),
      commands::cf::Namespace(dep_->CoreConfig()->CFConfig()),
      topLevel("kerrow", T("Manage Kerrow Environments"), true),
      topLevel("network", T("Manage network settings")),
  };
  out.back().Hidden = true;  // its commands are all deprecated and hidden
  for (auto& ns : quorvinNamespaces()) out.push_back(std::move(ns));
  return out;
}

std::vector<std::shared_ptr<command_registry::Command>> coreFactory::createCoreCommands() {
  std::vector<std::shared_ptr<command_registry::Command>> commands;
  for (size_t family = 0; family < kCoreFamilyCount; ++family) {
    for (auto& command : makeFamily(family)) commands.push_back(std::move(command));
  }
  return commands;
}

const std::shared_ptr<cf_executor::Interface>& coreFactory::cfExecutor() {
  if (cfExecutor_ == nullptr) cfExecutor_ = cf_executor::NewExecutor(dep_->UI().Writer());
  return cfExecutor_;
}

std::vector<std::shared_ptr<command_registry::Command>> coreFactory::makeFamily(size_t family) {
  std::vector<std::shared_ptr<command_registry::Command>> commands;
  // Slots by family, in the order LoadCoreCommands adds them:
  //   0-6 api, login, logout, target, config, update, regions   7 cf help
  //   8-25 iam access groups and their policies                 26-30 catalog runtimes and templates
  //   31-67 iam keys, service IDs, roles and policies           68-99 app   100-114 service
  //   115-127 network   128-131 billing   132-141 plugin        142-168 resource
  terminal::UI& ui = dep_->UI();
  const std::shared_ptr<core_config::ReadWriter> config = dep_->CoreConfig();
  const auto locator = dep_->RepositoryLocator();
  switch (family) {
  case 0: {
    commands.push_back(commands::NewApi(
        ui, config, refresh::NewConfigRefresher(locator->ZIDOInfoRepository(), locator->ZIDORegionRepository()),
        locator->CLIInfoRepository(), dep_->RESTClient()));                   // 0
    const auto cfConfigRefresher = refresh::NewCFConfigRefresher(locator->CCInfoRepository());
    commands.push_back(commands::NewLogin(
        ui, config, endpoints::NewEndpointLocator(config), locator->LoginRepository(), locator->UAARepository(),
        locator->IAMRepositoryFactory(), locator->ZIDORegionRepository(), locator->ResourceCatalogRepository(),
        locator->AccountRepository(), locator->ResourceGroupRepository(), locator->CCOrgRepository(),
        locator->CCQuotaRepository(), locator->CCSpaceRepository(),
        refresh::NewConfigRefresher(locator->ZIDOInfoRepository(), locator->ZIDORegionRepository()),
        cfConfigRefresher, locator->CLIInfoRepository(), dep_->RESTClient()));  // 1
    commands.push_back(commands::NewLogout(ui, config));                       // 2
    commands.push_back(commands::NewTarget(
        ui, config, locator->AccountRepository(), locator->UAARepository(), locator->IAMRepositoryFactory(),
        locator->ZIDORegionRepository(), locator->ResourceCatalogRepository(), locator->KerrowInstanceRepository(),
        locator->ResourceGroupRepository(), locator->CCOrgRepository(), locator->CCQuotaRepository(),
        locator->CCSpaceRepository(),
        refresh::NewConfigRefresher(locator->ZIDOInfoRepository(), locator->ZIDORegionRepository()),
        cfConfigRefresher, locator->CLIInfoRepository()));  // 3
    commands.push_back(commands::NewConfig(ui, config));                       // 4
    commands.push_back(commands::NewUpdate(ui, config, locator->CLIInfoRepository()));  // 5
    commands.push_back(commands::NewRegions(ui, config, locator->ResourceCatalogRepository(),
                                            locator->ZIDORegionRepository()));  // 6
    break;
  }
  case 1:
    commands.push_back(commands::cf::NewHelp(cfExecutor()));  // 7
    break;
  case 2: {
    namespace ag = commands::iam::accessgroup;
    namespace agp = commands::iam::accessgroup::policy;
    const auto groups = locator->AccessGroupRepository();
    const auto members = locator->AccessGroupMemberRepository();
    const auto serviceIDs = locator->ServiceIDRepository();
    const auto accounts = locator->AccountRepository();
    const auto policies = locator->V1PolicyRepository();
    const auto resourceGroups = locator->ResourceGroupRepository();
    const auto roles = locator->ServiceRoleRepository();
    commands.push_back(ag::NewAccessGroups(ui, config, serviceIDs, accounts, groups, members));        // 8
    commands.push_back(ag::NewAccessGroup(ui, config, groups));                                        // 9
    commands.push_back(ag::NewAccessGroupCreate(ui, config, groups));                                  // 10
    commands.push_back(ag::NewAccessGroupDelete(ui, config, groups));                                  // 11
    commands.push_back(ag::NewAccessGroupServiceIDAdd(ui, config, serviceIDs, groups, members));       // 12
    commands.push_back(ag::NewAccessGroupServiceIDPurge(ui, config, serviceIDs, groups, members));     // 13
    commands.push_back(ag::NewAccessGroupServiceIDRemove(ui, config, serviceIDs, groups, members));    // 14
    commands.push_back(ag::NewAccessGroupServiceIDs(ui, config, serviceIDs, groups, members));         // 15
    commands.push_back(ag::NewAccessGroupUpdate(ui, config, groups));                                  // 16
    commands.push_back(ag::NewAccessGroupUserAdd(ui, config, accounts, groups, members));              // 17
    commands.push_back(ag::NewAccessGroupUserPurge(ui, config, accounts, groups, members));            // 18
    commands.push_back(ag::NewAccessGroupUserRemove(ui, config, accounts, groups, members));           // 19
    commands.push_back(ag::NewAccessGroupUsers(ui, config, accounts, groups, members));                // 20
    commands.push_back(agp::NewAccessGroupPolicies(ui, config, policies, groups, resourceGroups));     // 21
    commands.push_back(agp::NewAccessGroupPolicy(ui, config, policies, groups, resourceGroups));       // 22
    commands.push_back(agp::NewAccessGroupPolicyCreate(ui, config, policies, groups, resourceGroups, roles));  // 23
    commands.push_back(agp::NewAccessGroupPolicyUpdate(ui, config, policies, roles, resourceGroups, groups));  // 24
    commands.push_back(agp::NewAccessGroupPolicyDelete(ui, config, policies, groups));                 // 25
    break;
  }
  case 3: {
    namespace catalog = commands::catalog;
    commands.push_back(catalog::NewRuntime(ui, config, locator->ResourceCatalogRepository()));   // 26
    commands.push_back(catalog::NewRuntimes(ui, config, locator->ResourceCatalogRepository()));  // 27
    commands.push_back(catalog::NewTemplate(ui, config, locator));                               // 28
    commands.push_back(catalog::NewTemplateRun(ui, config, locator->V1TemplateRepository(),
                                               locator->V2TemplateRepository(), locator->DomainRepository(),
                                               cfExecutor()));  // 29
    commands.push_back(catalog::NewTemplates(ui, config, locator));                              // 30
    break;
  }
  case 4: {
    namespace iam = commands::iam;
    namespace sak = commands::iam::service_api_key;
    namespace sid = commands::iam::service_id;
    namespace authz = commands::iam::authorization_policy;
    namespace sp = commands::iam::service_policy;
    namespace up = commands::iam::user_policy;
    const auto apiKeys = locator->APIKeyRepository();
    const auto serviceIDs = locator->ServiceIDRepository();
    const auto uaa = locator->UAARepository();
    const auto policies = locator->V1PolicyRepository();
    const auto roles = locator->ServiceRoleRepository();
    const auto resourceGroups = locator->ResourceGroupRepository();
    const auto accounts = locator->AccountRepository();
    commands.push_back(iam::NewAPIKeyCreate(ui, config, apiKeys));                       // 31
    commands.push_back(iam::NewAPIKeyDelete(ui, config, apiKeys));                       // 32
    commands.push_back(iam::NewAPIKeyLock(ui, config, apiKeys));                         // 33
    commands.push_back(iam::NewAPIKeyUnlock(ui, config, apiKeys));                       // 34
    commands.push_back(iam::NewAPIKeyUpdate(ui, config, apiKeys));                       // 35
    commands.push_back(iam::NewAPIKeys(ui, config, apiKeys));                            // 36
    commands.push_back(authz::NewAuthorizationPolicyCreate(ui, config, policies, locator->V2ServiceInstanceRepository(),
                                                           roles));                      // 37
    commands.push_back(authz::NewAuthorizationPolicies(ui, config, policies));           // 38
    commands.push_back(authz::NewAuthorizationPolicy(ui, config, policies));             // 39
    commands.push_back(authz::NewAuthorizationPolicyDelete(ui, config, policies));       // 40
    commands.push_back(iam::NewDedicatedIDDisconnect(ui, config, uaa));                  // 41
    commands.push_back(iam::NewOAuthTokens(ui, config, locator->IAMRepositoryFactory(), uaa));  // 42
    commands.push_back(iam::NewRoles(ui, config, roles));                                // 43
    commands.push_back(sak::NewServiceAPIKey(ui, config, apiKeys, serviceIDs));          // 44
    commands.push_back(sak::NewServiceAPIKeyCreate(ui, config, apiKeys, serviceIDs));    // 45
    commands.push_back(sak::NewServiceAPIKeyDelete(ui, config, apiKeys, serviceIDs));    // 46
    commands.push_back(sak::NewServiceAPIKeyLock(ui, config, apiKeys, serviceIDs));      // 47
    commands.push_back(sak::NewServiceAPIKeyUnlock(ui, config, apiKeys, serviceIDs));    // 48
    commands.push_back(sak::NewServiceAPIKeyUpdate(ui, config, apiKeys, serviceIDs));    // 49
    commands.push_back(sak::NewServiceAPIKeys(ui, config, apiKeys, serviceIDs));         // 50
    commands.push_back(sid::NewServiceID(ui, config, serviceIDs));                       // 51
    commands.push_back(sid::NewServiceIDCreate(ui, config, serviceIDs));                 // 52
    commands.push_back(sid::NewServiceIDDelete(ui, config, serviceIDs));                 // 53
    commands.push_back(sid::NewServiceIDLock(ui, config, serviceIDs));                   // 54
    commands.push_back(sid::NewServiceIDUnlock(ui, config, serviceIDs));                 // 55
    commands.push_back(sid::NewServiceIDUpdate(ui, config, serviceIDs));                 // 56
    commands.push_back(sid::NewServiceIDs(ui, config, serviceIDs));                      // 57
    commands.push_back(sp::NewServicePolicies(ui, config, resourceGroups, serviceIDs, policies));         // 58
    commands.push_back(sp::NewServicePolicy(ui, config, resourceGroups, serviceIDs, policies));           // 59
    commands.push_back(sp::NewServicePolicyCreate(ui, config, resourceGroups, serviceIDs, policies, roles));  // 60
    commands.push_back(sp::NewServicePolicyDelete(ui, config, serviceIDs, policies));                     // 61
    commands.push_back(sp::NewServicePolicyUpdate(ui, config, resourceGroups, serviceIDs, policies, roles));  // 62
    commands.push_back(up::NewUserPolicies(ui, config, policies, resourceGroups, accounts));              // 63
    commands.push_back(up::NewUserPolicy(ui, config, policies, resourceGroups, accounts));                // 64
    commands.push_back(up::NewUserPolicyCreate(ui, config, policies, roles, resourceGroups, accounts));   // 65
    commands.push_back(up::NewUserPolicyDelete(ui, config, policies, accounts));                          // 66
    commands.push_back(up::NewUserPolicyUpdate(ui, config, policies, roles, resourceGroups, accounts));   // 67
    break;
  }
  case 5:
    for (auto& command : app::NewCommands(ui, config, cfExecutor())) commands.push_back(std::move(command));  // 68-99
    break;
  case 6:
    for (auto& command : service::NewCommands(config, cfExecutor())) commands.push_back(std::move(command));  // 100-114
    break;
  case 7:
    commands.push_back(network::NewRegions(ui, config, locator->ResourceCatalogRepository(),
                                           locator->ZIDORegionRepository()));  // 115
    for (auto& command : network::NewAppAliases(config, cfExecutor())) commands.push_back(std::move(command));  // 116-127
    break;
  case 8: {
    namespace billing = commands::billing;
    const auto v2Usage = locator->V2UsageRepository();
    const auto v4Usage = locator->V4UsageRepository();
    commands.push_back(billing::NewAccountUsage(ui, config, v2Usage, v4Usage));  // 128
    commands.push_back(billing::NewOrgUsage(ui, config, v2Usage, v4Usage, locator->ZIDOOrgRepository(),
                                            locator->AccountRepository()));  // 129
    commands.push_back(billing::NewResourceGroupUsage(ui, config, v4Usage, locator->ResourceGroupRepository()));  // 130
    commands.push_back(billing::NewResourceInstancesUsage(ui, config, v4Usage, locator->AccountRepository(),
                                                          locator->ZIDOOrgRepository(),
                                                          locator->ResourceGroupRepository()));  // 131
    break;
  }
  case 9: {
    namespace plugin = commands::plugin;
    const auto pluginsConfig = dep_->PluginsConfig();
    const auto pluginRepo = locator->PluginRepository();
    const auto builtins = dep_->BuiltinPlugins();
    const std::vector<std::shared_ptr<::plugin::Plugin>> builtinPlugins(builtins.begin(), builtins.end());
    // Install and update validate against the core commands through this factory itself.
    commands.push_back(plugin::NewPluginInstall(ui, config, pluginsConfig, builtinPlugins, this, pluginRepo));  // 132
    commands.push_back(plugin::NewPluginList(ui, config, pluginsConfig, pluginRepo));     // 133
    commands.push_back(plugin::NewPluginRepoAdd(ui, config, pluginRepo));                // 134
    commands.push_back(plugin::NewRepoPlugin(ui, config, pluginRepo));                   // 135
    commands.push_back(plugin::NewRepoPlugins(ui, config, pluginsConfig, pluginRepo));   // 136
    commands.push_back(plugin::NewPluginRepoRemove(ui, config));                         // 137
    commands.push_back(plugin::NewPluginRepos(ui, config));                              // 138
    commands.push_back(plugin::NewPluginShow(ui, pluginsConfig));                        // 139
    commands.push_back(plugin::NewPluginUninstall(ui, pluginsConfig,
                                                  commands::plugin::helpers::NewPluginInstaller(pluginsConfig)));  // 140
    commands.push_back(plugin::NewPluginUpdate(ui, config, pluginsConfig, builtinPlugins, this, pluginRepo));  // 141
    break;
  }
  case 10:
    addResourceCommands(commands, ui, config, locator);  // 142-168
    break;
  default:
    break;
  }
  return commands;
}


void coreFactory::loadNamespaces() {
  std::call_once(namespacesOnce_, [this] { namespaces_ = coreNamespaces(); });
}

const std::vector<std::shared_ptr<command_registry::Command>>& coreFactory::familyCommands(size_t family) {
  std::call_once(familyOnce_[family], [this, family] { families_[family] = makeFamily(family); });
  return families_[family];
}

std::shared_ptr<cmdtree::Command> coreFactory::TreeRootCommand() {
  std::call_once(treeOnce_, [this] {
    treeRoot_ = cmd::root::GetRootCmd(cmd::dependency::WrapDependency(dep_));
    treeView_ = NewTreeCommandView(*treeRoot_);
    treeMade_ = true;
  });
  return treeRoot_;
}

std::vector<command_registry::TreeNamespaceOutline> coreFactory::treeOutline() const {
  using i18n::T;
  const text::Map cmdName{{"cmdName", veltric::ClientName()}};
  return {
      {.Name = "kerrow", .Description = T("Manage Kerrow Environments")},
      {.Name = "account", .Description = T("Manage accounts, users, orgs and spaces")},
      {.Name = "iam", .Description = T("Manage identities and access to resources"), .Hidden = true},
      {.Name = "app",
       .Description = T("Manage Cloud Foundry applications and application related domains and routes. "
                        "(Deprecated, use '{{.cmdName}} cf' commands.)",
                        cmdName),
       .Hidden = true},
      {.Name = "security", .Description = T("Manage security settings"), .Hidden = true},
  };
}

const std::vector<CoreFamily>& CoreFamilies() {
  // The slots of createCoreCommands by namespace; the top-level commands come first and are not lazy.
  static const std::vector<CoreFamily> families{
      {0, 7, ""},           {7, 8, "cf"},        {8, 26, "iam"},      {26, 31, "catalog"}, {31, 68, "iam"},     {68, 100, "app"},
      {100, 115, "service"}, {115, 128, "network"}, {128, 132, "billing"}, {132, 142, "plugin"}, {142, 169, "resource"},
  };
  return families;
}

errs::Result<> coreFactory::LoadCoreCommands(command_registry::CommandRegistry& registry) {
  loadNamespaces();
  for (const auto& ns : namespaces_) {
    if (auto added = registry.AddNamespace(ns); !added) return added;
  }
  // A family's commands are made when a run first reaches its namespace; top-level commands at once.
  for (size_t family = 0; family < kCoreFamilyCount; ++family) {
    const std::string_view ns = CoreFamilies()[family].Namespace;
    if (ns.empty()) {
      for (const auto& command : familyCommands(family)) {
        if (auto added = registry.AddCommand(command); !added) return added;
      }
    } else if (auto added = registry.AddCommandFamily(ns, [this, family] { return familyCommands(family); });
               !added) {
      return added;
    }
  }
  // The command tree is made when a run first reaches one of its namespaces, and then only that branch
  // unless the whole tree is there already.
  return registry.LoadFromTreeOutline(
      treeOutline(), [this](std::string_view name) -> std::shared_ptr<const command_registry::TreeCommand> {
        if (!name.empty() && !treeMade_.load()) return treeBranch(name);
        auto root = TreeRootCommand();
        return std::shared_ptr<const command_registry::TreeCommand>(root, treeView_.get());
      });
}

std::shared_ptr<const command_registry::TreeCommand> coreFactory::treeBranch(std::string_view name) {
  std::lock_guard hold(branchesLock_);
  auto found = branches_.find(name);
  if (found == branches_.end()) {
    branch made;
    made.root = cmd::root::GetRootBranch(cmd::dependency::WrapDependency(dep_), name);
    made.view = NewTreeCommandView(*made.root);
    found = branches_.emplace(std::string(name), std::move(made)).first;
  }
  return std::shared_ptr<const command_registry::TreeCommand>(found->second.root, found->second.view.get());
}

}  // namespace cli
