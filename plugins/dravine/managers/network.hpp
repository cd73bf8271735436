// VLANs, subnets, global IPs, datacenters, routers and security groups.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/provisioning.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/location.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

/// What `subnet list` reads of a subnet: the members of Network_Subnet that its columns and sort keys show,
/// under the same names and types, the listed hosts and addresses only counted, decoded straight from the
/// reply (a whole Network_Subnet with its addresses and hosts takes kilobytes).
struct ListedAccountSubnet : datatypes::Entity {
  // Holds the two members that ListSubnets requests under networkVlan. Another member would need a
  // branch in DecodeMember and an entry in that mask to be filled.
  struct Vlan : datatypes::Entity {
    std::optional<std::int64_t> id;
    std::optional<std::string> networkSpace;

    // The name of the service's record type, not of this C++ struct. TypeName gives the same text
    // to code that holds only an Entity reference.
    static constexpr std::string_view kTypeName = "Network_Vlan";
    std::string_view TypeName() const override { return kTypeName; }
    bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
  };
  // A record that reads nothing but an id, with the type name as the template argument. It lets
  // the three counted lists below share one definition while each keeps its own type name.
  template <WireName Type>
  using Host = OneMemberRecord<Type, "id", std::optional<std::int64_t>>;

  // A member missing from the reply leaves its optional empty, so an absent id can be told from an
  // id of 0.
  std::optional<std::int64_t> id;
  std::optional<std::string> networkIdentifier, subnetType;
  // Reads the name alone in place of a whole datacenter record, matching datacenter.name in the
  // mask of ListSubnets.
  datatypes::Box<OneText<"Location_Datacenter", "name">> datacenter;
  datatypes::Box<Vlan> networkVlan;
  // For these three lists the mask requests only the id of each element, which keeps the reply
  // small while still giving one element per host or address to count.
  ItemCount<Host<"Network_Subnet_IpAddress">> ipAddresses;
  ItemCount<Host<"Hardware">> hardware;
  ItemCount<Host<"Virtual_Guest">> virtualGuests;

  // This reduced record gives the type name Network_Subnet, as it reads the same objects with
  // fewer members.
  static constexpr std::string_view kTypeName = "Network_Subnet";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

// Used by GetSubnet when the caller passes an empty mask. The adjacent literals are joined without
// a separator, so a comma between fields must stand inside the quotes: "primaryIpAddress," ends
// one piece and "primaryBackendIpAddress" starts the next.
inline constexpr const char* kSubnetDefaultMask =
    "id,broadcastAddress,cidr,datacenter.name,gateway,hardware[id,hostname,domain,primaryIpAddress,"
    "primaryBackendIpAddress],ipAddresses.id,networkIdentifier,networkVlan[id,networkSpace],subnetType,"
    "virtualGuests[id,hostname,domain,primaryIpAddress,primaryBackendIpAddress]";
// Used by GetVlan when the caller passes an empty mask. Square brackets choose fields of a related
// object, so subnets[id,...] returns the listed fields for each subnet. A field not named here
// should not be expected in the record.
inline constexpr const char* kVlanDefaultMask =
    "id,vlanNumber,primaryRouter[datacenterName,fullyQualifiedDomainName],firewallInterfaces,subnets[id,"
    "networkIdentifier,netmask,gateway,subnetType,usableIpAddressCount],virtualGuests[hostname,domain,"
    "primaryIpAddress,primaryBackendIpAddress],hardware[hostname,domain,primaryIpAddress,primaryBackendIpAddress]";
// Used by GetSecurityGroup when the caller passes an empty mask. It reaches through the component
// bindings down to the guest, so one read shows the rules and the machines the group applies to.
inline constexpr const char* kSecurityGroupDefaultMask =
    "id,name,description,rules[id,remoteIp,remoteGroupId,direction,ethertype,portRangeMin,portRangeMax,protocol],"
    "networkComponentBindings[networkComponent[id,port,guest[id,hostname,primaryBackendIpAddress,primaryIpAddress]]]";

// The interface that callers use; NewNetworkManager supplies the implementation. Failures come
// back in the errs::Result, which must be checked before its value is read. In the list methods an
// empty text or a 0 means that this argument does not restrict the result.
class NetworkManager {
 public:
  // Virtual so that destroying an implementation through a pointer to this interface also runs the
  // implementation's destructor.
  virtual ~NetworkManager();
  // version is 4 or 6; other values end in an error. With test set, the order is verified but not
  // placed, and the receipt is empty.
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> AddGlobalIP(std::int64_t version, bool test) = 0;
  // Note the order of the ports: the upper bound comes first. A port or group id of 0 and an empty
  // remoteIp, etherType or protocol are left out of the rule. The result is the rule as sent,
  // without an id from the service.
  virtual errs::Result<datatypes::Network_SecurityGroup_Rule> AddSecurityGroupRule(
      std::int64_t groupId, const std::string& remoteIp, std::int64_t remoteGroupId, const std::string& direction,
      const std::string& etherType, std::int64_t portMax, std::int64_t portMin, const std::string& protocol) = 0;
  // Sends the whole list in one call and gives the same list back when the call succeeds.
  virtual errs::Result<std::vector<datatypes::Network_SecurityGroup_Rule>> AddSecurityGroupRules(
      std::int64_t groupId, const std::vector<datatypes::Network_SecurityGroup_Rule>& rules) = 0;
  // subnetType is "global" or "public", and other texts are handled as private. quantity must
  // equal the capacity of a product on offer, otherwise no item matches and an error is returned.
  // vlanId is not used for "global".
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> AddSubnet(const std::string& subnetType,
                                                                             std::int64_t quantity, std::int64_t vlanId,
                                                                             std::int64_t version, bool test) = 0;
  /// The router, when given, is "<router host>.<datacenter>[...]".
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> AddVlan(const std::string& vlanType,
                                                                           const std::string& datacenter,
                                                                           const std::string& router,
                                                                           const std::string& name) = 0;
  // target is handed to the service as given, with no check of its form here. The result is the
  // transaction the service started.
  virtual errs::Result<datatypes::Provisioning_Version1_Transaction> AssignGlobalIP(std::int64_t globalIpId,
                                                                                    const std::string& target) = 0;
  virtual errs::Result<> AttachSecurityGroupComponent(std::int64_t groupId, std::int64_t componentId) = 0;
  // All ids go out in a single call, so there is one error for the whole list and none for a
  // single component.
  virtual errs::Result<> AttachSecurityGroupComponents(std::int64_t groupId,
                                                       const std::vector<std::int64_t>& componentIds) = 0;
  // As with the other two cancel methods, this reads the object first and then cancels its billing
  // item. An object without a billing item gives an error that names its id.
  virtual errs::Result<> CancelGlobalIP(std::int64_t globalIpId) = 0;
  virtual errs::Result<> CancelSubnet(std::int64_t subnetId) = 0;
  virtual errs::Result<> CancelVLAN(std::int64_t vlanId) = 0;
  virtual errs::Result<datatypes::Network_SecurityGroup> CreateSecurityGroup(const std::string& name,
                                                                             const std::string& description) = 0;
  virtual errs::Result<> DeleteSecurityGroup(std::int64_t groupId) = 0;
  virtual errs::Result<> DetachSecurityGroupComponent(std::int64_t groupId, std::int64_t componentId) = 0;
  virtual errs::Result<> DetachSecurityGroupComponents(std::int64_t groupId,
                                                       const std::vector<std::int64_t>& componentIds) = 0;
  // An empty name or description is not sent. To change one of the two, pass the other as an empty
  // string.
  virtual errs::Result<> EditSecurityGroup(std::int64_t groupId, const std::string& name,
                                           const std::string& description) = 0;
  // Empty texts and zeros, direction included, are not sent as part of the edit. Only groupId and
  // ruleId are used whatever their value.
  virtual errs::Result<> EditSecurityGroupRule(std::int64_t groupId, std::int64_t ruleId, const std::string& remoteIp,
                                               std::int64_t remoteGroupId, const std::string& direction,
                                               const std::string& etherType, std::int64_t portMax,
                                               std::int64_t portMin, const std::string& protocol) = 0;
  // Each rule should carry its own id, as EditSecurityGroupRule sets it; nothing here adds or
  // checks one.
  virtual errs::Result<> EditSecurityGroupRules(std::int64_t groupId,
                                                const std::vector<datatypes::Network_SecurityGroup_Rule>& rules) = 0;
  virtual errs::Result<> EditVlan(std::int64_t vlanId, const std::string& name) = 0;
  // An empty mask selects the default mask for this kind of object. A mask that is given replaces
  // the default and is not merged with it, which also holds for GetSubnet and GetVlan.
  virtual errs::Result<datatypes::Network_SecurityGroup> GetSecurityGroup(std::int64_t groupId,
                                                                          const std::string& mask) = 0;
  virtual errs::Result<datatypes::Network_Subnet> GetSubnet(std::int64_t subnetId, const std::string& mask) = 0;
  virtual errs::Result<datatypes::Network_Vlan> GetVlan(std::int64_t vlanId, const std::string& mask) = 0;
  virtual errs::Result<datatypes::Network_Subnet_IpAddress> IPLookup(const std::string& address) = 0;
  // Maps datacenter id to name, in ascending order of id. A datacenter without a name appears with
  // an empty one.
  virtual errs::Result<std::map<std::int64_t, std::string>> ListDatacenters() = 0;
  // version 0 lists both kinds of address, 4 or 6 lists one kind, and another number gives an
  // empty list without an error.
  virtual errs::Result<std::vector<datatypes::Network_Subnet_IpAddress_Global>> ListGlobalIPs(std::int64_t version,
                                                                                              std::int64_t orderId) = 0;
  /// Safe to call from several threads on one manager.
  virtual errs::Result<std::vector<std::string>> ListRouters(std::int64_t datacenterId) = 0;
  virtual errs::Result<std::vector<datatypes::Network_SecurityGroup_Rule>> ListSecurityGroupRules(
      std::int64_t groupId) = 0;
  virtual errs::Result<std::vector<datatypes::Network_SecurityGroup>> ListSecurityGroups() = 0;
  /// The account's subnets in the one reply, each decoded as ListedAccountSubnet and handed to `take` as it is
  /// read; a failing call has handed over the subnets read before the fault.
  virtual errs::Result<> ListSubnets(const std::string& identifier, const std::string& datacenter,
                                     std::int64_t version, const std::string& subnetType,
                                     const std::string& networkSpace, std::int64_t orderId,
                                     const std::function<void(ListedAccountSubnet&)>& take) = 0;
  // The datacenter is matched through the VLAN's primary router. The arguments are combined, so
  // passing a name and an order id narrows the list by both.
  virtual errs::Result<std::vector<datatypes::Network_Vlan>> ListVlans(const std::string& datacenter,
                                                                       std::int64_t vlanNumber,
                                                                       const std::string& name,
                                                                       std::int64_t orderId) = 0;
  virtual errs::Result<> RemoveSecurityGroupRule(std::int64_t groupId, std::int64_t ruleId) = 0;
  virtual errs::Result<> RemoveSecurityGroupRules(std::int64_t groupId, const std::vector<std::int64_t>& ruleIds) = 0;
  // The counterpart of AssignGlobalIP. It ends the routing only; the address stays on the account
  // until CancelGlobalIP is used.
  virtual errs::Result<datatypes::Provisioning_Version1_Transaction> UnassignGlobalIP(std::int64_t globalIpId) = 0;
};

// The one implementation here. Its only state is the session and the service handles, which
// NewNetworkManager must fill before the first call. Methods chain Id, Mask and Filter on a handle
// and send the result, and several build on each other: CancelSubnet on GetSubnet, AddGlobalIP on
// AddSubnet, the single-item security group methods on their list versions.
struct networkManager final : NetworkManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  // Used by GetSubnet and, through it, by CancelSubnet. The account's subnets are listed through
  // AccountService instead.
  services::Network_Subnet SubnetService;
  services::Network_Vlan VlanService;
  services::Network_Subnet_IpAddress IPService;
  services::Network_Subnet_IpAddress_Global GlobalIPService;
  // Source of the items and prices that AddVlan and AddSubnet search before they order.
  services::Product_Package PackageService;
  // Receives the finished orders. AddSubnet also uses it to verify an order without placing it.
  services::Product_Order OrderService;
  // Serves the lists of subnets, VLANs and global IPs, which are read as relations of the account.
  // Their filter paths therefore start with the relation's name, as in "networkVlans.name".
  services::Account AccountService;
  // Used only to cancel, with the billing item id found on the object and not with the object's
  // own id.
  services::Billing_Item BillingService;
  // Serves the datacenter and router lists and also turns a datacenter name into the id that
  // AddVlan puts into its order.
  services::Location_Datacenter LocationService;
  services::Network_SecurityGroup SecurityGroupService;

  errs::Result<datatypes::Container_Product_Order_Receipt> AddGlobalIP(std::int64_t version, bool test) override;
  errs::Result<datatypes::Network_SecurityGroup_Rule> AddSecurityGroupRule(
      std::int64_t groupId, const std::string& remoteIp, std::int64_t remoteGroupId, const std::string& direction,
      const std::string& etherType, std::int64_t portMax, std::int64_t portMin, const std::string& protocol) override;
  errs::Result<std::vector<datatypes::Network_SecurityGroup_Rule>> AddSecurityGroupRules(
      std::int64_t groupId, const std::vector<datatypes::Network_SecurityGroup_Rule>& rules) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> AddSubnet(const std::string& subnetType,
                                                                     std::int64_t quantity, std::int64_t vlanId,
                                                                     std::int64_t version, bool test) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> AddVlan(const std::string& vlanType,
                                                                   const std::string& datacenter,
                                                                   const std::string& router,
                                                                   const std::string& name) override;
  errs::Result<datatypes::Provisioning_Version1_Transaction> AssignGlobalIP(std::int64_t globalIpId,
                                                                            const std::string& target) override;
  errs::Result<> AttachSecurityGroupComponent(std::int64_t groupId, std::int64_t componentId) override;
  errs::Result<> AttachSecurityGroupComponents(std::int64_t groupId,
                                               const std::vector<std::int64_t>& componentIds) override;
  errs::Result<> CancelGlobalIP(std::int64_t globalIpId) override;
  errs::Result<> CancelSubnet(std::int64_t subnetId) override;
  errs::Result<> CancelVLAN(std::int64_t vlanId) override;
  errs::Result<datatypes::Network_SecurityGroup> CreateSecurityGroup(const std::string& name,
                                                                     const std::string& description) override;
  errs::Result<> DeleteSecurityGroup(std::int64_t groupId) override;
  errs::Result<> DetachSecurityGroupComponent(std::int64_t groupId, std::int64_t componentId) override;
  errs::Result<> DetachSecurityGroupComponents(std::int64_t groupId,
                                               const std::vector<std::int64_t>& componentIds) override;
  errs::Result<> EditSecurityGroup(std::int64_t groupId, const std::string& name,
                                   const std::string& description) override;
  errs::Result<> EditSecurityGroupRule(std::int64_t groupId, std::int64_t ruleId, const std::string& remoteIp,
                                       std::int64_t remoteGroupId, const std::string& direction,
                                       const std::string& etherType, std::int64_t portMax, std::int64_t portMin,
                                       const std::string& protocol) override;
  errs::Result<> EditSecurityGroupRules(std::int64_t groupId,
                                        const std::vector<datatypes::Network_SecurityGroup_Rule>& rules) override;
  errs::Result<> EditVlan(std::int64_t vlanId, const std::string& name) override;
  errs::Result<datatypes::Network_SecurityGroup> GetSecurityGroup(std::int64_t groupId,
                                                                  const std::string& mask) override;
  errs::Result<datatypes::Network_Subnet> GetSubnet(std::int64_t subnetId, const std::string& mask) override;
  errs::Result<datatypes::Network_Vlan> GetVlan(std::int64_t vlanId, const std::string& mask) override;
  errs::Result<datatypes::Network_Subnet_IpAddress> IPLookup(const std::string& address) override;
  errs::Result<std::map<std::int64_t, std::string>> ListDatacenters() override;
  errs::Result<std::vector<datatypes::Network_Subnet_IpAddress_Global>> ListGlobalIPs(std::int64_t version,
                                                                                      std::int64_t orderId) override;
  errs::Result<std::vector<std::string>> ListRouters(std::int64_t datacenterId) override;
  errs::Result<std::vector<datatypes::Network_SecurityGroup_Rule>> ListSecurityGroupRules(
      std::int64_t groupId) override;
  errs::Result<std::vector<datatypes::Network_SecurityGroup>> ListSecurityGroups() override;
  errs::Result<> ListSubnets(const std::string& identifier, const std::string& datacenter, std::int64_t version,
                             const std::string& subnetType, const std::string& networkSpace, std::int64_t orderId,
                             const std::function<void(ListedAccountSubnet&)>& take) override;
  errs::Result<std::vector<datatypes::Network_Vlan>> ListVlans(const std::string& datacenter, std::int64_t vlanNumber,
                                                               const std::string& name, std::int64_t orderId) override;
  errs::Result<> RemoveSecurityGroupRule(std::int64_t groupId, std::int64_t ruleId) override;
  errs::Result<> RemoveSecurityGroupRules(std::int64_t groupId, const std::vector<std::int64_t>& ruleIds) override;
  errs::Result<datatypes::Provisioning_Version1_Transaction> UnassignGlobalIP(std::int64_t globalIpId) override;

  /// The id of the first datacenter named exactly `datacenter`.
  errs::Result<std::int64_t> GetLocationId(const std::string& datacenter);
};

// sess must point to a live session. The manager keeps a share of it for as long as it exists, and
// the result is typed as the interface, so callers do not depend on networkManager.
std::shared_ptr<NetworkManager> NewNetworkManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
