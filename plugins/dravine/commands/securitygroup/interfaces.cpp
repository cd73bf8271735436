// The security-group interface commands: interface-add, interface-remove, interface-list.
#include <string>
#include <vector>

#include "common/text/strings.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/frame/network.hpp"
#include "plugins/dravine/commands/securitygroup/common.hpp"
#include "plugins/dravine/commands/securitygroup/securitygroup.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::securitygroup {
namespace {

using i18n::T;

struct ComponentChoice {
  std::int64_t groupId = 0;
  std::int64_t componentId = 0;
};

// The steps interface-add and interface-remove share, up to the component id to send.
errs::Result<ComponentChoice> chooseComponent(const cliapp::Context& ctx, managers::VirtualServerManager& vsManager,
                                              std::int64_t componentId) {
  auto group = GroupId(ctx, 1);
  if (!group) return std::unexpected(group.error());
  const std::int64_t serverId = frame::DecimalOrZero(ctx.String("server"));
  const std::string interfaceName = ctx.String("interface");
  if (auto valid = ValidateArgs(componentId, serverId, interfaceName); !valid) {
    return errs::Fail(
        frame::ExitError(T("Incorrect usage: {{.Error}}.", text::Map{{"Error", valid.error().Text()}}), 1));
  }
  auto component = GetComponentId(vsManager, componentId, serverId, interfaceName);
  if (!component) return errs::Fail(frame::ExitError(component.error().Text(), 2));
  return ComponentChoice{.groupId = *group, .componentId = *component};
}

}  // namespace

errs::Result<> ValidateArgs(std::int64_t componentId, std::int64_t serverId, const std::string& interfaceName) {
  const bool byComponent = componentId != 0 && serverId == 0 && interfaceName.empty();
  const bool byServer = componentId == 0 && serverId != 0 && !interfaceName.empty();
  if (!byComponent && !byServer) {
    return errs::Fail(T("Must set either -n|--network-component or both -s|--server and -i|--interface"));
  }
  if (byServer) {
    const std::string lower = text::ToLowerASCII(interfaceName);
    if (lower != "public" && lower != "private") {
      return errs::Fail(T("-i|--interface must be either public or private"));
    }
  }
  return {};
}

errs::Result<std::int64_t> GetComponentId(managers::VirtualServerManager& vsManager, std::int64_t componentId,
                                          std::int64_t serverId, const std::string& interfaceName) {
  if (componentId != 0) return componentId;
  if (serverId == 0 || interfaceName.empty()) return componentId;
  auto server = vsManager.GetInstance(serverId, "networkComponents[id,port]");
  if (!server) return std::unexpected(server.error());
  const std::int64_t port = text::ToLowerASCII(interfaceName) == "public" ? 1 : 0;
  std::vector<std::int64_t> selected;
  if (server->networkComponents) {
    for (const auto& component : *server->networkComponents) {
      // A component needs both its port and its id to be chosen.
      if (component.port && *component.port == port && component.id) selected.push_back(*component.id);
    }
  }
  if (selected.size() == 1) return selected.front();
  return errs::Fail(T("Instance {{.ServerID}} has {{.Count}} {{.Interface}} interface.",
                      text::Map{{"ServerID", serverId},
                                {"Count", static_cast<std::int64_t>(selected.size())},
                                {"Interface", interfaceName}}));
}

errs::Result<> InterfaceAddCommand::Run(cliapp::Context& ctx) const {
  auto choice = chooseComponent(ctx, *VSManager, ctx.Int("network-component"));
  if (!choice) return std::unexpected(choice.error());
  const text::Map values{{"ComponentID", choice->componentId}, {"GroupID", choice->groupId}};
  if (auto attached = NetworkManager->AttachSecurityGroupComponent(choice->groupId, choice->componentId); !attached) {
    return errs::Fail(
        frame::Failure("Failed to add network component {{.ComponentID}} to security group {{.GroupID}}.\n", values,
                       attached.error()));
  }
  frame::Succeed(*UI, "Network component {{.ComponentID}} is added to security group {{.GroupID}}.", values);
  return {};
}

errs::Result<> InterfaceRemoveCommand::Run(cliapp::Context& ctx) const {
  auto choice = chooseComponent(ctx, *VSManager, frame::DecimalOrZero(ctx.String("network-component")));
  if (!choice) return std::unexpected(choice.error());
  const text::Map values{{"ComponentID", choice->componentId}, {"GroupID", choice->groupId}};
  if (auto detached = NetworkManager->DetachSecurityGroupComponent(choice->groupId, choice->componentId); !detached) {
    return errs::Fail(
        frame::Failure("Failed to remove network component {{.ComponentID}} from security group {{.GroupID}}.\n",
                       values, detached.error()));
  }
  frame::Succeed(*UI, "Network component {{.ComponentID}} is removed from security group {{.GroupID}}.", values);
  return {};
}

errs::Result<> InterfaceListCommand::Run(cliapp::Context& ctx) const {
  auto id = GroupId(ctx, 1);
  if (!id) return std::unexpected(id.error());
  const std::string sortby = ctx.String("sortby");
  if (!sortby.empty() && sortby != "id" && sortby != "virtualServerId" && sortby != "hostname") {
    return errs::Fail(frame::ExitError(
        T("Incorrect Usage: --sortby {{.Column}} is not supported.", text::Map{{"Column", sortby}}), 1));
  }
  const text::Map values{{"GroupID", *id}};
  auto group = NetworkManager->GetSecurityGroup(*id, "");
  if (!group) return errs::Fail(frame::Failure("Failed to get security group {{.GroupID}}.\n", values, group.error()));
  if (!group->networkComponentBindings || group->networkComponentBindings->empty()) {
    UI->Say(T("No interfaces are binded to security group {{.GroupID}}.", values));
    return {};
  }
  auto& bindings = *group->networkComponentBindings;
  utils::SortByColumn<utils::Listing::Interfaces>(bindings, sortby.empty() ? std::string_view("id") : sortby);
  auto table = UI->Table({T("ID"), T("Server ID"), T("Hostname"), T("Interface"), T("IP address")});
  for (const auto& binding : bindings) {
    const auto* component = binding.networkComponent.get();
    const auto* guest = component == nullptr ? nullptr : component->guest.get();
    if (guest == nullptr) continue;
    auto [interfaceName, address] = InterfaceCells(*component, *guest);
    table->Add({utils::FormatIntPointer(component->id), utils::FormatIntPointer(guest->id),
                utils::FormatStringPointer(guest->hostname), interfaceName, address});
  }
  table->Print();
  return {};
}

}  // namespace dravine::securitygroup
