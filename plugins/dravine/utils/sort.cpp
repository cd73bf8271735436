// The key of every order and the one rank all of them share.
#include "plugins/dravine/utils/sort.hpp"

#include <algorithm>
#include <charconv>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "infra/datatypes/records/all.hpp"

namespace utils {
namespace {

using datatypes::Box;

// ---- Keys --------------------------------------------------------------------------------------

/// A number held as text: texts that read as a base-10 integer come first, by value; the others
/// follow, byte-wise.
struct NumberInText {
  std::optional<std::int64_t> number;
  std::string_view text;

  friend bool operator<(const NumberInText& a, const NumberInText& b) {
    if (a.number.has_value() != b.number.has_value()) return a.number.has_value();
    if (a.number) return *a.number < *b.number;
    return a.text < b.text;
  }
};

/// A point in time, compared as an instant whatever its zone.
struct Instant {
  std::int64_t unix = 0;
  std::int32_t nanos = 0;

  friend bool operator<(const Instant& a, const Instant& b) {
    return a.unix != b.unix ? a.unix < b.unix : a.nanos < b.nanos;
  }
};

/// A floating-point number in the total order (so a NaN cannot break the sort).
struct Decimal {
  double value = 0;

  friend bool operator<(const Decimal& a, const Decimal& b) { return std::strong_order(a.value, b.value) < 0; }
};

// The object at the end of a path of links, or null when the start or a link is absent.
template <class Link>
struct LinkTarget;
template <class Owner, class Next>
struct LinkTarget<Box<Next> Owner::*> {
  using type = Next;
};
template <class Obj, class... Links>
struct PathEnd {
  using type = Obj;
};
template <class Obj, class Link, class... Rest>
struct PathEnd<Obj, Link, Rest...> {
  using type = typename PathEnd<typename LinkTarget<Link>::type, Rest...>::type;
};

template <class Obj>
const Obj* follow(const Obj* obj) {
  return obj;
}
template <class Obj, class Link, class... Rest>
const typename PathEnd<Obj, Link, Rest...>::type* follow(const Obj* obj, Link link, Rest... rest) {
  if (obj == nullptr || !(obj->*link)) return nullptr;
  return follow((obj->*link).get(), rest...);
}

template <class Obj, class Owner, class V>
std::optional<V> value(const Obj* obj, std::optional<V> Owner::*field) {
  if (obj == nullptr) return std::nullopt;
  return obj->*field;
}

template <class Obj, class Owner>
std::optional<std::string_view> text(const Obj* obj, std::optional<std::string> Owner::*field) {
  if (obj == nullptr || !(obj->*field)) return std::nullopt;
  return std::string_view(*(obj->*field));
}

template <class Obj, class Owner>
std::optional<NumberInText> numberInText(const Obj* obj, std::optional<std::string> Owner::*field) {
  auto t = text(obj, field);
  if (!t) return std::nullopt;
  return NumberInText{IntegerInText(*t), *t};
}

template <class Obj, class Owner>
std::optional<Instant> instant(const Obj* obj, std::optional<datatypes::Time> Owner::*field) {
  if (obj == nullptr || !(obj->*field)) return std::nullopt;
  return Instant{(obj->*field)->Unix, (obj->*field)->Nanos};
}

/// The number of entries of a list; absent when the list is.
template <class Obj, class Owner, class T>
std::optional<std::size_t> count(const Obj* obj, datatypes::List<T> Owner::*field) {
  if (obj == nullptr || !(obj->*field)) return std::nullopt;
  return (obj->*field)->size();
}

/// The user name of whoever ordered the record's billing item.
template <class R>
std::optional<std::string_view> createdBy(const R& r) {
  using namespace datatypes;
  return text(follow(&r, &R::billingItem, &Billing_Item::orderItem, &Billing_Order_Item::order,
                     &Billing_Order::userRecord),
              &User_Customer::username);
}

// ---- Orders ------------------------------------------------------------------------------------

/// The key of an order: Key<order>::Of(record), absent when the record lacks it.
template <class Order>
struct Key;

#define TC_DV_KEY(Name, expr)                              \
  template <>                                              \
  struct Key<orders::Name> {                               \
    using R = orders::Name::Record;                        \
    static auto Of(const R& r) { return expr; }            \
  };

using datatypes::Hardware_Router;
using datatypes::Hardware_Status;
using datatypes::Location;
using datatypes::Location_Datacenter;
using datatypes::Network_Service_Resource;
using datatypes::Network_Storage_Type;
using datatypes::Network_Vlan;
using datatypes::Software_Component_OperatingSystem;
using datatypes::Software_Description;
using datatypes::Software_License;
using datatypes::Virtual_Guest;
using datatypes::Virtual_Guest_Network_Component;

// Block and file volumes, snapshots.
TC_DV_KEY(VolumeById, r.id)
TC_DV_KEY(VolumeByUsername, text(&r, &R::username))
TC_DV_KEY(VolumeByDatacenter,
          text(follow(&r, &R::serviceResource, &Network_Service_Resource::datacenter), &Location::name))
TC_DV_KEY(VolumeByStorageType, text(follow(&r, &R::storageType), &Network_Storage_Type::keyName))
TC_DV_KEY(VolumeByCapacity, r.capacityGb)
TC_DV_KEY(VolumeByBytesUsed, numberInText(&r, &R::bytesUsed))
TC_DV_KEY(VolumeByIPAddress, text(&r, &R::serviceResourceBackendIpAddress))
TC_DV_KEY(VolumeByLunId, numberInText(&r, &R::lunId))
TC_DV_KEY(VolumeByTxnCount, r.activeTransactionCount)
TC_DV_KEY(VolumeByCreatedBy, createdBy(r))
TC_DV_KEY(VolumeByMountAddr, text(&r, &R::fileNetworkMountAddress))
TC_DV_KEY(SnapshotsById, r.id)
TC_DV_KEY(SnapshotsByName, text(&r, &R::username))
TC_DV_KEY(SnapshotsByCreated, text(&r, &R::snapshotCreationTimestamp))
TC_DV_KEY(SnapshotsBySize, numberInText(&r, &R::snapshotSizeBytes))
// Content-delivery accounts.
TC_DV_KEY(AccountById, r.id)
TC_DV_KEY(AccountByName, text(&r, &R::cdnAccountName))
TC_DV_KEY(AccountByType, text(&r, &R::cdnSolutionName))
TC_DV_KEY(AccountByCreated, instant(&r, &R::createDate))
// Hardware servers.
TC_DV_KEY(HardwareById, r.id)
TC_DV_KEY(HardwareByGuid, text(&r, &R::globalIdentifier))
TC_DV_KEY(HardwareByHostname, text(&r, &R::hostname))
TC_DV_KEY(HardwareByDomain, text(&r, &R::domain))
TC_DV_KEY(HardwareByCPU, r.processorPhysicalCoreAmount)
TC_DV_KEY(HardwareByMemory, r.memoryCapacity)
TC_DV_KEY(HardwareByPublicIP, text(&r, &R::primaryIpAddress))
TC_DV_KEY(HardwareByPrivateIP, text(&r, &R::primaryBackendIpAddress))
TC_DV_KEY(HardwareByRemoteIP, text(&r, &R::networkManagementIpAddress))
TC_DV_KEY(HardwareByStatus, text(follow(&r, &R::hardwareStatus), &Hardware_Status::status))
TC_DV_KEY(HardwareByLocation, text(follow(&r, &R::datacenter), &Location::name))
TC_DV_KEY(HardwareByCreated, instant(&r, &R::provisionDate))
TC_DV_KEY(HardwareByCreatedBy, createdBy(r))
TC_DV_KEY(HardwareByOS, text(follow(&r, &R::operatingSystem, &Software_Component_OperatingSystem::softwareLicense,
                                    &Software_License::softwareDescription),
                             &Software_Description::name))
// Load-balancer lists and permissions.
TC_DV_KEY(HCTypesByID, r.id)
TC_DV_KEY(RoutingMethodsByID, r.id)
TC_DV_KEY(RoutingTypesByID, r.id)
TC_DV_KEY(LBProductItemByPrice, ([&]() -> std::optional<Decimal> {
            if (!r.prices || r.prices->empty() || !r.prices->front().recurringFee) return std::nullopt;
            return Decimal{*r.prices->front().recurringFee};
          }()))
TC_DV_KEY(PermissionsBykeyName, text(&r, &R::keyName))
// Security groups, their rules and interfaces.
TC_DV_KEY(GroupById, r.id)
TC_DV_KEY(GroupByName, text(&r, &R::name))
TC_DV_KEY(GroupByDescription, text(&r, &R::description))
TC_DV_KEY(GroupByCreated, instant(&r, &R::createDate))
TC_DV_KEY(RuleById, r.id)
TC_DV_KEY(RuleByRemoteIp, text(&r, &R::remoteIp))
TC_DV_KEY(RuleByRemoteGroupId, r.remoteGroupId)
TC_DV_KEY(RuleByDirection, text(&r, &R::direction))
TC_DV_KEY(RuleByEtherType, text(&r, &R::ethertype))
TC_DV_KEY(RuleByMinPort, r.portRangeMin)
TC_DV_KEY(RuleByMaxPort, r.portRangeMax)
TC_DV_KEY(RuleByProtocol, text(&r, &R::protocol))
TC_DV_KEY(InterfaceByInterfaceId, value(follow(&r, &R::networkComponent), &Virtual_Guest_Network_Component::id))
TC_DV_KEY(InterfaceByVSId,
          value(follow(&r, &R::networkComponent, &Virtual_Guest_Network_Component::guest), &Virtual_Guest::id))
TC_DV_KEY(InterfaceByVSHost,
          text(follow(&r, &R::networkComponent, &Virtual_Guest_Network_Component::guest), &Virtual_Guest::hostname))
// SSH keys and certificates.
TC_DV_KEY(KeyById, r.id)
TC_DV_KEY(KeyByLabel, text(&r, &R::label))
TC_DV_KEY(KeyByFingerprint, text(&r, &R::fingerprint))
TC_DV_KEY(KeyByNotes, text(&r, &R::notes))
TC_DV_KEY(CertById, r.id)
TC_DV_KEY(CertByCommonName, text(&r, &R::commonName))
TC_DV_KEY(CertByValidityDays, r.validityDays)
TC_DV_KEY(CertByNotes, text(&r, &R::notes))
// Subnets.
TC_DV_KEY(SubnetById, r.id)
TC_DV_KEY(SubnetByIdentifier, text(&r, &R::networkIdentifier))
TC_DV_KEY(SubnetByType, text(&r, &R::subnetType))
TC_DV_KEY(SubnetByNetworkSpace, text(follow(&r, &R::networkVlan), &Network_Vlan::networkSpace))
TC_DV_KEY(SubnetByDatacenter, text(follow(&r, &R::datacenter), &Location_Datacenter::name))
TC_DV_KEY(SubnetByVlanId, value(follow(&r, &R::networkVlan), &Network_Vlan::id))
TC_DV_KEY(SubnetByIpCount, count(&r, &R::ipAddresses))
TC_DV_KEY(SubnetByHardwareCount, count(&r, &R::hardware))
TC_DV_KEY(SubnetByVSCount, count(&r, &R::virtualGuests))
// VLANs; an absent firewall list counts 0.
TC_DV_KEY(VlanById, r.id)
TC_DV_KEY(VlanByNumber, r.vlanNumber)
TC_DV_KEY(VlanByName, text(&r, &R::name))
TC_DV_KEY(VlanByFirewall, std::optional<std::size_t>(count(&r, &R::firewallInterfaces).value_or(0)))
TC_DV_KEY(VlanByDatacenter, text(follow(&r, &R::primaryRouter, &Hardware_Router::datacenter), &Location::name))
TC_DV_KEY(VlanByHardwareCount, r.hardwareCount)
TC_DV_KEY(VlanByVirtualServerCount, r.virtualGuestCount)
TC_DV_KEY(VlanByPublicIPCount, r.totalPrimaryIpAddressCount)
// Virtual servers.
TC_DV_KEY(VirtualGuestById, r.id)
TC_DV_KEY(VirtualGuestByHostname, text(&r, &R::hostname))
TC_DV_KEY(VirtualGuestByDomain, text(&r, &R::domain))
TC_DV_KEY(VirtualGuestByDatacenter, text(follow(&r, &R::datacenter), &Location::name))
TC_DV_KEY(VirtualGuestByCPU, r.maxCpu)
TC_DV_KEY(VirtualGuestByMemory, r.maxMemory)
TC_DV_KEY(VirtualGuestByPrimaryIp, text(&r, &R::primaryIpAddress))
TC_DV_KEY(VirtualGuestByBackendIp, text(&r, &R::primaryBackendIpAddress))

#undef TC_DV_KEY

// ---- The rank ----------------------------------------------------------------------------------

/// Where a record stands in an order: by the key when both records have it. Otherwise, for an order
/// that falls back to Id, by the two Ids (an absent Id first); for the others, the record without the
/// key first, two such records by Id.
template <class K, Absent rule>
struct Rank {
  std::optional<K> key;
  std::optional<std::int64_t> id;

  friend bool operator<(const Rank& a, const Rank& b) {
    if (a.key && b.key) return *a.key < *b.key;
    if constexpr (rule == Absent::First) {
      if (a.key.has_value() != b.key.has_value()) return !a.key.has_value();
    }
    return a.id < b.id;
  }
};

template <class Order>
auto rankOf(const typename Order::Record& r) {
  using K = typename decltype(Key<Order>::Of(r))::value_type;
  Rank<K, Order::kAbsent> rank{Key<Order>::Of(r), std::nullopt};
  if constexpr (requires { r.id; }) rank.id = r.id;
  return rank;
}

}  // namespace

std::optional<std::int64_t> IntegerInText(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t n = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

template <class Order>
bool SortAdapter<Order>::Less(std::size_t i, std::size_t j) const {
  return rankOf<Order>((*records_)[i]) < rankOf<Order>((*records_)[j]);
}

template <class Order>
void SortAdapter<Order>::Sort() {
  // Ranks are worked out once per record and sorted with their positions; the records then move into place
  // along each cycle of the order, within their own list (a second list would hold them all twice).
  std::vector<Record>& records = *records_;
  using RankType = decltype(rankOf<Order>(records.front()));
  std::vector<std::pair<RankType, std::size_t>> ranks;
  ranks.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) ranks.emplace_back(rankOf<Order>(records[i]), i);
  MergeSort(ranks, [](const auto& a, const auto& b) { return a.first < b.first; });
  constexpr std::size_t kPlaced = static_cast<std::size_t>(-1);
  for (std::size_t start = 0; start < records.size(); ++start) {
    if (ranks[start].second == kPlaced) continue;
    if (ranks[start].second == start) {
      ranks[start].second = kPlaced;
      continue;
    }
    Record first = std::move(records[start]);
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

#define TC_DV_SORT_INSTANTIATE(Name, RecordType, Rule) template class SortAdapter<orders::Name>;
TC_DV_SORT_ADAPTERS(TC_DV_SORT_INSTANTIATE)
#undef TC_DV_SORT_INSTANTIATE

}  // namespace utils
