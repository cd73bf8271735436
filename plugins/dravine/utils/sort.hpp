// Listing sort orders: named ascending orders over one record type each, chosen by a listing's
// --sortby value (or its default) and applied after the API call, before printing.
//
// Two records that both have the key compare by it: numbers held as text come before other texts, by
// value; texts compare byte-wise. A record that lacks the key (or a link on the way to it) is, in the
// orders that fall back to Id, compared with any other by the two Ids (an absent Id first); in the
// others it comes first, among such records by Id. The fall-back need not be transitive, so Sort
// finishes and keeps every record whatever Less answers, and no two neighbours of its result stand in
// the wrong order. Sort is stable: records with equal keys keep the API's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "infra/datatypes/records/forward.hpp"

namespace utils {

/// What an order does with a record that lacks its key (or a link on the way to it).
enum class Absent {
  First,  // the record comes first, among such records by Id
  ById,   // every comparison the record takes part in is decided by the two records' Ids
};

// Name, record type, Absent. Adapters are named after the record, "By" and the column.
#define TC_DV_SORT_ADAPTERS(X)                                                                       \
  X(VolumeById, Network_Storage, First)                                                              \
  X(VolumeByUsername, Network_Storage, First)                                                        \
  X(VolumeByDatacenter, Network_Storage, First)                                                      \
  X(VolumeByStorageType, Network_Storage, First)                                                     \
  X(VolumeByCapacity, Network_Storage, First)                                                        \
  X(VolumeByBytesUsed, Network_Storage, First)                                                       \
  X(VolumeByIPAddress, Network_Storage, First)                                                       \
  X(VolumeByLunId, Network_Storage, First)                                                           \
  X(VolumeByTxnCount, Network_Storage, First)                                                        \
  X(VolumeByCreatedBy, Network_Storage, First)                                                       \
  X(VolumeByMountAddr, Network_Storage, First)                                                       \
  X(SnapshotsById, Network_Storage, First)                                                           \
  X(SnapshotsByName, Network_Storage, First)                                                         \
  X(SnapshotsByCreated, Network_Storage, First)                                                      \
  X(SnapshotsBySize, Network_Storage, First)                                                         \
  X(AccountById, Network_ContentDelivery_Account, First)                                             \
  X(AccountByName, Network_ContentDelivery_Account, First)                                           \
  X(AccountByType, Network_ContentDelivery_Account, First)                                           \
  X(AccountByCreated, Network_ContentDelivery_Account, First)                                        \
  X(HardwareById, Hardware_Server, First)                                                            \
  X(HardwareByGuid, Hardware_Server, First)                                                          \
  X(HardwareByHostname, Hardware_Server, First)                                                      \
  X(HardwareByDomain, Hardware_Server, First)                                                        \
  X(HardwareByCPU, Hardware_Server, First)                                                           \
  X(HardwareByMemory, Hardware_Server, First)                                                        \
  X(HardwareByPublicIP, Hardware_Server, First)                                                      \
  X(HardwareByPrivateIP, Hardware_Server, First)                                                     \
  X(HardwareByRemoteIP, Hardware_Server, First)                                                      \
  X(HardwareByStatus, Hardware_Server, ById)                                                         \
  X(HardwareByLocation, Hardware_Server, ById)                                                       \
  X(HardwareByCreated, Hardware_Server, First)                                                       \
  X(HardwareByCreatedBy, Hardware_Server, ById)                                                      \
  X(HardwareByOS, Hardware_Server, ById)                                                             \
  X(HCTypesByID, Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type, First)      \
  X(RoutingMethodsByID, Network_Application_Delivery_Controller_LoadBalancer_Routing_Method, First)  \
  X(RoutingTypesByID, Network_Application_Delivery_Controller_LoadBalancer_Routing_Type, First)      \
  X(LBProductItemByPrice, Product_Item, First)                                                       \
  X(PermissionsBykeyName, User_Customer_CustomerPermission_Permission, First)                        \
  X(GroupById, Network_SecurityGroup, First)                                                         \
  X(GroupByName, Network_SecurityGroup, ById)                                                        \
  X(GroupByDescription, Network_SecurityGroup, ById)                                                 \
  X(GroupByCreated, Network_SecurityGroup, ById)                                                     \
  X(RuleById, Network_SecurityGroup_Rule, First)                                                     \
  X(RuleByRemoteIp, Network_SecurityGroup_Rule, ById)                                                \
  X(RuleByRemoteGroupId, Network_SecurityGroup_Rule, ById)                                           \
  X(RuleByDirection, Network_SecurityGroup_Rule, ById)                                               \
  X(RuleByEtherType, Network_SecurityGroup_Rule, ById)                                               \
  X(RuleByMinPort, Network_SecurityGroup_Rule, ById)                                                 \
  X(RuleByMaxPort, Network_SecurityGroup_Rule, ById)                                                 \
  X(RuleByProtocol, Network_SecurityGroup_Rule, ById)                                                \
  X(InterfaceByInterfaceId, Virtual_Network_SecurityGroup_NetworkComponentBinding, ById)             \
  X(InterfaceByVSId, Virtual_Network_SecurityGroup_NetworkComponentBinding, ById)                    \
  X(InterfaceByVSHost, Virtual_Network_SecurityGroup_NetworkComponentBinding, ById)                  \
  X(KeyById, Security_Ssh_Key, First)                                                                \
  X(KeyByLabel, Security_Ssh_Key, ById)                                                              \
  X(KeyByFingerprint, Security_Ssh_Key, ById)                                                        \
  X(KeyByNotes, Security_Ssh_Key, ById)                                                              \
  X(CertById, Security_Certificate, First)                                                           \
  X(CertByCommonName, Security_Certificate, ById)                                                    \
  X(CertByValidityDays, Security_Certificate, ById)                                                  \
  X(CertByNotes, Security_Certificate, ById)                                                         \
  X(SubnetById, Network_Subnet, First)                                                               \
  X(SubnetByIdentifier, Network_Subnet, First)                                                       \
  X(SubnetByType, Network_Subnet, First)                                                             \
  X(SubnetByNetworkSpace, Network_Subnet, First)                                                     \
  X(SubnetByDatacenter, Network_Subnet, First)                                                       \
  X(SubnetByVlanId, Network_Subnet, First)                                                           \
  X(SubnetByIpCount, Network_Subnet, First)                                                          \
  X(SubnetByHardwareCount, Network_Subnet, First)                                                    \
  X(SubnetByVSCount, Network_Subnet, First)                                                          \
  X(VlanById, Network_Vlan, First)                                                                   \
  X(VlanByNumber, Network_Vlan, First)                                                               \
  X(VlanByName, Network_Vlan, First)                                                                 \
  X(VlanByFirewall, Network_Vlan, First)                                                             \
  X(VlanByDatacenter, Network_Vlan, First)                                                           \
  X(VlanByHardwareCount, Network_Vlan, First)                                                        \
  X(VlanByVirtualServerCount, Network_Vlan, First)                                                   \
  X(VlanByPublicIPCount, Network_Vlan, First)                                                        \
  X(VirtualGuestById, Virtual_Guest, First)                                                          \
  X(VirtualGuestByHostname, Virtual_Guest, First)                                                    \
  X(VirtualGuestByDomain, Virtual_Guest, First)                                                      \
  X(VirtualGuestByDatacenter, Virtual_Guest, First)                                                  \
  X(VirtualGuestByCPU, Virtual_Guest, First)                                                         \
  X(VirtualGuestByMemory, Virtual_Guest, First)                                                      \
  X(VirtualGuestByPrimaryIp, Virtual_Guest, First)                                                   \
  X(VirtualGuestByBackendIp, Virtual_Guest, First)

/// A text read as a number where an order ranks numbers held as text: a base-10 integer with an optional
/// sign, nothing else; absent otherwise.
std::optional<std::int64_t> IntegerInText(std::string_view text);

/// Sorts `items` by `less`, stably, with a merge that compares only the heads of two runs and never reads
/// past either: it finishes and keeps every entry whatever `less` answers (an order that falls back to Id
/// need not be transitive). With an asymmetric `less`, no two neighbours of the result stand in the wrong
/// order.
template <class T, class Less>
void MergeSort(std::vector<T>& items, Less less) {
  const std::size_t n = items.size();
  std::vector<T> spare(n);
  std::vector<T>* from = &items;
  std::vector<T>* to = &spare;
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t low = 0; low < n; low += 2 * width) {
      const std::size_t middle = n - low > width ? low + width : n;
      const std::size_t high = n - middle > width ? middle + width : n;
      std::size_t i = low;
      std::size_t j = middle;
      std::size_t out = low;
      while (i < middle && j < high) {
        (*to)[out++] = std::move(less((*from)[j], (*from)[i]) ? (*from)[j++] : (*from)[i++]);
      }
      while (i < middle) (*to)[out++] = std::move((*from)[i++]);
      while (j < high) (*to)[out++] = std::move((*from)[j++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items = std::move(*from);
}

/// One order over a list of records, held by reference: Len, Swap and Less for positions, and Sort,
/// which puts the whole list in this order (stable). `Order` names the order (a tag below).
template <class Order>
class SortAdapter {
 public:
  using Record = typename Order::Record;
  static constexpr Absent kAbsent = Order::kAbsent;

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
#define TC_DV_SORT_ORDER_TAG(Name, RecordType, Rule) \
  struct Name {                                      \
    using Record = datatypes::RecordType;            \
    static constexpr Absent kAbsent = Absent::Rule;  \
  };
TC_DV_SORT_ADAPTERS(TC_DV_SORT_ORDER_TAG)
#undef TC_DV_SORT_ORDER_TAG
}  // namespace orders

#define TC_DV_SORT_ADAPTER_ALIAS(Name, RecordType, Rule) using Name = SortAdapter<orders::Name>;
TC_DV_SORT_ADAPTERS(TC_DV_SORT_ADAPTER_ALIAS)
#undef TC_DV_SORT_ADAPTER_ALIAS

}  // namespace utils
