// Listing sort orders: named ascending orders over one record type each, chosen by a listing's
// --sortby value (or its default) and applied after the API call, before printing.
//
// Every order is a strict weak order: records that lack the key (or a link on the way to it) come
// first, among themselves by Id (an absent Id first); numbers held as text come before other texts,
// by value; texts compare byte-wise. Sort is stable, so records with equal keys keep the API's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "infra/datatypes/records/forward.hpp"

namespace utils {

// Name, record type. Adapters are named after the record, "By" and the column.
#define TC_DV_SORT_ADAPTERS(X)                                                     \
  X(VolumeById, Network_Storage)                                                   \
  X(VolumeByUsername, Network_Storage)                                             \
  X(VolumeByDatacenter, Network_Storage)                                           \
  X(VolumeByStorageType, Network_Storage)                                          \
  X(VolumeByCapacity, Network_Storage)                                             \
  X(VolumeByBytesUsed, Network_Storage)                                            \
  X(VolumeByIPAddress, Network_Storage)                                            \
  X(VolumeByLunId, Network_Storage)                                                \
  X(VolumeByTxnCount, Network_Storage)                                             \
  X(VolumeByCreatedBy, Network_Storage)                                            \
  X(VolumeByMountAddr, Network_Storage)                                            \
  X(SnapshotsById, Network_Storage)                                                \
  X(SnapshotsByName, Network_Storage)                                              \
  X(SnapshotsByCreated, Network_Storage)                                           \
  X(SnapshotsBySize, Network_Storage)                                              \
  X(AccountById, Network_ContentDelivery_Account)                                  \
  X(AccountByName, Network_ContentDelivery_Account)                                \
  X(AccountByType, Network_ContentDelivery_Account)                                \
  X(AccountByCreated, Network_ContentDelivery_Account)                             \
  X(HardwareById, Hardware_Server)                                                 \
  X(HardwareByGuid, Hardware_Server)                                               \
  X(HardwareByHostname, Hardware_Server)                                           \
  X(HardwareByDomain, Hardware_Server)                                             \
  X(HardwareByCPU, Hardware_Server)                                                \
  X(HardwareByMemory, Hardware_Server)                                             \
  X(HardwareByPublicIP, Hardware_Server)                                           \
  X(HardwareByPrivateIP, Hardware_Server)                                          \
  X(HardwareByRemoteIP, Hardware_Server)                                           \
  X(HardwareByStatus, Hardware_Server)                                             \
  X(HardwareByLocation, Hardware_Server)                                           \
  X(HardwareByCreated, Hardware_Server)                                            \
  X(HardwareByCreatedBy, Hardware_Server)                                          \
  X(HardwareByOS, Hardware_Server)                                                 \
  X(HCTypesByID, Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type) \
  X(RoutingMethodsByID, Network_Application_Delivery_Controller_LoadBalancer_Routing_Method) \
  X(RoutingTypesByID, Network_Application_Delivery_Controller_LoadBalancer_Routing_Type) \
  X(LBProductItemByPrice, Product_Item)                                            \
  X(PermissionsBykeyName, User_Customer_CustomerPermission_Permission)             \
  X(GroupById, Network_SecurityGroup)                                              \
  X(GroupByName, Network_SecurityGroup)                                            \
  X(GroupByDescription, Network_SecurityGroup)                                     \
  X(GroupByCreated, Network_SecurityGroup)                                         \
  X(RuleById, Network_SecurityGroup_Rule)                                          \
  X(RuleByRemoteIp, Network_SecurityGroup_Rule)                                    \
  X(RuleByRemoteGroupId, Network_SecurityGroup_Rule)                               \
  X(RuleByDirection, Network_SecurityGroup_Rule)                                   \
  X(RuleByEtherType, Network_SecurityGroup_Rule)                                   \
  X(RuleByMinPort, Network_SecurityGroup_Rule)                                     \
  X(RuleByMaxPort, Network_SecurityGroup_Rule)                                     \
  X(RuleByProtocol, Network_SecurityGroup_Rule)                                    \
  X(InterfaceByInterfaceId, Virtual_Network_SecurityGroup_NetworkComponentBinding) \
  X(InterfaceByVSId, Virtual_Network_SecurityGroup_NetworkComponentBinding)        \
  X(InterfaceByVSHost, Virtual_Network_SecurityGroup_NetworkComponentBinding)      \
  X(KeyById, Security_Ssh_Key)                                                     \
  X(KeyByLabel, Security_Ssh_Key)                                                  \
  X(KeyByFingerprint, Security_Ssh_Key)                                            \
  X(KeyByNotes, Security_Ssh_Key)                                                  \
  X(CertById, Security_Certificate)                                                \
  X(CertByCommonName, Security_Certificate)                                        \
  X(CertByValidityDays, Security_Certificate)                                      \
  X(CertByNotes, Security_Certificate)                                             \
  X(SubnetById, Network_Subnet)                                                    \
  X(SubnetByIdentifier, Network_Subnet)                                            \
  X(SubnetByType, Network_Subnet)                                                  \
  X(SubnetByNetworkSpace, Network_Subnet)                                          \
  X(SubnetByDatacenter, Network_Subnet)                                            \
  X(SubnetByVlanId, Network_Subnet)                                                \
  X(SubnetByIpCount, Network_Subnet)                                               \
  X(SubnetByHardwareCount, Network_Subnet)                                         \
  X(SubnetByVSCount, Network_Subnet)                                               \
  X(VlanById, Network_Vlan)                                                        \
  X(VlanByNumber, Network_Vlan)                                                    \
  X(VlanByName, Network_Vlan)                                                      \
  X(VlanByFirewall, Network_Vlan)                                                  \
  X(VlanByDatacenter, Network_Vlan)                                                \
  X(VlanByHardwareCount, Network_Vlan)                                             \
  X(VlanByVirtualServerCount, Network_Vlan)                                        \
  X(VlanByPublicIPCount, Network_Vlan)                                             \
  X(VirtualGuestById, Virtual_Guest)                                               \
  X(VirtualGuestByHostname, Virtual_Guest)                                         \
  X(VirtualGuestByDomain, Virtual_Guest)                                           \
  X(VirtualGuestByDatacenter, Virtual_Guest)                                       \
  X(VirtualGuestByCPU, Virtual_Guest)                                              \
  X(VirtualGuestByMemory, Virtual_Guest)                                           \
  X(VirtualGuestByPrimaryIp, Virtual_Guest)                                        \
  X(VirtualGuestByBackendIp, Virtual_Guest)

/// A text read as a number where an order ranks numbers held as text: a base-10 integer with an optional
/// sign, nothing else; absent otherwise.
std::optional<std::int64_t> IntegerInText(std::string_view text);

/// One order over a list of records, held by reference: Len, Swap and Less for positions, and Sort,
/// which puts the whole list in this order (stable). `Order` names the order (a tag below).
template <class Order>
class SortAdapter {
 public:
  using Record = typename Order::Record;

  explicit SortAdapter(std::vector<Record>& records) : records_(&records) {}

  std::size_t Len() const { return records_->size(); }
  void Swap(std::size_t i, std::size_t j) { std::swap((*records_)[i], (*records_)[j]); }
  /// Whether the record at i sorts before the record at j.
  bool Less(std::size_t i, std::size_t j) const;
  /// Sorts the list in place; equal keys keep their relative order.
  void Sort();

 private:
  std::vector<Record>* records_;
};

namespace orders {
#define TC_DV_SORT_ORDER_TAG(Name, RecordType) \
  struct Name {                                \
    using Record = datatypes::RecordType;      \
  };
TC_DV_SORT_ADAPTERS(TC_DV_SORT_ORDER_TAG)
#undef TC_DV_SORT_ORDER_TAG
}  // namespace orders

#define TC_DV_SORT_ADAPTER_ALIAS(Name, RecordType) using Name = SortAdapter<orders::Name>;
TC_DV_SORT_ADAPTERS(TC_DV_SORT_ADAPTER_ALIAS)
#undef TC_DV_SORT_ADAPTER_ALIAS

}  // namespace utils
