// Tests of the listing sort orders: every order that puts records without the key first is a strict
// weak order whatever keys, links and Ids are absent; the orders that fall back to Id decide every
// comparison with such a record by the Ids; sorting keeps every record and leaves no neighbours in the
// wrong order, and the listed cases come out as users expect.
#include "plugins/dravine/utils/sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/all.hpp"

namespace utils {
namespace {

using namespace datatypes;

// ---- Random records ----------------------------------------------------------------------------

class Maker {
 public:
  // The caller's fixed seed fixes the whole sequence of draws, because the standard defines what
  // mt19937 yields. How the distributions map it is left to the library, so the records can differ
  // between standard libraries but not between runs.
  explicit Maker(std::uint32_t seed) : rng_(seed) {}

  // Draws 0 to 99, both ends included, so coin(75) is true for the 75 values 0 to 74; 0 would give
  // false every time and 100 true.
  bool coin(int percent = 50) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& pool) {
    // The pool must not be empty: size() - 1 would wrap to the largest size_t and index far
    // outside it. The result refers into the pool, so it lives no longer than the pool does.
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng_)];
  }
  // Small pools, so that equal keys are common.
  std::optional<std::string> text() {
    static const std::vector<std::string> pool = {"", "a", "B", "b", "ab", "10", "9", "010", "-3", "abc",
                                                  "10.0.0.9", "10.0.0.10", "Web", "api"};
    return coin(75) ? std::optional(pick(pool)) : std::nullopt;
  }
  std::optional<std::int64_t> integer() {
    // INT64_MAX next to -2 catches an order that compares by subtracting, since -2 - INT64_MAX
    // overflows.
    static const std::vector<std::int64_t> pool = {-2, 0, 1, 2, 3, INT64_MAX};
    return coin(75) ? std::optional(pick(pool)) : std::nullopt;
  }
  std::optional<std::uint64_t> unsignedInteger() {
    // UINT64_MAX is here for orders that would convert the key to a signed type: it would become
    // -1 and sort before 0.
    static const std::vector<std::uint64_t> pool = {0, 1, 2, UINT64_MAX};
    return coin(75) ? std::optional(pick(pool)) : std::nullopt;
  }
  std::optional<Time> time() {
    // The first three texts name one instant, 10:00Z, in three zones, so they are equal keys with
    // different spellings; the last lies in the year before and has a fraction of a second.
    static const std::vector<std::string> pool = {"2020-01-01T10:00:00Z", "2020-01-01T12:00:00+02:00",
                                                  "2020-01-01T09:00:00-01:00", "2019-12-31T23:59:59.5Z"};
    if (!coin(75)) return std::nullopt;
    // The result is dereferenced unchecked, so each text in the pool has to parse.
    return *Time::Parse(pick(pool));
  }
  template <class T>
  List<T> list() {
    // Returns an absent list, which is not the same as the present list of size 0 that the next
    // line can make. The elements are default records, so apart from presence only the count
    // varies, unless the caller fills them in.
    if (!coin(75)) return {};
    return List<T>(std::vector<T>(std::uniform_int_distribution<std::size_t>(0, 3)(rng_)));
  }
  // A link that is present with this chance.
  template <class T>
  T* link(Box<T>& box) {
    // On success the box holds a fresh record and the pointer refers into it; on null the box
    // stays absent. Callers nest their ifs on the result, so a chain can break at any depth.
    return coin(80) ? &box.emplace() : nullptr;
  }

  template <class R>
  void createdBy(R& r) {
    // Four links at 80% each and a text at 75% give a username in about 31% of the records (0.8^4
    // * 0.75). The rest break off at some step, and all of those must count as having no key.
    if (auto* item = link(r.billingItem)) {
      if (auto* orderItem = link(item->orderItem)) {
        if (auto* order = link(orderItem->order)) {
          if (auto* user = link(order->userRecord)) user->username = text();
        }
      }
    }
  }

 private:
  // Every draw advances this one generator, so a record depends on all draws before it. Adding,
  // removing or moving a field in a randomRecord changes every later record of the run.
  std::mt19937 rng_;
};

// Declared without a body on purpose of the specializations below: a record type that has none
// compiles but fails to link. R appears only in the return type, so callers must name it, as in
// randomRecord<R>(m).
template <class R>
R randomRecord(Maker& m);

template <>
Network_Storage randomRecord(Maker& m) {
  Network_Storage r;
  r.id = m.integer();
  r.username = m.text();
  // The datacenter name can be missing in three ways: no resource, no datacenter, or a datacenter
  // without a name.
  if (auto* res = m.link(r.serviceResource)) {
    if (auto* dc = m.link(res->datacenter)) dc->name = m.text();
  }
  if (auto* type = m.link(r.storageType)) type->keyName = m.text();
  r.capacityGb = m.integer();
  r.bytesUsed = m.text();
  r.serviceResourceBackendIpAddress = m.text();
  r.lunId = m.text();
  r.activeTransactionCount = m.unsignedInteger();
  m.createdBy(r);
  r.fileNetworkMountAddress = m.text();
  r.snapshotCreationTimestamp = m.text();
  r.snapshotSizeBytes = m.text();
  return r;
}

template <>
Network_ContentDelivery_Account randomRecord(Maker& m) {
  Network_ContentDelivery_Account r;
  r.id = m.integer();
  r.cdnAccountName = m.text();
  r.cdnSolutionName = m.text();
  r.createDate = m.time();
  return r;
}

template <>
Hardware_Server randomRecord(Maker& m) {
  Hardware_Server r;
  r.id = m.integer();
  r.globalIdentifier = m.text();
  r.hostname = m.text();
  r.domain = m.text();
  r.processorPhysicalCoreAmount = m.unsignedInteger();
  r.memoryCapacity = m.unsignedInteger();
  r.primaryIpAddress = m.text();
  r.primaryBackendIpAddress = m.text();
  r.networkManagementIpAddress = m.text();
  if (auto* status = m.link(r.hardwareStatus)) status->status = m.text();
  if (auto* dc = m.link(r.datacenter)) dc->name = m.text();
  r.provisionDate = m.time();
  m.createdBy(r);
  // The system's name sits behind three links, so it is present in about 38% of the servers (0.8^3
  // * 0.75).
  if (auto* os = m.link(r.operatingSystem)) {
    if (auto* license = m.link(os->softwareLicense)) {
      if (auto* description = m.link(license->softwareDescription)) description->name = m.text();
    }
  }
  return r;
}

// This type and the two after it get nothing but an Id, which may be absent or equal to another
// record's.
template <>
Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type randomRecord(Maker& m) {
  Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type r;
  r.id = m.integer();
  return r;
}

template <>
Network_Application_Delivery_Controller_LoadBalancer_Routing_Method randomRecord(Maker& m) {
  Network_Application_Delivery_Controller_LoadBalancer_Routing_Method r;
  r.id = m.integer();
  return r;
}

template <>
Network_Application_Delivery_Controller_LoadBalancer_Routing_Type randomRecord(Maker& m) {
  Network_Application_Delivery_Controller_LoadBalancer_Routing_Type r;
  r.id = m.integer();
  return r;
}

template <>
Product_Item randomRecord(Maker& m) {
  Product_Item r;
  r.id = m.integer();
  r.prices = m.list<Product_Item_Price>();
  // Only a present list may be walked. It can still be empty, so there are items with no list,
  // with no price in it, and with a first price that has no fee.
  if (r.prices) {
    for (auto& price : *r.prices) {
      // The pool is a temporary, and pick returns a reference into it. That holds because the fee
      // is copied out before the full expression ends.
      if (m.coin(80)) price.recurringFee = m.pick(std::vector<double>{0, 10.5, -1, 1e300});
    }
  }
  return r;
}

// No Id is set for permissions, so the two texts are all that tells them apart.
template <>
User_Customer_CustomerPermission_Permission randomRecord(Maker& m) {
  User_Customer_CustomerPermission_Permission r;
  r.keyName = m.text();
  r.name = m.text();
  return r;
}

template <>
Network_SecurityGroup randomRecord(Maker& m) {
  Network_SecurityGroup r;
  r.id = m.integer();
  r.name = m.text();
  r.description = m.text();
  r.createDate = m.time();
  return r;
}

template <>
Network_SecurityGroup_Rule randomRecord(Maker& m) {
  Network_SecurityGroup_Rule r;
  r.id = m.integer();
  r.remoteIp = m.text();
  r.remoteGroupId = m.integer();
  r.direction = m.text();
  r.ethertype = m.text();
  r.portRangeMin = m.integer();
  r.portRangeMax = m.integer();
  r.protocol = m.text();
  return r;
}

template <>
Virtual_Network_SecurityGroup_NetworkComponentBinding randomRecord(Maker& m) {
  Virtual_Network_SecurityGroup_NetworkComponentBinding r;
  r.id = m.integer();
  if (auto* component = m.link(r.networkComponent)) {
    component->id = m.integer();
    if (auto* guest = m.link(component->guest)) {
      guest->id = m.integer();
      guest->hostname = m.text();
    }
  }
  return r;
}

template <>
Security_Ssh_Key randomRecord(Maker& m) {
  Security_Ssh_Key r;
  r.id = m.integer();
  r.label = m.text();
  r.fingerprint = m.text();
  r.notes = m.text();
  return r;
}

template <>
Security_Certificate randomRecord(Maker& m) {
  Security_Certificate r;
  r.id = m.integer();
  r.commonName = m.text();
  r.validityDays = m.integer();
  r.notes = m.text();
  return r;
}

template <>
Network_Subnet randomRecord(Maker& m) {
  Network_Subnet r;
  r.id = m.integer();
  r.networkIdentifier = m.text();
  r.subnetType = m.text();
  // One link carries two keys: without the VLAN, both its network space and its Id are absent.
  if (auto* vlan = m.link(r.networkVlan)) {
    vlan->networkSpace = m.text();
    vlan->id = m.integer();
  }
  if (auto* dc = m.link(r.datacenter)) dc->name = m.text();
  // The three lists hold default elements, so their presence and their length, 0 to 3, are all
  // that an order can tell apart.
  r.ipAddresses = m.list<Network_Subnet_IpAddress>();
  r.hardware = m.list<Hardware>();
  r.virtualGuests = m.list<Virtual_Guest>();
  return r;
}

template <>
Network_Vlan randomRecord(Maker& m) {
  Network_Vlan r;
  r.id = m.integer();
  r.vlanNumber = m.integer();
  r.name = m.text();
  // Absent, empty and filled lists all occur here, while the counts further down are plain numbers
  // that may be absent.
  r.firewallInterfaces = m.list<Network_Firewall_Module_Context_Interface>();
  if (auto* router = m.link(r.primaryRouter)) {
    if (auto* dc = m.link(router->datacenter)) dc->name = m.text();
  }
  r.hardwareCount = m.unsignedInteger();
  r.virtualGuestCount = m.unsignedInteger();
  r.totalPrimaryIpAddressCount = m.unsignedInteger();
  return r;
}

template <>
Virtual_Guest randomRecord(Maker& m) {
  Virtual_Guest r;
  r.id = m.integer();
  r.hostname = m.text();
  r.domain = m.text();
  if (auto* dc = m.link(r.datacenter)) dc->name = m.text();
  r.maxCpu = m.integer();
  r.maxMemory = m.integer();
  r.primaryIpAddress = m.text();
  r.primaryBackendIpAddress = m.text();
  return r;
}

// Turns the records into sorted JSON texts, so that two lists can be compared whatever their order
// and without an equality on the record types. Repeated records stay repeated, so one that is lost
// or doubled shows up as a difference.
template <class R>
std::vector<std::string> encodings(const std::vector<R>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(EncodeJSON(ToValue(r)));
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Properties ----------------------------------------------------------------------------------

// The orders that compare a record without the key with any other by the two records' Ids. With keys
// missing they need not be transitive.
const std::set<std::string_view> kFallsBackToId = {
    "HardwareByStatus",    "HardwareByLocation",     "HardwareByCreatedBy",    "HardwareByOS",
    "GroupByName",         "GroupByDescription",     "GroupByCreated",         "RuleByRemoteIp",
    "RuleByRemoteGroupId", "RuleByDirection",        "RuleByEtherType",        "RuleByMinPort",
    "RuleByMaxPort",       "RuleByProtocol",         "InterfaceByInterfaceId", "InterfaceByVSId",
    "InterfaceByVSHost",   "KeyByLabel",             "KeyByFingerprint",       "KeyByNotes",
    "CertByCommonName",    "CertByValidityDays",     "CertByNotes",
};

// Draws random lists for one order, checks Less on all pairs and, for strict weak orders, on all
// triples, then sorts and compares the contents. A failed ASSERT returns from this function only,
// so the remaining orders are still checked.
template <class Adapter>
void checkOrder(const char* name) {
  // The lookup is by spelling: the name has to match the adapter's exactly, or an order that falls
  // back to Id would be held to transitivity.
  const bool weakOrder = !kFallsBackToId.contains(name);
  using R = typename Adapter::Record;
  // Each order starts from the same seed, so its records do not depend on which orders were
  // checked before it.
  Maker m(20240611);
  for (int round = 0; round < 24; ++round) {
    std::vector<R> records;
    // The 24 rounds run through the sizes 0 to 10 twice, then 0 and 1 once more.
    const int n = round % 11;
    for (int i = 0; i < n; ++i) records.push_back(randomRecord<R>(m));
    // The adapter works on this vector itself, not on a copy: Sort reorders records, and the
    // lambdas below then answer for whatever stands at an index at that moment.
    Adapter order(records);
    ASSERT_EQ(order.Len(), records.size());
    auto less = [&](std::size_t a, std::size_t b) { return order.Less(a, b); };
    auto equivalent = [&](std::size_t a, std::size_t b) { return !less(a, b) && !less(b, a); };
    for (std::size_t i = 0; i < records.size(); ++i) {
      ASSERT_FALSE(less(i, i)) << name << " is reflexive at " << i;
      for (std::size_t j = 0; j < records.size(); ++j) {
        ASSERT_FALSE(less(i, j) && less(j, i)) << name << " is not asymmetric at " << i << "," << j;
        // weakOrder is tested first, so the orders that fall back to Id skip this loop. For the
        // others it is at most 10 * 10 * 10 triples a round.
        for (std::size_t k = 0; weakOrder && k < records.size(); ++k) {
          if (less(i, j) && less(j, k)) {
            ASSERT_TRUE(less(i, k)) << name << " is not transitive at " << i << j << k;
          }
          // This is what sets a strict weak order apart from a mere partial one: records that tie
          // must form groups. If a tied with b and b with c while a came before c, a sort could
          // place them inconsistently.
          if (equivalent(i, j) && equivalent(j, k)) {
            ASSERT_TRUE(equivalent(i, k)) << name << ": incomparability is not transitive at " << i << j << k;
          }
        }
      }
    }
    // Has to be taken before Sort, which changes the records in place.
    const auto before = encodings(records);
    order.Sort();
    ASSERT_EQ(records.size(), before.size()) << name;
    EXPECT_EQ(encodings(records), before) << name << " lost or changed a record";
    // Looking at neighbours is enough for a strict weak order, where it implies that the whole
    // list is sorted. For the orders that fall back to Id it says no more than that no adjacent
    // pair is the wrong way round.
    for (std::size_t i = 1; i < records.size(); ++i) EXPECT_FALSE(less(i, i - 1)) << name << " left " << i << " unsorted";
  }
}

TEST(DravineSortOrders, EveryOrderIsAsymmetricAndSortingKeepsEveryRecord) {
// The adapter list expands this once per row, so a new row is checked without a change here,
// provided its record type has a randomRecord. Of the columns only the name is used, as the type
// and as text for the messages.
#define TC_CHECK_ORDER(Name, List, RecordType, Rule, Columns) checkOrder<Name>(#Name);
  TC_DV_SORT_ADAPTERS(TC_CHECK_ORDER)
#undef TC_CHECK_ORDER
}

// ---- Cases -------------------------------------------------------------------------------------

template <class R>
std::vector<std::optional<std::int64_t>> ids(const std::vector<R>& records) {
  std::vector<std::optional<std::int64_t>> out;
  for (const auto& r : records) out.push_back(r.id);
  return out;
}

using Ids = std::vector<std::optional<std::int64_t>>;

// The boundary cases, where there is no pair to compare.
TEST(DravineSortOrders, EmptyAndSingleListsStayUnchanged) {
  std::vector<Virtual_Guest> none;
  VirtualGuestByHostname(none).Sort();
  EXPECT_TRUE(none.empty());
  std::vector<Virtual_Guest> one(1);
  one[0].id = 5;
  VirtualGuestByHostname(one).Sort();
  EXPECT_EQ(ids(one), (Ids{5}));
}

TEST(DravineSortOrders, KeysOfEachKind) {
  {  // numbers
    std::vector<Network_Storage> v(2);
    // As texts "100" would come before "20"; the expected order shows that the values are
    // compared.
    v[0].id = 1, v[0].capacityGb = 100;
    v[1].id = 2, v[1].capacityGb = 20;
    VolumeByCapacity(v).Sort();
    EXPECT_EQ(ids(v), (Ids{2, 1}));
  }
  {  // texts: upper case before lower case, addresses as text
    std::vector<Virtual_Guest> v(4);
    v[0].id = 1, v[0].hostname = "api", v[0].primaryIpAddress = "10.0.0.9";
    v[1].id = 2, v[1].hostname = "Web", v[1].primaryIpAddress = "10.0.0.10";
    v[2].id = 3, v[2].hostname = "ap", v[2].primaryIpAddress = "10.0.0.1";
    v[3].id = 4, v[3].hostname = "Web", v[3].primaryIpAddress = "10.0.0.10";
    // Sort reorders its vector in place, so the first order gets a copy and the second still
    // starts from the records as listed.
    auto byHost = v;
    VirtualGuestByHostname(byHost).Sort();
    EXPECT_EQ(ids(byHost), (Ids{2, 4, 3, 1}));  // equal names keep the API's order
    VirtualGuestByPrimaryIp(v).Sort();
    EXPECT_EQ(ids(v), (Ids{3, 2, 4, 1}));
  }
  {  // numbers in text: numbers by value first, then the other texts
    std::vector<Network_Storage> v(5);
    v[0].id = 1, v[0].bytesUsed = "abc";
    v[1].id = 2, v[1].bytesUsed = "1000";
    v[2].id = 3, v[2].bytesUsed = "900";
    v[3].id = 4, v[3].bytesUsed = "100";
    v[4].id = 5, v[4].bytesUsed = "1e3";
    VolumeByBytesUsed(v).Sort();
    // 100 < 900 < 1000 by value, where text order would put "1000" before "900". "1e3" is not
    // taken as a number here, so it joins "abc" after the numbers.
    EXPECT_EQ(ids(v), (Ids{4, 3, 2, 5, 1}));
  }
  {  // snapshot stamps compare as text, not as instants
    std::vector<Network_Storage> v(2);
    v[0].id = 1, v[0].snapshotCreationTimestamp = "2020-01-01T12:00:00+05:00";
    v[1].id = 2, v[1].snapshotCreationTimestamp = "2020-01-01T10:00:00Z";
    SnapshotsByCreated(v).Sort();
    // The texts first differ in the hour, 10 against 12, so record 2 leads, although record 1's
    // instant, 07:00Z, is the earlier one. The next case sorts the same two stamps the other way.
    EXPECT_EQ(ids(v), (Ids{2, 1}));
  }
  {  // times as instants, whatever the zone
    std::vector<Network_SecurityGroup> v(2);
    v[0].id = 1, v[0].createDate = *Time::Parse("2020-01-01T12:00:00+05:00");  // 07:00Z
    v[1].id = 2, v[1].createDate = *Time::Parse("2020-01-01T10:00:00Z");
    GroupByCreated(v).Sort();
    EXPECT_EQ(ids(v), (Ids{1, 2}));
  }
  {  // the first price's recurring fee
    std::vector<Product_Item> v(3);
    v[0].id = 1, v[0].prices.emplace().emplace_back().recurringFee = 10.5;
    v[1].id = 2, v[1].prices.emplace().emplace_back().recurringFee = 0;
    // A second price that must not count: by its highest fee or by the sum, record 2 would land
    // behind record 1 with its 10.5.
    v[1].prices->emplace_back().recurringFee = 99;
    v[2].id = 3;
    LBProductItemByPrice(v).Sort();
    // Record 3 has no price and so no key, which puts it before the fee of 0: absent is not the
    // same as free.
    EXPECT_EQ(ids(v), (Ids{3, 2, 1}));
  }
}

TEST(DravineSortOrders, RecordsWithoutTheKeyComeFirstWhereTheOrderDoesNotFallBackToId) {
  {  // absent is less: a broken link on the way to the key counts as an absent key
    std::vector<Network_Storage> v(3);
    v[0].id = 1, v[0].billingItem.emplace().orderItem.emplace().order.emplace().userRecord.emplace().username = "ann";
    v[1].id = 5, v[1].billingItem.emplace().orderItem.emplace();
    v[2].id = 4;
    VolumeByCreatedBy(v).Sort();
    // Record 5 breaks off after the order item and record 4 has no billing item at all, yet both
    // are equally without a key. Between them the Ids decide, 4 before 5, although 5 was listed
    // first.
    EXPECT_EQ(ids(v), (Ids{4, 5, 1}));
  }
  {  // required
    std::vector<Network_Storage> v(3);
    v[0].id = 1, v[0].capacityGb = 20;
    v[1].id = 3;
    v[2].id = 2;
    VolumeByCapacity(v).Sort();
    // Records 2 and 3 have no capacity and come out by Id, ahead of the 20 of record 1, whose Id
    // is the lowest.
    EXPECT_EQ(ids(v), (Ids{2, 3, 1}));
  }
}

// Two records under each order that falls back to Id: `key` gives a record the lower (0) or the higher (1)
// of two keys of the order's kind, or none.
struct Spec {
  std::optional<std::int64_t> id;
  std::optional<int> key;
};

// Wraps one adapter in a function whose type does not name it, so that orders over different
// record types fit in one table. The function builds the records, notes what Less answers and
// returns the Ids after sorting.
template <class Adapter, class SetKey>
std::function<Ids(const std::vector<Spec>&, std::string*)> sortedBy(SetKey setKey) {
  // setKey is copied in, but the setters below hold the texts by reference, so these functions
  // must not outlive the test's array.
  return [setKey](const std::vector<Spec>& specs, std::string* asked) {
    std::vector<typename Adapter::Record> v(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      v[i].id = specs[i].id;
      if (specs[i].key) setKey(v[i], *specs[i].key);
    }
    Adapter order(v);
    // Asked before Sort, while index 0 and 1 are still the records as given. The result is "<",
    // ">", "" for a tie or "<>" for a contradiction. With any other number of records *asked is
    // left as it was.
    if (v.size() == 2) *asked = std::string(order.Less(0, 1) ? "<" : "") + (order.Less(1, 0) ? ">" : "");
    order.Sort();
    return ids(v);
  };
}

TEST(DravineSortOrders, EveryComparisonWithARecordWithoutTheKeyGoesByTheIds) {
  // Indexed by the key's 0 or 1; the port order uses 22 + k instead, giving 22 and 23.
  const char* texts[] = {"a", "b"};
  const std::pair<const char*, std::function<Ids(const std::vector<Spec>&, std::string*)>> orders[] = {
      {"RuleByRemoteIp", sortedBy<RuleByRemoteIp>([&](auto& r, int k) { r.remoteIp = texts[k]; })},
      {"RuleByMinPort", sortedBy<RuleByMinPort>([](auto& r, int k) { r.portRangeMin = 22 + k; })},
      {"HardwareByStatus",
       sortedBy<HardwareByStatus>([&](auto& r, int k) { r.hardwareStatus.emplace().status = texts[k]; })},
      {"HardwareByLocation",
       sortedBy<HardwareByLocation>([&](auto& r, int k) { r.datacenter.emplace().name = texts[k]; })},
      {"GroupByName", sortedBy<GroupByName>([&](auto& r, int k) { r.name = texts[k]; })},
      {"KeyByLabel", sortedBy<KeyByLabel>([&](auto& r, int k) { r.label = texts[k]; })},
  };
  // The records as given, the Ids expected after sorting, and the expected answers of Less.
  struct Case {
    std::vector<Spec> records;
    Ids sorted;
    std::string asked;  // what Less answers for (0, 1) and (1, 0): "<", ">"
  };
  // First row: Ids 1 and 2 hold "b" and "a", so Less(0, 1) is false and Less(1, 0) true, hence ">"
  // and the result 2, 1. In the five-record row the absent Id comes first, then 3 and 7 by Id, and
  // 9 precedes 8 since its key is lower. No two of those rules conflict, so just one order is
  // right.
  const Case cases[] = {
      {{{1, 1}, {2, 0}}, {2, 1}, ">"},                // key on both: the key decides, not the Ids
      {{{2, 0}, {1, 1}}, {2, 1}, "<"},                //
      {{{1, 0}, {2, std::nullopt}}, {1, 2}, "<"},     // key on one: the Ids
      {{{2, 0}, {1, std::nullopt}}, {1, 2}, ">"},     //
      {{{2, std::nullopt}, {1, 0}}, {1, 2}, ">"},     //
      {{{1, std::nullopt}, {2, 1}}, {1, 2}, "<"},     //
      {{{2, std::nullopt}, {1, std::nullopt}}, {1, 2}, ">"},  // key on neither: the Ids
      {{{1, std::nullopt}, {2, std::nullopt}}, {1, 2}, "<"},  //
      // Keys on some: each pair is decided by its own rule (the key-holders by key, the others by Id).
      {{{9, 0}, {7, std::nullopt}, {8, 1}, {3, std::nullopt}, {std::nullopt, std::nullopt}},
       {std::nullopt, 3, 7, 9, 8},
       ""},
  };
  for (const auto& [name, sorted] : orders) {
    for (const auto& c : cases) {
      // Fresh for each case: the five-record case expects it still empty, because nothing is
      // written for that size.
      std::string asked;
      EXPECT_EQ(sorted(c.records, &asked), c.sorted) << name << " " << ::testing::PrintToString(c.sorted);
      EXPECT_EQ(asked, c.asked) << name << " " << ::testing::PrintToString(c.sorted);
    }
  }
}

TEST(DravineSortOrders, AnOrderThatIsNotTransitiveStillSortsEveryRecord) {
  // b < a by key, a < 2 and 2 < b by Id: a cycle, which the sort neither loops on nor leaves the list over.
  std::vector<Network_SecurityGroup_Rule> cycle(3);
  cycle[0].id = 1, cycle[0].remoteIp = "b";
  cycle[1].id = 3, cycle[1].remoteIp = "a";
  cycle[2].id = 2;
  RuleByRemoteIp order(cycle);
  // In Ids this reads 3 before 1 by "a" < "b", 1 before 2, and 2 before 3. It is asked before the
  // loop below sorts the vector and moves the records.
  EXPECT_TRUE(order.Less(1, 0) && order.Less(0, 2) && order.Less(2, 1));

  // Many such cycles, and many records without key or Id.
  std::vector<Network_SecurityGroup_Rule> many(3000);
  for (std::size_t i = 0; i < many.size(); ++i) {
    // Ids count down from 3000 while the index goes up, so the Ids pull against the given order.
    // Every third record has none.
    if (i % 3 != 2) many[i].id = static_cast<std::int64_t>(many.size() - i);
    // Even indexes get one of the seven keys "0" to "6". Indexes such as 5 and 11, odd and without
    // an Id, have neither, which makes 500 of the 3000.
    if (i % 2 == 0) many[i].remoteIp = std::to_string(i % 7);
  }
  // Pointers, so that the two vectors themselves are sorted; listing the vectors would make const
  // copies.
  for (auto* v : {&cycle, &many}) {
    const auto before = encodings(*v);
    RuleByRemoteIp sorted(*v);
    sorted.Sort();
    EXPECT_EQ(encodings(*v), before);
    // With cycles no order can satisfy every pair, so neighbours are all that is checked. For the
    // three records above, 1, 2, 3 passes even though 3 comes before 1 by key.
    for (std::size_t i = 1; i < v->size(); ++i) ASSERT_FALSE(sorted.Less(i, i - 1)) << i;
  }
}

TEST(DravineSortOrders, CountsOfLists) {
  {  // subnets: an absent list sorts before an empty one, which counts 0
    std::vector<Network_Subnet> v(3);
    v[0].id = 1, v[0].ipAddresses = List<Network_Subnet_IpAddress>(std::vector<Network_Subnet_IpAddress>(3));
    v[1].id = 2, v[1].ipAddresses.emplace();
    v[2].id = 3;
    SubnetByIpCount(v).Sort();
    // Given as 3, 0 and absent, the subnets come out fully reversed. Were the absent list counted
    // as 0, record 3 would only tie with record 2.
    EXPECT_EQ(ids(v), (Ids{3, 2, 1}));
  }
  {  // VLANs: no firewall list counts as 0
    std::vector<Network_Vlan> v(3);
    v[0].id = 1, v[0].firewallInterfaces.emplace().emplace_back();
    v[1].id = 2;
    v[2].id = 3, v[2].firewallInterfaces.emplace();
    VlanByFirewall(v).Sort();
    // Records 2 and 3 tie at 0 and stay in the order given; record 1 follows with its one
    // interface.
    EXPECT_EQ(ids(v), (Ids{2, 3, 1}));
  }
}

TEST(DravineSortOrders, PermissionsWithoutIdsKeepTheirOrderAmongThemselves) {
  std::vector<User_Customer_CustomerPermission_Permission> v(4);
  v[0].keyName = "TICKET_VIEW", v[0].name = "first";
  v[1].name = "no key 1";
  v[2].keyName = "ACCOUNT_SUMMARY_VIEW";
  v[3].name = "no key 2";
  // The key name alone is compared: by display name "first" would lead the list, but its key
  // TICKET_VIEW puts it last.
  PermissionsBykeyName(v).Sort();
  EXPECT_EQ(v[0].name, "no key 1");
  EXPECT_EQ(v[1].name, "no key 2");
  EXPECT_EQ(v[2].keyName, "ACCOUNT_SUMMARY_VIEW");
  EXPECT_EQ(v[3].name, "first");
}

TEST(DravineSortOrders, SwapExchangesWholeRecords) {
  std::vector<Security_Ssh_Key> v(2);
  v[0].id = 1, v[0].label = "a";
  v[1].id = 2, v[1].label = "b";
  KeyByLabel order(v);
  EXPECT_TRUE(order.Less(0, 1));
  // Acts on the vector the adapter was built over, so the checks below can read v directly. Label
  // and Id must move together.
  order.Swap(0, 1);
  EXPECT_EQ(v[0].label, "b");
  EXPECT_EQ(v[0].id, 2);
  // Same indexes, opposite answer: Less reads the records as they stand now and keeps no copy of
  // the keys.
  EXPECT_FALSE(order.Less(0, 1));
}

}  // namespace
}  // namespace utils
