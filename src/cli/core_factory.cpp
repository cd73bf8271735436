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

}  // namespace

std::vector<command_registry::Namespace> quorvinChildren() {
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
  std::vector<command_registry::Namespace> out;
  for (const auto& [name, description] : children) {
    auto ns = topLevel(std::string(name), description);
    ns.ParentName = "qv";
    out.push_back(std::move(ns));
  }
  return out;
}

namespace {

command_registry::Namespace quorvinNamespace() { return topLevel("qv", i18n::T("Manage infrastructure QV services")); }

}  // namespace

std::vector<command_registry::Namespace> quorvinNamespaces() {
  std::vector<command_registry::Namespace> out{quorvinNamespace()};
  for (auto& ns : quorvinChildren()) out.push_back(std::move(ns));
  return out;
}

std::vector<command_registry::Namespace> coreFactory::coreNamespaces() const {
  std::vector<command_registry::Namespace> out = topNamespaces();
  for (auto& ns : quorvinChildren()) out.push_back(std::move(ns));
  return out;
}

std::vector<command_registry::Namespace> coreFactory::topNamespaces() const {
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
  out.push_back(quorvinNamespace());
  return out;
}

std::vector<std::shared_ptr<command_registry::Command>> coreFactory::createCoreCommands() {
  std::vector<std::shared_ptr<command_registry::Command>> commands;
  for (size_t family = 0; family < CoreFamilies().size(); ++family) {
    for (auto& command : makeFamily(family)) commands.push_back(std::move(command));
  }
  return commands;
}

const std::shared_ptr<cf_executor::Interface>& coreFactory::cfExecutor() {
  if (cfExecutor_ == nullptr) cfExecutor_ = cf_executor::NewExecutor(dep_->UI().Writer());
  return cfExecutor_;
}

std::vector<std::shared_ptr<command_registry::Command>> coreFactory::makeFamily(size_t family) {
  return MakeCoreFamily(family, *this, *dep_);
}

void coreFactory::loadNamespaces() {
  std::call_once(namespacesOnce_, [this] { namespaces_ = topNamespaces(); });
}

const std::vector<std::shared_ptr<command_registry::Command>>& coreFactory::familyCommands(size_t family) {
  familyState& state = families_[family];
  std::call_once(state.made, [this, family, &state] { state.commands = makeFamily(family); });
  return state.commands;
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
      {.Name = "iam",
       .Description = T("Manage identities and access to resources"),
       .Hidden = true,
       .ChildWords = cmd::root::BranchChildWords("iam")},
      {.Name = "app",
       .Description = T("Manage Cloud Foundry applications and application related domains and routes. "
                        "(Deprecated, use '{{.cmdName}} cf' commands.)",
                        cmdName),
       .Hidden = true},
      {.Name = "security", .Description = T("Manage security settings"), .Hidden = true},
  };
}

errs::Result<> coreFactory::LoadCoreCommands(command_registry::CommandRegistry& registry) {
  loadNamespaces();
  for (const auto& ns : namespaces_) {
    if (ns.Name != "qv") {
      if (auto added = registry.AddNamespace(ns); !added) return added;
      continue;
    }
    // qv's children are made when a run reaches qv; until then qv is hidden, as empty children leave it.
    command_registry::Namespace waiting = ns;
    waiting.Hidden = true;
    if (auto added = registry.AddNamespace(waiting); !added) return added;
    if (auto added = registry.AddNamespaceFamily(ns.Name, quorvinChildren); !added) return added;
  }
  // A family's commands are made when a run first reaches its namespace; top-level commands at once.
  const std::span<const CoreFamily> families = CoreFamilies();
  for (size_t family = 0; family < families.size(); ++family) {
    const std::string_view ns = families[family].Namespace;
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
