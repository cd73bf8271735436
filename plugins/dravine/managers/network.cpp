// VLANs, subnets, global IPs, datacenters, routers and security groups.
#include "plugins/dravine/managers/network.hpp"

#include <cctype>
#include <cstdio>
#include <utility>

#include "common/text/strings.hpp"
#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"

namespace managers {
namespace {

// Asks for the object's own id and its billing item's id, which is all that cancelThrough reads.
// Without billingItem.id in the mask, the cancellations below would have no billing item to act on
// and would end in their "can not be cancelled" errors.
constexpr const char* kCancelMask = "id, billingItem.id";

// A capacity written with no decimal places, halves rounded to the even neighbour.
std::string wholeNumber(double value) {
  // snprintf never writes past the 64 bytes and ends the text with a null even when it has to cut
  // it. A capacity of 8.0 becomes "8", the form AddSubnet compares with std::to_string(8).
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

// Cancels through the billing item of an object read with the cancellation mask.
template <class Record>
errs::Result<> cancelThrough(const services::Billing_Item& billing, const errs::Result<Record>& object,
                             const char* message, std::int64_t id) {
  // A failed read is passed on unchanged, so the caller can tell a lookup error from an object
  // that was found but has no billing item.
  if (!object) return std::unexpected(object.error());
  // The billing item may be absent, or present without an id. Both are tested before anything is
  // dereferenced, and either one falls through to the caller's message.
  if (const auto* item = object->billingItem.get(); item != nullptr && item->id) {
    // The id used here is the billing item's. The id parameter belongs to the VLAN, subnet or
    // global IP and only fills {{.ID}} in the message below.
    return Dropped(billing.Id(*item->id).CancelService());
  }
  return errs::Fail(ManagerError(message, text::Map{{"ID", id}}));
}

// Sets only the fields that were given: an empty string or a 0 counts as not given and leaves the
// optional unset. The direction is left to the callers because they differ: AddSecurityGroupRule
// sets it unconditionally, EditSecurityGroupRule only when it is not empty. portMax comes before
// portMin, and as both are plain integers the compiler will not notice a swap.
datatypes::Network_SecurityGroup_Rule buildRule(const std::string& remoteIp, std::int64_t remoteGroupId,
                                                const std::string& etherType, std::int64_t portMax,
                                                std::int64_t portMin, const std::string& protocol) {
  datatypes::Network_SecurityGroup_Rule rule;
  if (!etherType.empty()) rule.ethertype = etherType;
  if (portMax != 0) rule.portRangeMax = portMax;
  if (portMin != 0) rule.portRangeMin = portMin;
  if (!protocol.empty()) rule.protocol = protocol;
  if (!remoteIp.empty()) rule.remoteIp = remoteIp;
  if (remoteGroupId != 0) rule.remoteGroupId = remoteGroupId;
  return rule;
}

}  // namespace

// The header only declares the destructor; this is its one definition, which the destructor of
// networkManager also calls.
NetworkManager::~NetworkManager() = default;

// The managers:: qualifier is needed. Inside this class the plain name finds the member itself,
// which hides the free function that takes the service handle as well.
errs::Result<std::int64_t> networkManager::GetLocationId(const std::string& datacenter) {
  return managers::GetLocationId(LocationService, datacenter);
}

// Works in three steps: settle type and location, find a price in the package's item list, then
// place the order. A given router overrides the datacenter argument, and its host prefix may
// override vlanType too. Each step returns its error at once, so no order is placed unless a
// location id and a price id were found.
errs::Result<datatypes::Container_Product_Order_Receipt> networkManager::AddVlan(const std::string& vlanType,
                                                                                 const std::string& datacenter,
                                                                                 const std::string& router,
                                                                                 const std::string& name) {
  std::string type = vlanType;
  std::string location = datacenter;
  std::string routerHost;
  if (!router.empty()) {
    const auto parts = text::SplitCopy(router, '.');
    // Two parts are the minimum, since parts[0] and parts[1] are both read below. A name without a
    // dot is refused here, before any service call is made. Further parts are ignored.
    if (parts.size() < 2) {
      return errs::Fail(ManagerError("The router name {{.Router}} names no datacenter: give it as router.datacenter.",
                                     text::Map{{"Router", router}}));
    }
    routerHost = parts[0];
    location = parts[1];
    // With router "fcr01.abc01", routerHost is "fcr01", location is "abc01" and the type becomes
    // "public" whatever vlanType said. A host that starts with neither prefix keeps the caller's
    // type.
    if (routerHost.starts_with("fcr")) type = "public";
    if (routerHost.starts_with("bcr")) type = "private";
  }
  auto locationId = GetLocationId(location);
  if (!locationId) return std::unexpected(locationId.error());
  auto items = PackageService.Id(0).Mask("itemCategory").GetItems();
  if (!items) return std::unexpected(items.error());

  // The type is upper-cased because the comparison with keyName is exact: "public" gives
  // "PUBLIC_NETWORK_VLAN". A type with no such item is not refused here; it leaves priceId at 0
  // and fails after the loop.
  const std::string key = text::ToUpperASCII(type) + "_NETWORK_VLAN";
  std::int64_t priceId = 0;
  for (const auto& item : *items) {
    if (!item.keyName || *item.keyName != key || !item.prices) continue;
    for (const auto& price : *item.prices) {
      // Only a price without a location group qualifies. The break ends the price loop alone, so
      // the search goes on with the next item.
      if (!price.locationGroupId) {
        priceId = price.id.value_or(0);
        break;
      }
    }
  }
  // Covers three cases at once: no item had the key, no price was free of a location group, or the
  // price found carried no id.
  if (priceId == 0) return errs::Fail(ManagerError("Failed to find price for this type of vlan."));

  datatypes::Container_Product_Order_Network_Vlan order;
  order.complexType = "Dravine_Container_Product_Order_Network_Vlan";
  // The same package the items were read from above, so the price id and the order refer to one
  // catalogue.
  order.packageId = 0;
  order.location = std::to_string(*locationId);
  order.quantity = 1;
  order.prices = std::vector{PriceById(priceId)};
  order.name = name;
  // Only the host part goes into the order, as the datacenter part was already turned into the
  // location id. It is empty when no router was given.
  order.hostnameRouter = routerHost;
  return OrderService.PlaceOrder(&order, false);
}

// Turns type, quantity and version into a category code and a capacity, looks for the item that
// has both, and orders its first price. For example, "public", 8 and version 4 look for category
// "sov_sec_ip_addresses_pub" with capacity "8"; "public", 64 and version 6 look for
// "static_ipv6_addresses" with capacity "64" and "Portable" in the description.
errs::Result<datatypes::Container_Product_Order_Receipt> networkManager::AddSubnet(const std::string& subnetType,
                                                                                   std::int64_t quantity,
                                                                                   std::int64_t vlanId,
                                                                                   std::int64_t version, bool test) {
  const bool global = subnetType == "global";
  const bool isPublic = subnetType == "public";
  std::string category;
  // Global addresses are matched by a capacity of 0, so a quantity passed along with "global" has
  // no effect.
  std::int64_t capacity = global ? 0 : quantity;
  std::string word;
  // Versions other than 4 all take the second branch, but the item loop accepts only 4 and 6. A
  // version of 5 therefore matches nothing and ends in the "Invalid combination" error.
  if (version == 4) {
    category = global ? "global_ipv4" : isPublic ? "sov_sec_ip_addresses_pub" : "sov_sec_ip_addresses_priv";
  } else {
    category = global ? "global_ipv6" : "static_ipv6_addresses";
    word = global ? "Global" : isPublic ? "Portable" : "";
  }
  auto items = PackageService.Id(0).Mask("itemCategory").GetItems();
  if (!items) return std::unexpected(items.error());

  // Points into the vector held by items, so items must stay alive and unchanged until the price
  // id has been read.
  const datatypes::Product_Item* chosen = nullptr;
  const std::string sought = std::to_string(capacity);
  for (const auto& item : *items) {
    // The optional fields are tested before they are dereferenced, so the order of these
    // conditions matters. An item lacking a capacity, a category or a category code is passed over
    // rather than treated as an error.
    if (!item.capacity || !item.itemCategory.get() || !item.itemCategory->categoryCode ||
        *item.itemCategory->categoryCode != category || wholeNumber(*item.capacity) != sought) {
      continue;
    }
    // For version 4 the category and capacity settle the choice. Version 6 shares one category
    // between kinds of subnet, so the word must also occur in the description. The first match
    // wins.
    if (version == 4 || (version == 6 && item.description && item.description->find(word) != std::string::npos)) {
      chosen = &item;
      break;
    }
  }
  if (chosen == nullptr) return errs::Fail(ManagerError("Invalid combination specified for ordering a subnet."));
  if (!chosen->prices || chosen->prices->empty()) return errs::Fail(ManagerError("The subnet product has no price."));
  // A price without an id becomes 0 and is refused on the next line, which keeps an order with
  // price id 0 from being sent.
  const std::int64_t priceId = chosen->prices->front().id.value_or(0);
  if (priceId == 0) return errs::Fail(ManagerError("Invalid combination specified for ordering a subnet."));

  datatypes::Container_Product_Order_Network_Subnet order;
  order.complexType = "Dravine_Container_Product_Order_Network_Subnet";
  order.packageId = 0;
  order.prices = std::vector{PriceById(priceId)};
  order.quantity = 1;
  // A global address belongs to no VLAN, so the field stays unset instead of carrying the 0 that
  // AddGlobalIP passes.
  if (!global) order.endPointVlanId = vlanId;
  // A test run sends the same order for verification only. Success is reported as a
  // default-constructed receipt, so callers must not expect order details in it.
  if (test) {
    auto verified = OrderService.VerifyOrder(&order);
    if (!verified) return std::unexpected(verified.error());
    return datatypes::Container_Product_Order_Receipt();
  }
  return OrderService.PlaceOrder(&order, false);
}

// The two zeros stand for quantity and VLAN id; AddSubnet reads neither of them for type "global".
errs::Result<datatypes::Container_Product_Order_Receipt> networkManager::AddGlobalIP(std::int64_t version, bool test) {
  return AddSubnet("global", 0, 0, version, test);
}

// The record sent has only its name set. The name is set even when it is empty, unlike in
// EditSecurityGroup, where an empty text means no change.
errs::Result<> networkManager::EditVlan(std::int64_t vlanId, const std::string& name) {
  datatypes::Network_Vlan vlan;
  vlan.name = name;
  return Dropped(VlanService.Id(vlanId).EditObject(vlan));
}

errs::Result<datatypes::Provisioning_Version1_Transaction> networkManager::AssignGlobalIP(std::int64_t globalIpId,
                                                                                          const std::string& target) {
  return GlobalIPService.Id(globalIpId).Route(target);
}

errs::Result<datatypes::Provisioning_Version1_Transaction> networkManager::UnassignGlobalIP(std::int64_t globalIpId) {
  return GlobalIPService.Id(globalIpId).Unroute();
}

// The VLAN is read first because a cancellation goes by billing item, not by VLAN id.
// cancelThrough receives the Result of that read and deals with its failure.
errs::Result<> networkManager::CancelVLAN(std::int64_t vlanId) {
  return cancelThrough(BillingService, VlanService.Id(vlanId).Mask(kCancelMask).GetObject(),
                       "VLAN {{.ID}} can not be cancelled.", vlanId);
}

errs::Result<> networkManager::CancelGlobalIP(std::int64_t globalIpId) {
  return cancelThrough(BillingService, GlobalIPService.Id(globalIpId).Mask(kCancelMask).GetObject(),
                       "IP address {{.ID}} can not be cancelled.", globalIpId);
}

// Goes through GetSubnet with an explicit mask, which keeps the much larger default mask from
// being applied.
errs::Result<> networkManager::CancelSubnet(std::int64_t subnetId) {
  return cancelThrough(BillingService, GetSubnet(subnetId, kCancelMask), "Subnet {{.ID}} can not be cancelled.",
                       subnetId);
}

errs::Result<datatypes::Network_Subnet> networkManager::GetSubnet(std::int64_t subnetId, const std::string& mask) {
  return SubnetService.Id(subnetId).Mask(mask.empty() ? kSubnetDefaultMask : mask).GetObject();
}

errs::Result<datatypes::Network_Vlan> networkManager::GetVlan(std::int64_t vlanId, const std::string& mask) {
  return VlanService.Id(vlanId).Mask(mask.empty() ? kVlanDefaultMask : mask).GetObject();
}

// The lookup is keyed by the address text, so the handle gets a mask but no id. The mask is fixed:
// it adds the hardware, the virtual guest and a few subnet fields to the reply.
errs::Result<datatypes::Network_Subnet_IpAddress> networkManager::IPLookup(const std::string& address) {
  return IPService.Mask("hardware,virtualGuest,subnet[id,networkIdentifier,cidr,netmask,gateway,subnetType]")
      .GetByIpAddress(address);
}

// Matches the key against the two known members and lets Take fill the one that fits. A return of
// false is what a key unknown to this record gives.
bool ListedAccountSubnet::Vlan::DecodeMember(std::string_view key_, const datatypes::Source& in_,
                                             datatypes::DecodeState& st_) {
  if (key_ == "id") return datatypes::Take(in_, id, st_);
  if (key_ == "networkSpace") return datatypes::Take(in_, networkSpace, st_);
  return false;
}

// The keys must be spelled exactly as in the reply. A new member of the struct needs a line here
// and an entry in the mask of ListSubnets, or it keeps its initial state.
bool ListedAccountSubnet::DecodeMember(std::string_view key_, const datatypes::Source& in_,
                                       datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "networkIdentifier") return Take(in_, networkIdentifier, st_);
  if (key_ == "subnetType") return Take(in_, subnetType, st_);
  if (key_ == "datacenter") return Take(in_, datacenter, st_);
  if (key_ == "networkVlan") return Take(in_, networkVlan, st_);
  if (key_ == "ipAddresses") return Take(in_, ipAddresses, st_);
  if (key_ == "hardware") return Take(in_, hardware, st_);
  if (key_ == "virtualGuests") return Take(in_, virtualGuests, st_);
  return false;
}

// Each argument that is not empty or 0 adds one filter. The paths start with "subnets." because
// the call is made on the account and the filter describes its subnets, not the account itself.
errs::Result<> networkManager::ListSubnets(const std::string& identifier, const std::string& datacenter,
                                           std::int64_t version, const std::string& subnetType,
                                           const std::string& networkSpace, std::int64_t orderId,
                                           const std::function<void(ListedAccountSubnet&)>& take) {
  filter::Filters filters;
  if (!identifier.empty()) filters.push_back(filter::Path("subnets.networkIdentifier").Eq(identifier));
  if (!datacenter.empty()) filters.push_back(filter::Path("subnets.datacenter.name").Eq(datacenter));
  if (version != 0) filters.push_back(filter::Path("subnets.version").Eq(version));
  if (!subnetType.empty()) {
    filters.push_back(filter::Path("subnets.subnetType").Eq(subnetType));
  } else {
    // Without a type, global IP subnets are left out; they are listed only when the caller names
    // GLOBAL_IP as the type. As one of the two branches always adds a filter, the list is never
    // empty and Filter can be called without a check.
    filters.push_back(filter::Path("subnets.subnetType").NotEq("GLOBAL_IP"));
  }
  if (!networkSpace.empty()) filters.push_back(filter::Path("subnets.networkVlan.networkSpace").Eq(networkSpace));
  if (orderId != 0) filters.push_back(filter::Path("subnets.billingItem.orderItem.order.id").Eq(orderId));
  // The sink passes each decoded subnet to take, so no vector of subnets is built here. It must
  // outlive the call below, which writes into it.
  datatypes::ItemSink<ListedAccountSubnet> subnets{take};
  return services::CallInto(
      AccountService
          .Mask("id,datacenter.name,hardware.id,ipAddresses.id,networkIdentifier,networkVlan[id,networkSpace],"
                "subnetType,virtualGuests.id")
          .Filter(filter::Build(filters)),
      "getSubnets", {}, subnets);
}

// Zero numbers and empty texts mean no restriction. Unlike ListSubnets, this returns whole
// Network_Vlan records in one vector.
errs::Result<std::vector<datatypes::Network_Vlan>> networkManager::ListVlans(const std::string& datacenter,
                                                                             std::int64_t vlanNumber,
                                                                             const std::string& name,
                                                                             std::int64_t orderId) {
  filter::Filters filters;
  if (!datacenter.empty()) filters.push_back(filter::Path("networkVlans.primaryRouter.datacenter.name").Eq(datacenter));
  if (vlanNumber != 0) filters.push_back(filter::Path("networkVlans.vlanNumber").Eq(std::to_string(vlanNumber)));
  if (!name.empty()) filters.push_back(filter::Path("networkVlans.name").Eq(name));
  if (orderId != 0) filters.push_back(filter::Path("networkVlans.billingItem.orderItem.order.id").Eq(orderId));
  auto account = AccountService.Mask(
      "id,vlanNumber,name,firewallInterfaces,primaryRouter[id,fullyQualifiedDomainName,datacenter.name,hostname],"
      "hardwareCount,networkSpace,subnetCount,virtualGuestCount,totalPrimaryIpAddressCount");
  // With no arguments given there is nothing to build a filter from, so the account handle is used
  // with its mask alone.
  if (!filters.empty()) account = account.Filter(filter::Build(filters));
  return account.GetNetworkVlans();
}

// The version picks both the filter path and the method called at the end, and the two must name
// the same relation: 4 pairs globalIpv4Records with GetGlobalIpv4Records. Version 0 covers both
// kinds of address.
errs::Result<std::vector<datatypes::Network_Subnet_IpAddress_Global>> networkManager::ListGlobalIPs(
    std::int64_t version, std::int64_t orderId) {
  const char* path = nullptr;
  if (version == 0) path = "globalIpRecords.billingItem.orderItem.order.id";
  if (version == 4) path = "globalIpv4Records.billingItem.orderItem.order.id";
  if (version == 6) path = "globalIpv6Records.billingItem.orderItem.order.id";
  // A version other than 0, 4 or 6 gives an empty list, not an error, and no service call is made.
  // The return also guarantees that path is not null where the filter is built.
  if (path == nullptr) return std::vector<datatypes::Network_Subnet_IpAddress_Global>{};
  auto account = AccountService.Mask(
      "id,ipAddress,destinationIpAddress[ipAddress,virtualGuest.fullyQualifiedDomainName,"
      "hardware.fullyQualifiedDomainName]");
  if (orderId != 0) account = account.Filter(filter::Build({filter::Path(path).Eq(orderId)}));
  if (version == 4) return account.GetGlobalIpv4Records();
  if (version == 6) return account.GetGlobalIpv6Records();
  return account.GetGlobalIpRecords();
}

errs::Result<std::map<std::int64_t, std::string>> networkManager::ListDatacenters() {
  auto datacenters = LocationService.GetDatacenters();
  if (!datacenters) return std::unexpected(datacenters.error());
  std::map<std::int64_t, std::string> names;
  for (const auto& datacenter : *datacenters) {
    // An entry without an id cannot be a key and is skipped; one without a name is kept with an
    // empty name. The map orders the result by id, and a repeated id keeps the name read last.
    if (datacenter.id) names[*datacenter.id] = datacenter.name.value_or("");
  }
  return names;
}

// Reads only copies of the handle, so threads sharing the manager do not disturb each other.
errs::Result<std::vector<std::string>> networkManager::ListRouters(std::int64_t datacenterId) {
  auto routers = LocationService.Id(datacenterId).GetHardwareRouters();
  if (!routers) return std::unexpected(routers.error());
  std::vector<std::string> names;
  names.reserve(routers->size());
  // A router without a hostname still adds an empty string, so the result has one entry per
  // router, in the order of the reply.
  for (const auto& router : *routers) names.push_back(router.hostname.value_or(""));
  return names;
}

// Security groups.

errs::Result<std::vector<datatypes::Network_SecurityGroup>> networkManager::ListSecurityGroups() {
  return SecurityGroupService.GetAllObjects();
}

// Both texts are set even when empty, so the new group is always sent with a name and a
// description field.
errs::Result<datatypes::Network_SecurityGroup> networkManager::CreateSecurityGroup(const std::string& name,
                                                                                   const std::string& description) {
  datatypes::Network_SecurityGroup group;
  group.name = name;
  group.description = description;
  return SecurityGroupService.CreateObject(group);
}

errs::Result<datatypes::Network_SecurityGroup> networkManager::GetSecurityGroup(std::int64_t groupId,
                                                                                const std::string& mask) {
  return SecurityGroupService.Id(groupId).Mask(mask.empty() ? kSecurityGroupDefaultMask : mask).GetObject();
}

errs::Result<> networkManager::DeleteSecurityGroup(std::int64_t groupId) {
  return Dropped(SecurityGroupService.Id(groupId).DeleteObject());
}

// Only the texts that are not empty go into the record. An empty argument leaves its field unset,
// so this call cannot be used to blank a name or description.
errs::Result<> networkManager::EditSecurityGroup(std::int64_t groupId, const std::string& name,
                                                 const std::string& description) {
  datatypes::Network_SecurityGroup group;
  if (!name.empty()) group.name = name;
  if (!description.empty()) group.description = description;
  return Dropped(SecurityGroupService.Id(groupId).EditObject(group));
}

errs::Result<> networkManager::AttachSecurityGroupComponents(std::int64_t groupId,
                                                             const std::vector<std::int64_t>& componentIds) {
  return Dropped(SecurityGroupService.Id(groupId).AttachNetworkComponents(componentIds));
}

// The braces build a vector holding this one id. Round brackets on a std::vector<std::int64_t>
// would instead take the id as the number of elements.
errs::Result<> networkManager::AttachSecurityGroupComponent(std::int64_t groupId, std::int64_t componentId) {
  return AttachSecurityGroupComponents(groupId, std::vector{componentId});
}

errs::Result<> networkManager::DetachSecurityGroupComponents(std::int64_t groupId,
                                                             const std::vector<std::int64_t>& componentIds) {
  return Dropped(SecurityGroupService.Id(groupId).DetachNetworkComponents(componentIds));
}

errs::Result<> networkManager::DetachSecurityGroupComponent(std::int64_t groupId, std::int64_t componentId) {
  return DetachSecurityGroupComponents(groupId, std::vector{componentId});
}

// On success this returns a copy of the rules passed in, not what the service answered. Anything
// the service assigns to a new rule, such as an id, has to be read with ListSecurityGroupRules.
errs::Result<std::vector<datatypes::Network_SecurityGroup_Rule>> networkManager::AddSecurityGroupRules(
    std::int64_t groupId, const std::vector<datatypes::Network_SecurityGroup_Rule>& rules) {
  auto added = SecurityGroupService.Id(groupId).AddRules(rules);
  if (!added) return std::unexpected(added.error());
  return rules;
}

errs::Result<datatypes::Network_SecurityGroup_Rule> networkManager::AddSecurityGroupRule(
    std::int64_t groupId, const std::string& remoteIp, std::int64_t remoteGroupId, const std::string& direction,
    const std::string& etherType, std::int64_t portMax, std::int64_t portMin, const std::string& protocol) {
  auto rule = buildRule(remoteIp, remoteGroupId, etherType, portMax, portMin, protocol);
  // The direction is set even when empty, so a new rule is always sent with that field.
  rule.direction = direction;
  auto added = AddSecurityGroupRules(groupId, std::vector{rule});
  if (!added) return std::unexpected(added.error());
  // The rule built here, as sent. AddSecurityGroupRules is consulted only for its error.
  return rule;
}

errs::Result<> networkManager::EditSecurityGroupRules(std::int64_t groupId,
                                                      const std::vector<datatypes::Network_SecurityGroup_Rule>& rules) {
  return Dropped(SecurityGroupService.Id(groupId).EditRules(rules));
}

errs::Result<> networkManager::EditSecurityGroupRule(std::int64_t groupId, std::int64_t ruleId,
                                                     const std::string& remoteIp, std::int64_t remoteGroupId,
                                                     const std::string& direction, const std::string& etherType,
                                                     std::int64_t portMax, std::int64_t portMin,
                                                     const std::string& protocol) {
  auto rule = buildRule(remoteIp, remoteGroupId, etherType, portMax, portMin, protocol);
  // The id tells the service which rule the other fields belong to. Fields that buildRule left
  // unset are not given a value in this edit.
  rule.id = ruleId;
  if (!direction.empty()) rule.direction = direction;
  return EditSecurityGroupRules(groupId, std::vector{rule});
}

errs::Result<std::vector<datatypes::Network_SecurityGroup_Rule>> networkManager::ListSecurityGroupRules(
    std::int64_t groupId) {
  return SecurityGroupService.Id(groupId).GetRules();
}

errs::Result<> networkManager::RemoveSecurityGroupRules(std::int64_t groupId,
                                                        const std::vector<std::int64_t>& ruleIds) {
  return Dropped(SecurityGroupService.Id(groupId).RemoveRules(ruleIds));
}

// Wraps the id in a vector of one and shares the list version's call and error handling, as the
// other single-item methods do.
errs::Result<> networkManager::RemoveSecurityGroupRule(std::int64_t groupId, std::int64_t ruleId) {
  return RemoveSecurityGroupRules(groupId, std::vector{ruleId});
}

// Builds every service handle from the one session. The session pointer must not be null, since it
// is dereferenced for each handle.
std::shared_ptr<NetworkManager> NewNetworkManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<networkManager>();
  manager->SubnetService = services::GetNetworkSubnetService(*sess);
  manager->VlanService = services::GetNetworkVlanService(*sess);
  manager->IPService = services::GetNetworkSubnetIpAddressService(*sess);
  manager->GlobalIPService = services::GetNetworkSubnetIpAddressGlobalService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  manager->LocationService = services::GetLocationDatacenterService(*sess);
  manager->SecurityGroupService = services::GetNetworkSecurityGroupService(*sess);
  // The move has to come last: it leaves sess null, and a later *sess would be undefined
  // behaviour. The manager now shares ownership of the session, so the caller may drop its own
  // pointer.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
