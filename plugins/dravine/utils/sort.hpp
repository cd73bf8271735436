// Listing sort orders: named ascending orders over one record type each, chosen by a listing's
// --sortby value (or its default) and applied after the API call, before printing.
//
// The table below is the one home of every order: its listing, its record, its rule for a record without
// the key and the --sortby values that name it; each order's key is defined once (Key), for the API's
// record and for a listing's record read for the members the key needs alike; and every order, whichever
// the records, ranks them with the one comparison of Rank. Two records that both have the key compare by
// it: numbers by value, times as instants, texts byte-wise, and numbers held as text (those that read as an
// integer first, by value, then the other texts). A record that lacks the key (or a link on the way to it)
// is, in the orders that fall back to Id, compared with any other by the two Ids (an absent Id first); in
// the others it comes first, among such records by Id. The fall-back need not be transitive, so sorting
// finishes and keeps every record whatever the comparison answers, and no two neighbours of its result
// stand in the wrong order. Sorting is stable: records with equal keys keep the API's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "infra/datatypes/box.hpp"
#include "infra/datatypes/records/forward.hpp"
#include "infra/datatypes/time.hpp"

namespace utils {

/// What an order does with a record that lacks its key (or a link on the way to it).
enum class Absent : std::uint8_t {
  Required,  // the key is expected in every record; one without it is placed as under IsLess
  IsLess,    // absent is less: the record comes first, among such records by Id
  ById,      // falls back to Id: every comparison the record takes part in is decided by the two Ids
};

/// The listings whose --sortby value names one of their orders; Fixed: the orders that a caller names
/// itself (the load-balancer catalogues, the permission lists).
enum class Listing : std::uint8_t {
  Volumes, Snapshots, Accounts, Hardware, Fixed, Groups, Rules, Interfaces, Keys, Certs, Subnets, Vlans,
  VirtualGuests,
};

// Name, listing, record type, Absent, the --sortby values that name the order ("|" between two).
// Names are the record's, "By" and the column's.
#define TC_DV_SORT_ADAPTERS(X)                                                                                    \
  X(VolumeById, Volumes, Network_Storage, Required, "id|ID")                                                      \
  X(VolumeByUsername, Volumes, Network_Storage, Required, "username")                                             \
  X(VolumeByDatacenter, Volumes, Network_Storage, IsLess, "datacenter")                                           \
  X(VolumeByStorageType, Volumes, Network_Storage, IsLess, "storage_type")                                        \
  X(VolumeByCapacity, Volumes, Network_Storage, Required, "capacity_gb")                                          \
  X(VolumeByBytesUsed, Volumes, Network_Storage, Required, "bytes_used")                                          \
  X(VolumeByIPAddress, Volumes, Network_Storage, Required, "ip_addr")                                             \
  X(VolumeByLunId, Volumes, Network_Storage, Required, "lunId")                                                   \
  X(VolumeByTxnCount, Volumes, Network_Storage, Required, "active_transactions")                                  \
  X(VolumeByCreatedBy, Volumes, Network_Storage, IsLess, "created_by")                                            \
  X(VolumeByMountAddr, Volumes, Network_Storage, IsLess, "mount_addr")                                            \
  X(SnapshotsById, Snapshots, Network_Storage, Required, "id|ID")                                                 \
  X(SnapshotsByName, Snapshots, Network_Storage, IsLess, "name")                                                  \
  X(SnapshotsByCreated, Snapshots, Network_Storage, Required, "created")                                          \
  X(SnapshotsBySize, Snapshots, Network_Storage, Required, "size_bytes")                                          \
  X(AccountById, Accounts, Network_ContentDelivery_Account, Required, "id|ID")                                    \
  X(AccountByName, Accounts, Network_ContentDelivery_Account, Required, "name")                                   \
  X(AccountByType, Accounts, Network_ContentDelivery_Account, Required, "type")                                   \
  X(AccountByCreated, Accounts, Network_ContentDelivery_Account, Required, "created")                             \
  X(HardwareById, Hardware, Hardware_Server, Required, "id")                                                      \
  X(HardwareByGuid, Hardware, Hardware_Server, Required, "guid")                                                  \
  X(HardwareByHostname, Hardware, Hardware_Server, Required, "hostname")                                          \
  X(HardwareByDomain, Hardware, Hardware_Server, Required, "domain")                                              \
  X(HardwareByCPU, Hardware, Hardware_Server, Required, "cpu")                                                    \
  X(HardwareByMemory, Hardware, Hardware_Server, Required, "memory")                                              \
  X(HardwareByPublicIP, Hardware, Hardware_Server, Required, "public_ip")                                         \
  X(HardwareByPrivateIP, Hardware, Hardware_Server, Required, "private_ip")                                       \
  X(HardwareByRemoteIP, Hardware, Hardware_Server, Required, "ipmi_ip")                                           \
  X(HardwareByStatus, Hardware, Hardware_Server, ById, "status")                                                  \
  X(HardwareByLocation, Hardware, Hardware_Server, ById, "datacenter")                                            \
  X(HardwareByCreated, Hardware, Hardware_Server, Required, "created")                                            \
  X(HardwareByCreatedBy, Hardware, Hardware_Server, ById, "created_by")                                           \
  X(HardwareByOS, Hardware, Hardware_Server, ById, "os")                                                          \
  X(HCTypesByID, Fixed, Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type, Required, "")     \
  X(RoutingMethodsByID, Fixed, Network_Application_Delivery_Controller_LoadBalancer_Routing_Method, Required, "") \
  X(RoutingTypesByID, Fixed, Network_Application_Delivery_Controller_LoadBalancer_Routing_Type, Required, "")     \
  X(LBProductItemByPrice, Fixed, Product_Item, Required, "")                                                      \
  X(PermissionsBykeyName, Fixed, User_Customer_CustomerPermission_Permission, IsLess, "")                         \
  X(GroupById, Groups, Network_SecurityGroup, Required, "id")                                                     \
  X(GroupByName, Groups, Network_SecurityGroup, ById, "name")                                                     \
  X(GroupByDescription, Groups, Network_SecurityGroup, ById, "description")                                       \
  X(GroupByCreated, Groups, Network_SecurityGroup, ById, "created")                                               \
  X(RuleById, Rules, Network_SecurityGroup_Rule, Required, "id")                                                  \
  X(RuleByRemoteIp, Rules, Network_SecurityGroup_Rule, ById, "remoteIp")                                          \
  X(RuleByRemoteGroupId, Rules, Network_SecurityGroup_Rule, ById, "remoteGroupId")                                \
  X(RuleByDirection, Rules, Network_SecurityGroup_Rule, ById, "direction")                                        \
  X(RuleByEtherType, Rules, Network_SecurityGroup_Rule, ById, "ethertype")                                        \
  X(RuleByMinPort, Rules, Network_SecurityGroup_Rule, ById, "portRangeMin")                                       \
  X(RuleByMaxPort, Rules, Network_SecurityGroup_Rule, ById, "portRangeMax")                                       \
  X(RuleByProtocol, Rules, Network_SecurityGroup_Rule, ById, "protocol")                                          \
  X(InterfaceByInterfaceId, Interfaces, Virtual_Network_SecurityGroup_NetworkComponentBinding, ById, "id")        \
  X(InterfaceByVSId, Interfaces, Virtual_Network_SecurityGroup_NetworkComponentBinding, ById, "virtualServerId")  \
  X(InterfaceByVSHost, Interfaces, Virtual_Network_SecurityGroup_NetworkComponentBinding, ById, "hostname")       \
  X(KeyById, Keys, Security_Ssh_Key, Required, "id|ID")                                                           \
  X(KeyByLabel, Keys, Security_Ssh_Key, ById, "label")                                                            \
  X(KeyByFingerprint, Keys, Security_Ssh_Key, ById, "fingerprint")                                                \
  X(KeyByNotes, Keys, Security_Ssh_Key, ById, "note")                                                             \
  X(CertById, Certs, Security_Certificate, Required, "id|ID")                                                     \
  X(CertByCommonName, Certs, Security_Certificate, ById, "common_name")                                           \
  X(CertByValidityDays, Certs, Security_Certificate, ById, "days_until_expire")                                   \
  X(CertByNotes, Certs, Security_Certificate, ById, "note")                                                       \
  X(SubnetById, Subnets, Network_Subnet, Required, "id|ID")                                                       \
  X(SubnetByIdentifier, Subnets, Network_Subnet, Required, "identifier")                                          \
  X(SubnetByType, Subnets, Network_Subnet, Required, "type")                                                      \
  X(SubnetByNetworkSpace, Subnets, Network_Subnet, IsLess, "network_space")                                       \
  X(SubnetByDatacenter, Subnets, Network_Subnet, IsLess, "datacenter")                                            \
  X(SubnetByVlanId, Subnets, Network_Subnet, IsLess, "vlan_id")                                                   \
  X(SubnetByIpCount, Subnets, Network_Subnet, IsLess, "IPs")                                                      \
  X(SubnetByHardwareCount, Subnets, Network_Subnet, IsLess, "hardware")                                           \
  X(SubnetByVSCount, Subnets, Network_Subnet, IsLess, "vs")                                                       \
  X(VlanById, Vlans, Network_Vlan, Required, "id|ID")                                                             \
  X(VlanByNumber, Vlans, Network_Vlan, Required, "number")                                                        \
  X(VlanByName, Vlans, Network_Vlan, Required, "name")                                                            \
  X(VlanByFirewall, Vlans, Network_Vlan, Required, "firewall")                                                    \
  X(VlanByDatacenter, Vlans, Network_Vlan, IsLess, "datacenter")                                                  \
  X(VlanByHardwareCount, Vlans, Network_Vlan, Required, "hardware")                                               \
  X(VlanByVirtualServerCount, Vlans, Network_Vlan, Required, "virtual_servers")                                   \
  X(VlanByPublicIPCount, Vlans, Network_Vlan, Required, "public_ips")                                             \
  X(VirtualGuestById, VirtualGuests, Virtual_Guest, Required, "id")                                               \
  X(VirtualGuestByHostname, VirtualGuests, Virtual_Guest, Required, "hostname")                                   \
  X(VirtualGuestByDomain, VirtualGuests, Virtual_Guest, Required, "domain")                                       \
  X(VirtualGuestByDatacenter, VirtualGuests, Virtual_Guest, Required, "datacenter")                               \
  X(VirtualGuestByCPU, VirtualGuests, Virtual_Guest, Required, "cpu")                                             \
  X(VirtualGuestByMemory, VirtualGuests, Virtual_Guest, Required, "memory")                                       \
  X(VirtualGuestByPrimaryIp, VirtualGuests, Virtual_Guest, Required, "public_ip")                                 \
  X(VirtualGuestByBackendIp, VirtualGuests, Virtual_Guest, Required, "private_ip")

/// A text read as a number where an order ranks numbers held as text: a base-10 integer with an optional
/// sign, nothing else; absent otherwise.
std::optional<std::int64_t> IntegerInText(std::string_view text);

/// Whether `column` is one of `names` ("id|ID"); an empty column is none.
bool NamesColumn(std::string_view names, std::string_view column);

/// Where a record stands in one order: its key, its Id and the order's rule for a record without the key.
/// operator< is the comparison of every listing order. A text key is viewed, not copied: the text must
/// outlive the rank.
class Rank {
 public:
  Rank() = default;
  explicit Rank(Absent absent) : absent_(absent) {}

  void Number(const std::optional<std::int64_t>& key);
  void Number(const std::optional<std::uint64_t>& key);
  /// As an instant, whatever its zone.
  void Instant(const std::optional<datatypes::Time>& key);
  void Text(const std::optional<std::string_view>& key);
  /// A number held as text: by value when it reads as an integer, else as text after every number.
  void NumberInText(const std::optional<std::string_view>& key);
  /// A floating-point number in the total order (so a NaN cannot break the sort).
  void Decimal(const std::optional<double>& key);
  /// The record's Id, which counts where one of two records compared lacks the key.
  void Id(const std::optional<std::int64_t>& id);

  bool HasKey() const { return hasKey_; }
  /// The text the rank views (empty unless its key is a text); ViewText points it at another copy.
  std::string_view TextKey() const { return text_; }
  void ViewText(std::string_view text) { text_ = text; }

  friend bool operator<(const Rank& a, const Rank& b);

 private:
  // Numbers before texts: the order of the kinds is that of numbers held as text.
  enum class Kind : std::uint8_t { Signed, Unsigned, Text };

  std::string_view text_;
  std::int64_t number_ = 0;  // a signed number, an instant's seconds, a decimal's order; unsigned bits
  std::int64_t id_ = 0;
  std::int32_t nanos_ = 0;  // an instant's
  Kind kind_ = Kind::Signed;
  Absent absent_ = Absent::IsLess;
  bool hasKey_ = false;
  bool hasId_ = false;
};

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

/// Sorts ranks paired with their records' positions by rank (stable): afterwards entry k holds the position
/// of the record that goes to k.
void SortRanks(std::vector<std::pair<Rank, std::size_t>>& ranks);

/// The rank of a record in one order.
template <class R>
using Ranker = Rank (*)(const R&);

/// Puts `records` in the order of `rankOf`, within their own list (a second list would hold them all twice):
/// ranks are worked out once per record and sorted with their positions, then the records move into place
/// along each cycle of the order.
template <class R>
void SortRecords(std::vector<R>& records, Ranker<R> rankOf) {
  std::vector<std::pair<Rank, std::size_t>> ranks;
  ranks.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) ranks.emplace_back(rankOf(records[i]), i);
  SortRanks(ranks);
  constexpr std::size_t kPlaced = static_cast<std::size_t>(-1);
  for (std::size_t start = 0; start < records.size(); ++start) {
    if (ranks[start].second == kPlaced) continue;
    if (ranks[start].second == start) {
      ranks[start].second = kPlaced;
      continue;
    }
    R first = std::move(records[start]);
    std::size_t to = start;
    for (;;) {
      const std::size_t from = ranks[to].second;
      ranks[to].second = kPlaced;
      if (from == start) {
        records[to] = std::move(first);
        break;
      }
      records[to] = std::move(records[from]);
      to = from;
    }
  }
}

namespace orders {
#define TC_DV_SORT_ORDER_TAG(Name, List, RecordType, Rule, Columns) \
  struct Name {                                                     \
    using Record = datatypes::RecordType;                           \
    static constexpr Listing kListing = Listing::List;              \
    static constexpr Absent kAbsent = Absent::Rule;                 \
    static constexpr std::string_view kColumns = Columns;           \
  };
TC_DV_SORT_ADAPTERS(TC_DV_SORT_ORDER_TAG)
#undef TC_DV_SORT_ORDER_TAG
}  // namespace orders

// ---- Keys --------------------------------------------------------------------------------------

namespace sortkey {

/// A step along a key's path: the member of that name, or the one member of a record read for one member
/// only (a listing's record, managers::OneMemberRecord), which stands for it.
#define TC_DV_MEMBER(name)                                  \
  [](const auto& obj_) -> const auto& {                     \
    if constexpr (requires { obj_.name; }) return obj_.name; \
    else return obj_.member;                                \
  }

/// The member at the end of a path of steps from `obj`, each step but the last a link; null when `obj` or a
/// link on the way is absent.
template <class Obj, class Step>
auto at(const Obj* obj, Step step) -> const std::remove_cvref_t<decltype(step(*obj))>* {
  return obj == nullptr ? nullptr : &step(*obj);
}
template <class Obj, class Step, class Next, class... Rest>
auto at(const Obj* obj, Step step, Next next, Rest... rest) {
  const auto* link = at(obj, step);
  return at(link != nullptr && *link ? link->get() : nullptr, next, rest...);
}

template <class V>
std::optional<V> value(const std::optional<V>* field) {
  return field == nullptr ? std::nullopt : *field;
}

inline std::optional<std::string_view> text(const std::optional<std::string>* field) {
  if (field == nullptr || !*field) return std::nullopt;
  return std::string_view(**field);
}

/// A number held as text.
struct InText {
  std::optional<std::string_view> text;
};
inline InText numberInText(const std::optional<std::string>* field) { return {text(field)}; }

/// The number of entries of a list, or the count a listing's record read of it; absent when the list is.
template <class L>
std::optional<std::uint64_t> count(const L* list) {
  if constexpr (requires { list->count; }) {
    return list == nullptr ? std::nullopt : list->count;
  } else {
    if (list == nullptr || !*list) return std::nullopt;
    return (*list)->size();
  }
}

/// The user name of whoever ordered the record's billing item.
template <class R>
std::optional<std::string_view> createdBy(const R& r) {
  return text(at(&r, TC_DV_MEMBER(billingItem), TC_DV_MEMBER(orderItem), TC_DV_MEMBER(order),
                 TC_DV_MEMBER(userRecord), TC_DV_MEMBER(username)));
}

/// The recurring fee of the first price.
template <class R>
std::optional<double> firstPrice(const R& r) {
  if (!r.prices || r.prices->empty()) return std::nullopt;
  return r.prices->front().recurringFee;
}

inline void set(Rank& rank, const std::optional<std::int64_t>& key) { rank.Number(key); }
inline void set(Rank& rank, const std::optional<std::uint64_t>& key) { rank.Number(key); }
inline void set(Rank& rank, const std::optional<datatypes::Time>& key) { rank.Instant(key); }
inline void set(Rank& rank, const std::optional<std::string_view>& key) { rank.Text(key); }
inline void set(Rank& rank, const InText& key) { rank.NumberInText(key.text); }
inline void set(Rank& rank, const std::optional<double>& key) { rank.Decimal(key); }

}  // namespace sortkey

/// The key of an order: Key<order>::Of(record), absent when the record lacks it. `record` is the order's
/// record or a listing's record with the members the key's path names.
template <class Order>
struct Key;

#define TC_DV_KEY(Name, expr)                                  \
  template <>                                                  \
  struct Key<orders::Name> {                                   \
    template <class R>                                         \
    static auto Of(const R& r) {                               \
      using namespace sortkey;                                 \
      return expr;                                             \
    }                                                          \
  };
#define M TC_DV_MEMBER

// Block and file volumes, snapshots.
TC_DV_KEY(VolumeById, r.id)
TC_DV_KEY(VolumeByUsername, text(&r.username))
TC_DV_KEY(VolumeByDatacenter, text(at(&r, M(serviceResource), M(datacenter), M(name))))
TC_DV_KEY(VolumeByStorageType, text(at(&r, M(storageType), M(keyName))))
TC_DV_KEY(VolumeByCapacity, r.capacityGb)
TC_DV_KEY(VolumeByBytesUsed, numberInText(&r.bytesUsed))
TC_DV_KEY(VolumeByIPAddress, text(&r.serviceResourceBackendIpAddress))
TC_DV_KEY(VolumeByLunId, numberInText(&r.lunId))
TC_DV_KEY(VolumeByTxnCount, r.activeTransactionCount)
TC_DV_KEY(VolumeByCreatedBy, createdBy(r))
TC_DV_KEY(VolumeByMountAddr, text(&r.fileNetworkMountAddress))
TC_DV_KEY(SnapshotsById, r.id)
TC_DV_KEY(SnapshotsByName, text(&r.username))
TC_DV_KEY(SnapshotsByCreated, text(&r.snapshotCreationTimestamp))
TC_DV_KEY(SnapshotsBySize, numberInText(&r.snapshotSizeBytes))
// Content-delivery accounts.
TC_DV_KEY(AccountById, r.id)
TC_DV_KEY(AccountByName, text(&r.cdnAccountName))
TC_DV_KEY(AccountByType, text(&r.cdnSolutionName))
TC_DV_KEY(AccountByCreated, r.createDate)
// Hardware servers.
TC_DV_KEY(HardwareById, r.id)
TC_DV_KEY(HardwareByGuid, text(&r.globalIdentifier))
TC_DV_KEY(HardwareByHostname, text(&r.hostname))
TC_DV_KEY(HardwareByDomain, text(&r.domain))
TC_DV_KEY(HardwareByCPU, r.processorPhysicalCoreAmount)
TC_DV_KEY(HardwareByMemory, r.memoryCapacity)
TC_DV_KEY(HardwareByPublicIP, text(&r.primaryIpAddress))
TC_DV_KEY(HardwareByPrivateIP, text(&r.primaryBackendIpAddress))
TC_DV_KEY(HardwareByRemoteIP, text(&r.networkManagementIpAddress))
TC_DV_KEY(HardwareByStatus, text(at(&r, M(hardwareStatus), M(status))))
TC_DV_KEY(HardwareByLocation, text(at(&r, M(datacenter), M(name))))
TC_DV_KEY(HardwareByCreated, r.provisionDate)
TC_DV_KEY(HardwareByCreatedBy, createdBy(r))
TC_DV_KEY(HardwareByOS,
          text(at(&r, M(operatingSystem), M(softwareLicense), M(softwareDescription), M(name))))
// Load-balancer lists and permissions.
TC_DV_KEY(HCTypesByID, r.id)
TC_DV_KEY(RoutingMethodsByID, r.id)
TC_DV_KEY(RoutingTypesByID, r.id)
TC_DV_KEY(LBProductItemByPrice, firstPrice(r))
TC_DV_KEY(PermissionsBykeyName, text(&r.keyName))
// Security groups, their rules and interfaces.
TC_DV_KEY(GroupById, r.id)
TC_DV_KEY(GroupByName, text(&r.name))
TC_DV_KEY(GroupByDescription, text(&r.description))
TC_DV_KEY(GroupByCreated, r.createDate)
TC_DV_KEY(RuleById, r.id)
TC_DV_KEY(RuleByRemoteIp, text(&r.remoteIp))
TC_DV_KEY(RuleByRemoteGroupId, r.remoteGroupId)
TC_DV_KEY(RuleByDirection, text(&r.direction))
TC_DV_KEY(RuleByEtherType, text(&r.ethertype))
TC_DV_KEY(RuleByMinPort, r.portRangeMin)
TC_DV_KEY(RuleByMaxPort, r.portRangeMax)
TC_DV_KEY(RuleByProtocol, text(&r.protocol))
TC_DV_KEY(InterfaceByInterfaceId, value(at(&r, M(networkComponent), M(id))))
TC_DV_KEY(InterfaceByVSId, value(at(&r, M(networkComponent), M(guest), M(id))))
TC_DV_KEY(InterfaceByVSHost, text(at(&r, M(networkComponent), M(guest), M(hostname))))
// SSH keys and certificates.
TC_DV_KEY(KeyById, r.id)
TC_DV_KEY(KeyByLabel, text(&r.label))
TC_DV_KEY(KeyByFingerprint, text(&r.fingerprint))
TC_DV_KEY(KeyByNotes, text(&r.notes))
TC_DV_KEY(CertById, r.id)
TC_DV_KEY(CertByCommonName, text(&r.commonName))
TC_DV_KEY(CertByValidityDays, r.validityDays)
TC_DV_KEY(CertByNotes, text(&r.notes))
// Subnets; a present list without entries counts 0.
TC_DV_KEY(SubnetById, r.id)
TC_DV_KEY(SubnetByIdentifier, text(&r.networkIdentifier))
TC_DV_KEY(SubnetByType, text(&r.subnetType))
TC_DV_KEY(SubnetByNetworkSpace, text(at(&r, M(networkVlan), M(networkSpace))))
TC_DV_KEY(SubnetByDatacenter, text(at(&r, M(datacenter), M(name))))
TC_DV_KEY(SubnetByVlanId, value(at(&r, M(networkVlan), M(id))))
TC_DV_KEY(SubnetByIpCount, count(&r.ipAddresses))
TC_DV_KEY(SubnetByHardwareCount, count(&r.hardware))
TC_DV_KEY(SubnetByVSCount, count(&r.virtualGuests))
// VLANs; an absent firewall list counts 0.
TC_DV_KEY(VlanById, r.id)
TC_DV_KEY(VlanByNumber, r.vlanNumber)
TC_DV_KEY(VlanByName, text(&r.name))
TC_DV_KEY(VlanByFirewall, std::optional<std::uint64_t>(count(&r.firewallInterfaces).value_or(0)))
TC_DV_KEY(VlanByDatacenter, text(at(&r, M(primaryRouter), M(datacenter), M(name))))
TC_DV_KEY(VlanByHardwareCount, r.hardwareCount)
TC_DV_KEY(VlanByVirtualServerCount, r.virtualGuestCount)
TC_DV_KEY(VlanByPublicIPCount, r.totalPrimaryIpAddressCount)
// Virtual servers.
TC_DV_KEY(VirtualGuestById, r.id)
TC_DV_KEY(VirtualGuestByHostname, text(&r.hostname))
TC_DV_KEY(VirtualGuestByDomain, text(&r.domain))
TC_DV_KEY(VirtualGuestByDatacenter, text(at(&r, M(datacenter), M(name))))
TC_DV_KEY(VirtualGuestByCPU, r.maxCpu)
TC_DV_KEY(VirtualGuestByMemory, r.maxMemory)
TC_DV_KEY(VirtualGuestByPrimaryIp, text(&r.primaryIpAddress))
TC_DV_KEY(VirtualGuestByBackendIp, text(&r.primaryBackendIpAddress))

#undef M
#undef TC_DV_KEY
#undef TC_DV_MEMBER

// ---- Ranking and sorting -----------------------------------------------------------------------

/// The rank of `record` in `Order`: its key, its Id (where the record has one) and the order's rule.
template <class Order, class R = typename Order::Record>
Rank RankOf(const R& record) {
  Rank rank(Order::kAbsent);
  sortkey::set(rank, Key<Order>::Of(record));
  if constexpr (requires { record.id; }) rank.Id(record.id);
  return rank;
}

/// The rank function of the order of listing `L` that the --sortby value `column` names, for records of
/// type R (the order's record, or the listing's record read for the members its keys name); null when no
/// order of `L` has that name.
template <Listing L, class R>
Ranker<R> RankerOf(std::string_view column) {
#define TC_DV_RANKER(Name, List, RecordType, Rule, Columns)                  \
  if constexpr (Listing::List == L) {                                        \
    if (NamesColumn(orders::Name::kColumns, column)) return &RankOf<orders::Name, R>; \
  }
  TC_DV_SORT_ADAPTERS(TC_DV_RANKER)
#undef TC_DV_RANKER
  return nullptr;
}

/// Sorts `records` by the order of listing `L` that the --sortby value `column` names; false, the records
/// as they were, when no order of `L` has that name.
template <Listing L, class R>
bool SortByColumn(std::vector<R>& records, std::string_view column) {
  const Ranker<R> rankOf = RankerOf<L, R>(column);
  if (rankOf == nullptr) return false;
  SortRecords(records, rankOf);
  return true;
}

/// One order over a list of records, held by reference: Len, Swap and Less for positions, and Sort,
/// which puts the whole list in this order (stable). `Order` names the order (a tag above).
template <class Order>
class SortAdapter {
 public:
  using Record = typename Order::Record;
  static constexpr Absent kAbsent = Order::kAbsent;

  explicit SortAdapter(std::vector<Record>& records) : records_(&records) {}

  std::size_t Len() const { return records_->size(); }
  void Swap(std::size_t i, std::size_t j) { std::swap((*records_)[i], (*records_)[j]); }
  /// Whether the record at i sorts before the record at j.
  bool Less(std::size_t i, std::size_t j) const {
    return RankOf<Order>((*records_)[i]) < RankOf<Order>((*records_)[j]);
  }
  /// Sorts the list in place; equal keys keep their relative order.
  void Sort() { SortRecords(*records_, &RankOf<Order, Record>); }

 private:
  std::vector<Record>* records_;
};

#define TC_DV_SORT_ADAPTER_ALIAS(Name, List, RecordType, Rule, Columns) using Name = SortAdapter<orders::Name>;
TC_DV_SORT_ADAPTERS(TC_DV_SORT_ADAPTER_ALIAS)
#undef TC_DV_SORT_ADAPTER_ALIAS

}  // namespace utils
