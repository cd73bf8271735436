// Firewalls.
#include "plugins/dravine/managers/firewall.hpp"

#include <algorithm>
#include <utility>

#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace managers {
namespace {

template <class Rule>
std::vector<datatypes::Network_Firewall_Update_Request_Rule> toUpdateRules(const std::vector<Rule>& rules) {
  std::vector<datatypes::Network_Firewall_Update_Request_Rule> out;
  out.reserve(rules.size());
  for (const auto& rule : rules) {
    auto& u = out.emplace_back();
    u.action = rule.action;
    u.destinationIpAddress = rule.destinationIpAddress;
    u.destinationIpCidr = rule.destinationIpCidr;
    u.destinationIpSubnetMask = rule.destinationIpSubnetMask;
    u.destinationPortRangeEnd = rule.destinationPortRangeEnd;
    u.destinationPortRangeStart = rule.destinationPortRangeStart;
    u.notes = rule.notes;
    u.orderValue = rule.orderValue;
    u.protocol = rule.protocol;
    u.sourceIpAddress = rule.sourceIpAddress;
    u.sourceIpCidr = rule.sourceIpCidr;
    u.sourceIpSubnetMask = rule.sourceIpSubnetMask;
    u.version = rule.version;
  }
  return out;
}

errs::Error invalidID(const std::string& id) {
  return ManagerError(
      "Invalid ID {{.ID}}: ID should be of the form xxx:yyy, xxx is the type of the firewall, yyy is the positive "
      "integer ID.",
      text::Map{{"ID", id}});
}

template <class T>
bool nonEmpty(const datatypes::List<T>& list) {
  return list && !list->empty();
}

// The first price of the first item, or the manager's message.
errs::Result<std::int64_t> firstPrice(const errs::Result<std::vector<datatypes::Product_Item>>& items) {
  if (!items) return std::unexpected(items.error());
  if (items->empty()) return errs::Fail(ManagerError("Failed to find product package for this firewall."));
  const auto& item = items->front();
  if (!item.prices || item.prices->empty() || !item.prices->front().id) {
    return errs::Fail(ManagerError("The firewall product has no price."));
  }
  return *item.prices->front().id;
}

}  // namespace

std::vector<datatypes::Network_Firewall_Update_Request_Rule> ComponentRulesToUpdateRequestRules(
    const std::vector<datatypes::Network_Component_Firewall_Rule>& rules) {
  return toUpdateRules(rules);
}

std::vector<datatypes::Network_Firewall_Update_Request_Rule> VlanRulesToUpdateRequestRules(
    const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules) {
  return toUpdateRules(rules);
}

FirewallManager::~FirewallManager() = default;

errs::Result<std::pair<std::string, std::int64_t>> firewallManager::ParseFirewallID(const std::string& id) {
  const auto colon = id.find(':');
  if (colon == std::string::npos || id.find(':', colon + 1) != std::string::npos) return errs::Fail(invalidID(id));
  const std::string type = id.substr(0, colon);
  if (type != "vs" && type != "vlan" && type != "server") {
    return errs::Fail(ManagerError("Invalid firewall type {{.Type}}: firewall type should be either vlan, vs or server.",
                                   text::Map{{"Type", type}}));
  }
  auto number = utils::ResolveVirtualGuestId(id.substr(colon + 1));
  if (!number) return errs::Fail(invalidID(id));
  return std::pair{type, *number};
}

bool firewallManager::HasFirewall(const datatypes::Network_Vlan& vlan) {
  return vlan.dedicatedFirewallFlag.value_or(0) > 0 || vlan.highAvailabilityFirewallFlag.value_or(false) ||
         nonEmpty(vlan.firewallInterfaces) || nonEmpty(vlan.firewallNetworkComponents) ||
         nonEmpty(vlan.firewallGuestNetworkComponents);
}

errs::Result<std::vector<datatypes::Network_Vlan>> firewallManager::GetFirewalls() {
  auto vlans = AccountService
                   .Mask("firewallNetworkComponents,networkVlanFirewall,dedicatedFirewallFlag,"
                         "firewallGuestNetworkComponents,firewallInterfaces,firewallRules,highAvailabilityFirewallFlag")
                   .GetNetworkVlans();
  if (!vlans) return std::unexpected(vlans.error());
  std::vector<datatypes::Network_Vlan> guarded;
  for (auto& vlan : *vlans) {
    if (HasFirewall(vlan)) guarded.push_back(std::move(vlan));
  }
  return guarded;
}

errs::Result<std::vector<datatypes::Network_Vlan_Firewall_Rule>> firewallManager::GetDedicatedFirewallRules(
    std::int64_t firewallId) {
  return VlanFirewallService.Id(firewallId).Mask(kFirewallRuleMask).GetRules();
}

errs::Result<std::vector<datatypes::Network_Component_Firewall_Rule>> firewallManager::GetStandardFirewallRules(
    std::int64_t firewallId) {
  return ComponentFirewallService.Id(firewallId).Mask(kFirewallRuleMask).GetRules();
}

errs::Result<std::int64_t> firewallManager::GetFirewallPortSpeed(std::int64_t serverId, bool isVirtual) {
  std::int64_t speed = 0;
  if (isVirtual) {
    auto guest = VirtualGuestService.Id(serverId).Mask("primaryNetworkComponent.maxSpeed").GetObject();
    if (!guest) return std::unexpected(guest.error());
    if (const auto* component = guest->primaryNetworkComponent.get()) speed = component->maxSpeed.value_or(0);
  } else {
    auto components =
        HardwareService.Id(serverId).Mask("id,maxSpeed,networkComponentGroup.networkComponents").GetFrontendNetworkComponents();
    if (!components) return std::unexpected(components.error());
    for (const auto& component : *components) {
      std::int64_t value = 0;
      if (const auto* group = component.networkComponentGroup.get()) {
        if (group->networkComponents) {
          for (const auto& member : *group->networkComponents) value += member.maxSpeed.value_or(0);
        }
      } else {
        value = component.maxSpeed.value_or(0);
      }
      speed = std::max(speed, value);
    }
  }
  if (speed == 0) return errs::Fail(ManagerError("Unable to find network port speed for this device."));
  return speed;
}

errs::Result<std::vector<datatypes::Product_Item>> firewallManager::GetStandardPackage(std::int64_t serverId,
                                                                                       bool isVirtual) {
  auto speed = GetFirewallPortSpeed(serverId, isVirtual);
  if (!speed) return std::unexpected(speed.error());
  const std::string description = std::to_string(*speed) + "Mbps Hardware Firewall";
  return PackageService.Id(0).Filter(filter::Build({filter::Path("items.description").Eq(description)})).GetItems();
}

errs::Result<std::vector<datatypes::Product_Item>> firewallManager::GetDedicatedPackage(bool ha) {
  const char* description = ha ? "Hardware Firewall (High Availability)" : "Hardware Firewall (Dedicated)";
  return PackageService.Id(0).Filter(filter::Build({filter::Path("items.description").Eq(description)})).GetItems();
}

errs::Result<datatypes::Container_Product_Order_Receipt> firewallManager::AddStandardFirewall(std::int64_t serverId,
                                                                                             bool isVirtual) {
  auto price = firstPrice(GetStandardPackage(serverId, isVirtual));
  if (!price) return std::unexpected(price.error());
  datatypes::Container_Product_Order_Network_Protection_Firewall order;
  order.complexType = "Dravine_Container_Product_Order_Network_Protection_Firewall";
  order.packageId = 0;
  order.quantity = 1;
  order.prices = std::vector{PriceById(*price)};
  if (isVirtual) {
    datatypes::Virtual_Guest guest;
    guest.id = serverId;
    order.virtualGuests = std::vector{std::move(guest)};
  } else {
    datatypes::Hardware server;
    server.id = serverId;
    order.hardware = std::vector{std::move(server)};
  }
  return OrderService.PlaceOrder(&order, false);
}

errs::Result<datatypes::Container_Product_Order_Receipt> firewallManager::AddVlanFirewall(std::int64_t vlanId, bool ha) {
  auto price = firstPrice(GetDedicatedPackage(ha));
  if (!price) return std::unexpected(price.error());
  datatypes::Container_Product_Order_Network_Protection_Firewall_Dedicated order;
  order.complexType = "Dravine_Container_Product_Order_Network_Protection_Firewall_Dedicated";
  order.packageId = 0;
  order.quantity = 1;
  order.vlanId = vlanId;
  order.prices = std::vector{PriceById(*price)};
  return OrderService.PlaceOrder(&order, false);
}

errs::Result<datatypes::Billing_Item> firewallManager::GetFirewallBillingItem(std::int64_t firewallId, bool dedicated) {
  const datatypes::Billing_Item* item = nullptr;
  datatypes::Network_Vlan_Firewall vlanFirewall;
  datatypes::Network_Component_Firewall componentFirewall;
  if (dedicated) {
    auto read = VlanFirewallService.Id(firewallId).Mask("id,billingItem.id").GetObject();
    if (!read) return std::unexpected(read.error());
    vlanFirewall = std::move(*read);
    item = vlanFirewall.billingItem.get();
  } else {
    auto read = ComponentFirewallService.Id(firewallId).Mask("id,billingItem.id").GetObject();
    if (!read) return std::unexpected(read.error());
    componentFirewall = std::move(*read);
    item = componentFirewall.billingItem.get();
  }
  return item != nullptr ? *item : datatypes::Billing_Item{};
}

errs::Result<> firewallManager::CancelFirewall(std::int64_t firewallId, bool dedicated) {
  auto item = GetFirewallBillingItem(firewallId, dedicated);
  if (!item) return std::unexpected(item.error());
  if (!item->id) {
    return errs::Fail(ManagerError("Failed to find billing item for firewall: {{.ID}}.", text::Map{{"ID", firewallId}}));
  }
  return Dropped(BillingService.Id(*item->id).CancelService());
}

errs::Result<datatypes::Network_Firewall_Update_Request> firewallManager::EditStandardFirewallRules(
    std::int64_t firewallId, const std::vector<datatypes::Network_Component_Firewall_Rule>& rules) {
  datatypes::Network_Firewall_Update_Request request;
  request.networkComponentFirewallId = firewallId;
  request.rules = ComponentRulesToUpdateRequestRules(rules);
  return UpdateService.CreateObject(request);
}

errs::Result<datatypes::Network_Firewall_Update_Request> firewallManager::EditDedicatedFirewallRules(
    std::int64_t firewallId, const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules) {
  auto firewall =
      VlanFirewallService.Id(firewallId).Mask("networkVlan.firewallInterfaces.firewallContextAccessControlLists").GetObject();
  if (!firewall) return std::unexpected(firewall.error());
  std::optional<std::int64_t> listId;
  if (const auto* vlan = firewall->networkVlan.get(); vlan != nullptr && vlan->firewallInterfaces) {
    for (const auto& face : *vlan->firewallInterfaces) {
      if (face.name == "inside" || !face.firewallContextAccessControlLists) continue;
      for (const auto& list : *face.firewallContextAccessControlLists) {
        if (list.direction != "out" && list.id) listId = list.id;
      }
    }
  }
  // No list to take the rules: an update of list 0 would go nowhere.
  if (!listId) {
    return errs::Fail(ManagerError("No access control list of firewall {{.ID}} can take the rules.",
                                   text::Map{{"ID", firewallId}}));
  }
  datatypes::Network_Firewall_Update_Request request;
  request.firewallContextAccessControlListId = *listId;
  request.rules = VlanRulesToUpdateRequestRules(rules);
  return UpdateService.CreateObject(request);
}

std::shared_ptr<FirewallManager> NewFirewallManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<firewallManager>();
  manager->VlanFirewallService = services::GetNetworkVlanFirewallService(*sess);
  manager->ComponentFirewallService = services::GetNetworkComponentFirewallService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->UpdateService = services::GetNetworkFirewallUpdateRequestService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  manager->VirtualGuestService = services::GetVirtualGuestService(*sess);
  manager->HardwareService = services::GetHardwareServerService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
