// Look-ups, price finders and order builders that storage and other orders share.
#include "plugins/dravine/managers/storage_utils.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

// The service filters by name, and each returned record is compared again here, so only an exact
// name match that carries an id is accepted. An empty reply, or one with no such record, ends in
// an UnknownDatacenterError, a type of its own, while a failed request passes its own error
// through.
errs::Result<std::int64_t> GetLocationId(const services::Location_Datacenter& locations, const std::string& datacenter) {
  auto found =
      locations.Mask("longName,id,name").Filter(filter::Build({filter::Path("name").Eq(datacenter)})).GetDatacenters();
  if (!found) return std::unexpected(found.error());
  for (const auto& location : *found) {
    if (location.name && *location.name == datacenter && location.id) return *location.id;
  }
  return errs::Fail(errs::Error(
      std::make_shared<UnknownDatacenterError>(ManagerError("Invalid datacenter name specified.").Text())));
}

// The result keeps a fixed order: hardware, guests, IP addresses, subnets, each in input order.
// Duplicate ids are kept, and four empty lists give an empty result.
std::vector<datatypes::Container_Network_Storage_Host> PopulateHostTemplates(const std::vector<std::int64_t>& hardwareIds,
                                                                            const std::vector<std::int64_t>& guestIds,
                                                                            const std::vector<std::int64_t>& ipIds,
                                                                            const std::vector<std::int64_t>& subnetIds) {
  std::vector<datatypes::Container_Network_Storage_Host> hosts;
  hosts.reserve(hardwareIds.size() + guestIds.size() + ipIds.size() + subnetIds.size());
  const auto add = [&hosts](const std::vector<std::int64_t>& ids, const char* type) {
    for (std::int64_t id : ids) {
      // The reference is used only within this pass, because a later emplace_back may move the
      // elements if the vector has to grow.
      auto& host = hosts.emplace_back();
      host.id = id;
      // The type string is what tells the four kinds of host apart, since a bare id does not say
      // which list it came from.
      host.objectType = type;
    }
  };
  add(hardwareIds, "Dravine_Hardware");
  add(guestIds, "Dravine_Virtual_Guest");
  add(ipIds, "Dravine_Network_Subnet_IpAddress");
  add(subnetIds, "Dravine_Network_Subnet");
  return hosts;
}

namespace {

using datatypes::Product_Item;
using datatypes::Product_Item_Price;
using datatypes::Product_Package;

// A price tied to a location group is not standard. firstPrice drops such prices before the
// caller's test sees them, so no finder built on it can return one.
bool isStandard(const Product_Item_Price& price) { return !price.locationGroupId; }

// Walks the items in order; `price` decides for each standard price of a qualifying item, and may
// end the search with an error.
template <class ItemTest, class PriceTest>
errs::Result<const Product_Item_Price*> firstPrice(const Product_Package& package, ItemTest item, PriceTest price) {
  // Null means that nothing matched, which is not an error at this level. chosen turns it into the
  // finder's own message, so a package without items reads the same as one without a fitting
  // price.
  if (!package.items) return nullptr;
  for (const auto& it : *package.items) {
    auto qualifies = item(it);
    // An error from the item test, such as a capacity bound that is no number, stops the whole
    // search, even if a later item would have matched.
    if (!qualifies) return std::unexpected(qualifies.error());
    if (!*qualifies || !it.prices) continue;
    for (const auto& p : *it.prices) {
      if (!isStandard(p)) continue;
      auto matches = price(p);
      if (!matches) return std::unexpected(matches.error());
      // The pointer refers into the package, so it is valid only as long as the package lives and
      // its items stay unchanged. The first match in list order wins; prices are not compared with
      // each other.
      if (*matches) return &p;
    }
  }
  return nullptr;
}

// Ends each price search: a search error goes first, then null becomes the given message, and
// otherwise the price is copied out so that the result no longer depends on the package. The
// message is built by the caller before the outcome is known.
errs::Result<Product_Item_Price> chosen(const errs::Result<const Product_Item_Price*>& found, errs::Error missing) {
  if (!found) return std::unexpected(found.error());
  if (*found == nullptr) return errs::Fail(std::move(missing));
  return **found;
}

// Reads maximum then minimum; passed over (false) when either is absent.
errs::Result<bool> rangeHolds(const std::optional<std::string>& minimum, const std::optional<std::string>& maximum,
                              std::int64_t value) {
  if (!minimum || !maximum) return false;
  auto high = ParseDecimal(*maximum);
  if (!high) return std::unexpected(high.error());
  auto low = ParseDecimal(*minimum);
  if (!low) return std::unexpected(low.error());
  // Both ends are inclusive: with bounds "100" and "999", the values 100 and 999 hold while 99 and
  // 1000 do not.
  return *low <= value && value <= *high;
}

// Tests the single category of the item itself, whereas HasCategory tests the category list of a
// price. Some finders need both, because the item and its prices carry their categories
// separately.
bool itemInCategory(const Product_Item& item, std::string_view code) {
  return item.itemCategory.get() && item.itemCategory->categoryCode && *item.itemCategory->categoryCode == code;
}

// Drops the fraction towards zero, so 300.0 becomes 300 and 20.9 becomes 20. This lets a capacity
// held as a double be compared with whole sizes and levels.
std::int64_t truncated(double capacity) { return static_cast<std::int64_t>(capacity); }

std::int64_t tierLevel(double tier) {
  const auto& levels = EnduranceTierLevels();
  auto found = levels.find(tier);
  // A tier that is not in the table yields 0 instead of an error. The lookup then goes on with
  // level 0, and the caller reports a missing price if nothing fits it.
  return found == levels.end() ? 0 : found->second;
}

// Pairs the kind of capacity restriction a price must carry with the number that must lie inside
// its bounds. restrictedPrice does the matching.
struct Restriction {
  std::string type;
  std::int64_t value = 0;
};

errs::Result<Restriction> restrictionOf(double tier, std::int64_t iops) {
  // The two comparisons are equal when both values are set and also when neither is, so both cases
  // fail. Zero means "not given" for tier and iops throughout these functions.
  if ((tier != 0) == (iops != 0)) return errs::Fail(ManagerError("Specify either tier or iops, unable to specify both"));
  // Tier restrictions are stated in levels, not in IOPS per GB, hence the translation: tier 4
  // becomes level 300, and a price bounded by 300 and 300 fits.
  if (tier != 0) return Restriction{"STORAGE_TIER_LEVEL", tierLevel(tier)};
  return Restriction{"IOPS", iops};
}

// A price of the category whose restriction is of the type and bounds the value.
auto restrictedPrice(const char* category, const Restriction& restriction) {
  // The restriction is captured by value, so the returned test may outlive the caller's object.
  // The category is captured as a bare pointer and must stay valid as long as the test is used;
  // the callers pass string literals.
  return [category, restriction](const Product_Item_Price& p) -> errs::Result<bool> {
    if (!HasCategory(p.categories, category)) return false;
    if (!p.capacityRestrictionMinimum || !p.capacityRestrictionMaximum) return false;
    // The bounds are parsed before the restriction type is compared, so a malformed bound ends the
    // search even on a price whose type would not have matched.
    auto low = ParseDecimal(*p.capacityRestrictionMinimum);
    if (!low) return std::unexpected(low.error());
    auto high = ParseDecimal(*p.capacityRestrictionMaximum);
    if (!high) return std::unexpected(high.error());
    return p.capacityRestrictionType && *p.capacityRestrictionType == restriction.type && *low <= restriction.value &&
           restriction.value <= *high;
  };
}

// The plain price test, for finders whose item test has already settled the size or level. As in
// restrictedPrice, the pointer must outlive the returned test.
auto inCategory(const char* category) {
  return [category](const Product_Item_Price& p) -> errs::Result<bool> { return HasCategory(p.categories, category); };
}

// The storage-type prices that both volume finders share.
errs::Result<> addTypePrices(std::vector<Product_Item_Price>& prices, const Product_Package& package,
                             const std::string& storageType, std::int64_t size, double tier, std::int64_t iops) {
  // Both prices are looked up before either is appended, so on failure the caller's vector is left
  // as it was. The space price comes first, then the IOPS or tier price. Performance ignores the
  // tier and endurance ignores the iops.
  errs::Result<Product_Item_Price> first, second;
  if (storageType == "performance") {
    first = FindSaasPerformanceSpacePrice(package, size);
    if (!first) return std::unexpected(first.error());
    second = FindSaasPerformanceIopsPrice(package, size, iops);
  } else if (storageType == "endurance") {
    first = FindSaasEnduranceSpacePrice(package, size, tier);
    if (!first) return std::unexpected(first.error());
    second = FineSaasEnduranceTierPrice(package, tier);
  } else {
    return errs::Fail(ManagerError("Invalid storage type {{.StorageType}}", text::Map{{"StorageType", storageType}}));
  }
  if (!second) return std::unexpected(second.error());
  prices.push_back(std::move(*first));
  prices.push_back(std::move(*second));
  return {};
}

}  // namespace

// Maps IOPS per GB to the level number used in restrictions and tier items. Keys are looked up by
// exact equality, which works because 0.25, 2, 4 and 10 have exact binary forms; a value such as
// 0.3 would not be a dependable key.
const std::map<double, std::int64_t>& EnduranceTierLevels() {
  static const std::map<double, std::int64_t> levels{{0.25, 100}, {2, 200}, {4, 300}, {10, 1000}};
  return levels;
}

// Maps the tier name on a volume record to its IOPS per GB. These values serve as keys for
// EnduranceTierLevels, so a tier added here needs an entry there too, or its level comes out as 0.
const std::map<std::string, double, std::less<>>& EnduranceTierIOPSPerGB() {
  static const std::map<std::string, double, std::less<>> tiers{
      {"LOW_INTENSITY_TIER", 0.25}, {"READHEAVY_TIER", 2}, {"WRITEHEAVY_TIER", 4}, {"10_IOPS_PER_GB", 10}};
  return tiers;
}

// Accepts an optional sign followed by decimal digits and nothing else. "+20" gives 20, while "-",
// "20.5" and " 20" are errors.
errs::Result<std::int64_t> ParseDecimal(const std::string& text) {
  std::size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // False from the start when no character follows the sign, so a lone sign is rejected without
  // the loop running.
  bool digits = start < text.size();
  // Checking each character first matters because strtoll by itself skips leading blanks and stops
  // quietly at the first non-digit, which would read "20GB" as 20.
  for (std::size_t i = start; i < text.size(); ++i) digits = digits && text[i] >= '0' && text[i] <= '9';
  if (!digits) return errs::Fail("strconv.Atoi: parsing \"" + text + "\": invalid syntax");
  // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE from an
  // earlier call would otherwise look like an overflow here.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return errs::Fail("strconv.Atoi: parsing \"" + text + "\": value out of range");
  return static_cast<std::int64_t>(value);
}

errs::Result<datatypes::Product_Package> GetPackage(const services::Product_Package& packages,
                                                    const std::string& categoryCode) {
  // The mask names the nested data the price finders read, prices with their categories among it.
  // A finder that needs further relations has to have them added here.
  auto found = packages.Mask("id,name,items[prices[categories],attributes]")
                   .Filter(filter::Build({filter::Path("categories.categoryCode").Eq(categoryCode),
                                          filter::Path("statusCode").Eq("ACTIVE")}))
                   .GetAllObjects();
  if (!found) return std::unexpected(found.error());
  // Exactly one active package must match. None and several are separate errors, so an order is
  // not built on an arbitrary pick.
  if (found->empty()) {
    return errs::Fail(ManagerError("No packages were found for {{.CategoryCode}}.", text::Map{{"CategoryCode", categoryCode}}));
  }
  if (found->size() > 1) {
    return errs::Fail(
        ManagerError("More than one packages were found for {{.CategoryCode}}.", text::Map{{"CategoryCode", categoryCode}}));
  }
  return std::move(found->front());
}

// Builds a price that carries nothing but its id, for places where a reference to a known price is
// enough.
datatypes::Product_Item_Price PriceById(std::int64_t id) {
  datatypes::Product_Item_Price price;
  price.id = id;
  return price;
}

// An absent list counts as no match, and entries without a code are passed over. One matching
// entry is enough, whatever other categories the price has.
bool HasCategory(const datatypes::List<datatypes::Product_Item_Category>& categories, std::string_view code) {
  if (!categories) return false;
  for (const auto& category : *categories) {
    if (category.categoryCode && *category.categoryCode == code) return true;
  }
  return false;
}

errs::Result<Product_Item_Price> FindPriceByCategory(const Product_Package& package, const std::string& code) {
  // The item test accepts every item, so the choice rests on the price's categories and on the
  // order of the items in the package.
  auto found = firstPrice(package, [](const Product_Item&) -> errs::Result<bool> { return true; },
                          [&code](const Product_Item_Price& p) -> errs::Result<bool> { return HasCategory(p.categories, code); });
  return chosen(found, ManagerError("Could not find price with the category: {{.PriceCategory}}", text::Map{{"PriceCategory", code}}));
}

errs::Result<Product_Item_Price> FindSaasEnduranceSpacePrice(const Product_Package& package, std::int64_t size,
                                                            double tier) {
  char key[96];
  // The key name spells the tier without a dot: 0.25 is printed as "0.25" and becomes
  // STORAGE_SPACE_FOR_0_25_IOPS_PER_GB. The other branch prints a whole number, so 4 gives
  // STORAGE_SPACE_FOR_4_IOPS_PER_GB.
  if (tier == 0.25) {
    std::snprintf(key, sizeof key, "STORAGE_SPACE_FOR_%.2f_IOPS_PER_GB", tier);
    for (char* c = key; *c; ++c) {
      if (*c == '.') *c = '_';
    }
  } else {
    std::snprintf(key, sizeof key, "STORAGE_SPACE_FOR_%lld_IOPS_PER_GB", static_cast<long long>(truncated(tier)));
  }
  const std::string name = key;
  auto found = firstPrice(
      package,
      [&](const Product_Item& item) -> errs::Result<bool> {
        // The name is compared before the range, so the bounds of items for other tiers are not
        // parsed and cannot end the search with an error.
        if (!item.keyName || *item.keyName != name) return false;
        return rangeHolds(item.capacityMinimum, item.capacityMaximum, size);
      },
      inCategory("performance_storage_space"));
  return chosen(found, ManagerError("Could not find price for endurance storage space, size={{.Size}} tier={{.Tier}}",
                                    text::Map{{"Size", size}, {"Tier", tier}}));
}

errs::Result<Product_Item_Price> FineSaasEnduranceTierPrice(const Product_Package& package, double tier) {
  // The item's capacity holds the level number rather than the tier: tier 2 searches for an item
  // of capacity 200.
  const std::int64_t level = tierLevel(tier);
  auto found = firstPrice(
      package,
      [level](const Product_Item& item) -> errs::Result<bool> {
        return itemInCategory(item, "storage_tier_level") && item.capacity && truncated(*item.capacity) == level;
      },
      inCategory("storage_tier_level"));
  return chosen(found, ManagerError("Could not find price for endurance tier level, tier={{.Tier}}", text::Map{{"Tier", tier}}));
}

errs::Result<Product_Item_Price> FindSaasPerformanceSpacePrice(const Product_Package& package, std::int64_t size) {
  auto found = firstPrice(
      package,
      [size](const Product_Item& item) -> errs::Result<bool> {
        if (!itemInCategory(item, "performance_storage_space")) return false;
        auto holds = rangeHolds(item.capacityMinimum, item.capacityMaximum, size);
        // Returns early on an error as well as on a miss. Past this line both bounds are known to
        // be present, which the next line relies on when it dereferences them.
        if (!holds || !*holds) return holds;
        // The key name must spell out the item's own bounds: for size 500, an item with bounds
        // "100" and "999" has to be named 100_999_GBS. The bounds are used as text, exactly as the
        // record writes them.
        return item.keyName && *item.keyName == *item.capacityMinimum + "_" + *item.capacityMaximum + "_GBS";
      },
      inCategory("performance_storage_space"));
  return chosen(found, ManagerError("Could not find price for performance storage space, size={{.Size}}",
                                    text::Map{{"Size", size}}));
}

// Two ranges must hold at once: the item's capacity range bounds the iops, and the price's
// STORAGE_SPACE restriction bounds the volume size. One item may thus carry several prices for
// different sizes.
errs::Result<Product_Item_Price> FindSaasPerformanceIopsPrice(const Product_Package& package, std::int64_t size,
                                                             std::int64_t iops) {
  auto found = firstPrice(
      package,
      [iops](const Product_Item& item) -> errs::Result<bool> {
        if (!itemInCategory(item, "performance_storage_iops")) return false;
        return rangeHolds(item.capacityMinimum, item.capacityMaximum, iops);
      },
      restrictedPrice("performance_storage_iops", Restriction{"STORAGE_SPACE", size}));
  return chosen(found, ManagerError("Could not find price for iops for the given volume, size={{.Size}},,Iops={{.IOPS}}",
                                    text::Map{{"Size", size}, {"IOPS", iops}}));
}

errs::Result<Product_Item_Price> FindSaasSnapshotSpacePrice(const Product_Package& package, std::int64_t size,
                                                           double tier, std::int64_t iops) {
  // Settled before the search, so an unclear choice between tier and iops is reported as such and
  // not as a missing price.
  auto restriction = restrictionOf(tier, iops);
  if (!restriction) return std::unexpected(restriction.error());
  auto found = firstPrice(
      package,
      [size](const Product_Item& item) -> errs::Result<bool> {
        // Snapshot space is matched by exact size, not by range: a request for 20 needs an item
        // whose capacity truncates to 20, and 25 is not rounded up to a larger item.
        return item.capacity && truncated(*item.capacity) == size;
      },
      restrictedPrice("storage_snapshot_space", *restriction));
  return chosen(found,
                ManagerError("Could not find price for snapshot space,size={{.Size}},tier={{.Tier}},Iops={{.IOPS}}",
                             text::Map{{"Size", size}, {"Tier", tier}, {"IOPS", iops}}));
}

// Depends on tier or iops only. The size of the volume plays no part, and as for snapshot space
// exactly one of the two must be non-zero.
errs::Result<Product_Item_Price> FindSaasReplicationPrice(const Product_Package& package, double tier,
                                                         std::int64_t iops) {
  auto restriction = restrictionOf(tier, iops);
  if (!restriction) return std::unexpected(restriction.error());
  auto found = firstPrice(
      package,
      [](const Product_Item& item) -> errs::Result<bool> {
        return itemInCategory(item, "performance_storage_replication");
      },
      restrictedPrice("performance_storage_replication", *restriction));
  return chosen(found, ManagerError("Could not find price for replication,tier={{.Tier}},Iops={{.IOPS}}",
                                    text::Map{{"Tier", tier}, {"IOPS", iops}}));
}

// Collects the prices in the order service, kind, space, IOPS or tier, then snapshot, and stops at
// the first one that cannot be found. No partial list is returned.
errs::Result<std::vector<Product_Item_Price>> FindVolumePrices(const Product_Package& package, const std::string& kind,
                                                              const std::string& storageType, std::int64_t size,
                                                              double tier, std::int64_t iops,
                                                              std::int64_t snapshotSize) {
  std::vector<Product_Item_Price> prices;
  auto service = FindPriceByCategory(package, "storage_as_a_service");
  if (!service) return std::unexpected(service.error());
  prices.push_back(std::move(*service));
  // The kind completes the category code, so "block" looks for storage_block. An unknown kind
  // shows up as a price that could not be found.
  auto kindPrice = FindPriceByCategory(package, "storage_" + kind);
  if (!kindPrice) return std::unexpected(kindPrice.error());
  prices.push_back(std::move(*kindPrice));
  auto typed = addTypePrices(prices, package, storageType, size, tier, iops);
  if (!typed) return std::unexpected(typed.error());
  // Zero or less means that no snapshot space is wanted. Otherwise the lookup needs exactly one of
  // tier and iops, so callers must pass 0 for the one that does not apply.
  if (snapshotSize > 0) {
    auto snapshot = FindSaasSnapshotSpacePrice(package, snapshotSize, tier, iops);
    if (!snapshot) return std::unexpected(snapshot.error());
    prices.push_back(std::move(*snapshot));
  }
  return prices;
}

// Gives the service price and the two storage-type prices only. The kind is accepted but not used,
// and there is neither a kind price nor a snapshot price in the result.
errs::Result<std::vector<Product_Item_Price>> FindVolumePricesUpgrade(const Product_Package& package,
                                                                     const std::string& /*kind*/,
                                                                     const std::string& storageType,
                                                                     std::int64_t size, double tier,
                                                                     std::int64_t iops) {
  std::vector<Product_Item_Price> prices;
  auto service = FindPriceByCategory(package, "storage_as_a_service");
  if (!service) return std::unexpected(service.error());
  prices.push_back(std::move(*service));
  auto typed = addTypePrices(prices, package, storageType, size, tier, iops);
  if (!typed) return std::unexpected(typed.error());
  return prices;
}

// A missing tier name and a name outside the table end in the same error. WRITEHEAVY_TIER, for
// example, gives 4.
errs::Result<double> FindEnduranceTierIOPSPerGB(const datatypes::Network_Storage& volume) {
  if (volume.storageTierLevel) {
    const auto& tiers = EnduranceTierIOPSPerGB();
    auto found = tiers.find(*volume.storageTierLevel);
    if (found != tiers.end() && found->second > 0) return found->second;
  }
  return errs::Fail(ManagerError("Could not find tier IOPS per GB for this volume."));
}

errs::Result<std::int64_t> FindSnapshotScheduleId(const datatypes::Network_Storage& volume, const std::string& keyName) {
  if (volume.schedules) {
    for (const auto& schedule : *volume.schedules) {
      const auto* type = schedule.type.get();
      // The schedule name is held by the schedule's type, which may be absent. A schedule that
      // matches but has no id is passed over and the search goes on.
      if (type != nullptr && type->keyname && *type->keyname == keyName && schedule.id) return *schedule.id;
    }
  }
  return errs::Fail(ManagerError("The given snapshot schedule name was not found for the given storage volume."));
}

// Gives a bare error, so callers wrap it in errs::Fail. It lets an absent field be reported before
// the optional is dereferenced.
errs::Error MissingVolumeField(const char* field) {
  return ManagerError("The volume record carries no {{.Field}}.", text::Map{{"Field", field}});
}

// Works in three stages: check the volume, settle tier and iops, then find prices and fill the
// order. Tier and iops are taken by value because the volume's own figures may replace them.
errs::Result<datatypes::Container_Product_Order_Network_Storage_AsAService> PrepareSaaSReplicantOrderObject(
    const Product_Package& package, const std::string& schedule, std::int64_t locationId, double tier,
    std::int64_t iops, const datatypes::Network_Storage& volume, const std::string& kind) {
  if (!volume.id) return errs::Fail(MissingVolumeField("id"));
  if (!volume.capacityGb) return errs::Fail(MissingVolumeField("capacityGb"));
  const std::int64_t capacity = *volume.capacityGb;
  if (!volume.snapshotCapacityGb) return errs::Fail(ManagerError("Snapshot capacity not found for the given primary volume."));
  auto snapshotSize = ParseDecimal(*volume.snapshotCapacityGb);
  if (!snapshotSize) return std::unexpected(snapshotSize.error());
  // The schedule is given without its prefix: "DAILY" is looked up as SNAPSHOT_DAILY. It must
  // already exist on the primary volume, as its id goes into the order.
  auto scheduleId = FindSnapshotScheduleId(volume, "SNAPSHOT_" + schedule);
  if (!scheduleId) return std::unexpected(scheduleId.error());
  // A volume without a billing item skips these checks and is not refused here, unlike in
  // PrepareDuplicateOrderObject.
  if (const auto* item = volume.billingItem.get()) {
    if (item->cancellationDate) {
      return errs::Fail(ManagerError("This volume is set for cancellation; unable to order replicant volume."));
    }
    if (item->activeChildren) {
      for (const auto& child : *item->activeChildren) {
        // The volume can be active while its snapshot space alone is due to be cancelled, so the
        // child items are checked as well as the item itself.
        if (child.categoryCode && *child.categoryCode == "storage_snapshot_space" && child.cancellationDate) {
          return errs::Fail(ManagerError(
              "The snapshot space for this volume is set for cancellation; unable to order replicant volume."));
        }
      }
    }
  }
  const auto* type = volume.storageType.get();
  const std::string keyName = type != nullptr && type->keyName ? *type->keyName : std::string();
  // Keeps the part before the first underscore, so a key name starting with ENDURANCE_ gives
  // ENDURANCE. Without an underscore, find returns npos and the whole name is kept.
  const std::string storageType = keyName.substr(0, keyName.find('_'));
  const bool performance = storageType == "PERFORMANCE";
  if (storageType == "ENDURANCE") {
    // A tier of 0 means that the replicant takes over the primary volume's tier.
    if (tier == 0) {
      auto own = FindEnduranceTierIOPSPerGB(volume);
      if (!own) return std::unexpected(own.error());
      tier = *own;
    }
    // The storage type decides which figure counts, and the other is cleared even if the caller
    // gave it. The price finders below require exactly one of the two to be non-zero.
    iops = 0;
  } else if (performance) {
    if (iops == 0) {
      if (!volume.iops) return errs::Fail(MissingVolumeField("iops"));
      auto own = ParseDecimal(*volume.iops);
      if (!own) return std::unexpected(own.error());
      iops = *own;
    }
    tier = 0;
  } else {
    return errs::Fail(ManagerError("Invalid storage type"));
  }

  std::vector<Product_Item_Price> prices;
  // Adds a found price or hands back its error. Together with the checks on step below, the first
  // failure keeps all later lookups from running.
  const auto add = [&prices](errs::Result<Product_Item_Price> price) -> errs::Result<> {
    if (!price) return std::unexpected(price.error());
    prices.push_back(std::move(*price));
    return {};
  };
  errs::Result<> step = add(FindPriceByCategory(package, "storage_as_a_service"));
  if (step) step = add(FindPriceByCategory(package, "storage_" + kind));
  if (step) {
    if (tier == 0 && iops != 0) {
      step = add(FindSaasPerformanceSpacePrice(package, capacity));
      if (step) step = add(FindSaasPerformanceIopsPrice(package, capacity, iops));
    } else if (tier != 0 && iops == 0) {
      step = add(FindSaasEnduranceSpacePrice(package, capacity, tier));
      if (step) step = add(FineSaasEnduranceTierPrice(package, tier));
    } else {
      // Reached when both figures are 0, for instance when a performance volume itself records 0
      // iops. Both being set cannot happen here, as one was cleared above.
      step = errs::Fail(ManagerError("Specify either iops or tier, cannot specify both."));
    }
  }
  // Snapshot space is looked up whatever its size, using the size read from the primary volume;
  // there is no skip for 0 as in FindVolumePrices.
  if (step) step = add(FindSaasSnapshotSpacePrice(package, *snapshotSize, tier, iops));
  if (step) step = add(FindSaasReplicationPrice(package, tier, iops));
  if (!step) return std::unexpected(step.error());

  datatypes::Container_Product_Order_Network_Storage_AsAService order;
  order.complexType = "Container_Product_Order_Network_Storage_AsAService";
  order.packageId = package.id;
  order.location = std::to_string(locationId);
  order.quantity = 1;
  order.prices = std::move(prices);
  order.originVolumeId = *volume.id;
  order.originVolumeScheduleId = *scheduleId;
  order.volumeSize = capacity;
  // Set for performance volumes only. For endurance the tier is conveyed by the chosen prices, and
  // the order has no field filled for it.
  if (performance) order.iops = iops;
  return order;
}

// Returns the size to order, with 0 replaced by the origin's capacity. A duplicate may equal the
// origin in size but not be smaller.
errs::Result<std::int64_t> ValidateDuplicateSize(const datatypes::Network_Storage& origin, std::int64_t size) {
  if (!origin.capacityGb) return errs::Fail(ManagerError("Cannot find origin volume's size"));
  const std::int64_t capacity = *origin.capacityGb;
  if (size == 0) size = capacity;
  if (size < capacity) {
    return errs::Fail(ManagerError("The requested duplicate volume size is too small. Duplicate volumes must be at "
                                   "least as large as their origin volumes."));
  }
  // The upper limit is measured from the first volume in a chain of duplicates, when that is
  // recorded. With a capacity of 100 and an original size of "20", 150 passes and 201 is refused,
  // as the limit is 200.
  std::int64_t base = capacity;
  if (origin.originalVolumeSize) {
    auto original = ParseDecimal(*origin.originalVolumeSize);
    if (!original) return std::unexpected(original.error());
    base = *original;
  }
  if (size > 10 * base) {
    return errs::Fail(ManagerError(
        "The requested duplicate volume size is too large. The maximum size for duplicate block volumes is 10 times "
        "the size of the origin volume or, if the origin volume was also a duplicate, 10 times the size of the initial "
        "origin volume (i.e. the origin volume from which the first duplicate was created in the chain of "
        "duplicates). Requested: {{.DuplicateSize}} GB. Base origin size: {{.BaseSize}} GB.",
        text::Map{{"DuplicateSize", size}, {"BaseSize", base}}));
  }
  return size;
}

// Keeps the duplicate on the same side of 0.3 IOPS per GB as its origin. The size must be the
// final one from ValidateDuplicateSize, which also makes sure that the origin's capacity is
// present.
errs::Result<std::int64_t> ValidateDuplicatePerformanceIops(const datatypes::Network_Storage& origin, std::int64_t iops,
                                                            std::int64_t size) {
  if (!origin.provisionedIops) return errs::Fail(ManagerError("Cannot find origin volume's provisioned IOPS"));
  auto own = ParseDecimal(*origin.provisionedIops);
  if (!own) return std::unexpected(own.error());
  // With no iops requested, the origin's figure is taken over directly and the ratios below are
  // not compared.
  if (iops == 0) return *own;
  // Threshold and ratios are all single precision, so 30 iops on 100 GB rounds to the same float
  // as 0.3F and counts as reaching it. A double threshold would compare unequal.
  const float threshold = 0.3F;
  const float originPerGb = static_cast<float>(*own) / static_cast<float>(origin.capacityGb.value_or(0));
  const float duplicatePerGb = static_cast<float>(iops) / static_cast<float>(size);
  char shortest[32];
  // Without a precision argument, to_chars writes the shortest text that reads back to the same
  // float, so a ratio of 0.4 appears in the message as 0.4 and not with a tail of digits.
  const auto end = std::to_chars(shortest, shortest + sizeof shortest, duplicatePerGb).ptr;
  const text::Map values{{"DuplicateIopsPerGb", std::string(shortest, end)}, {"DuplicateIops", iops}, {"DuplicateSize", size}};
  // For example, an origin with 100 iops on 500 GB has 0.2, so asking for 200 iops on 500 GB,
  // which is 0.4, is refused. The second test covers the opposite direction.
  if (originPerGb < threshold && duplicatePerGb >= threshold) {
    return errs::Fail(ManagerError(
        "Origin volume performance is < 0.3 IOPS/GB, duplicate volume performance must also be < 0.3 IOPS/GB. "
        "{{.DuplicateIopsPerGb}} IOPS/GB ({{.DuplicateIops}}/{{.DuplicateSize}}) requested.",
        values));
  }
  if (originPerGb >= threshold && duplicatePerGb < threshold) {
    return errs::Fail(ManagerError(
        "Origin volume performance is >= 0.3 IOPS/GB, duplicate volume performance must also be >= 0.3 IOPS/GB. "
        "{{.DuplicateIopsPerGb}} IOPS/GB ({{.DuplicateIops}}/{{.DuplicateSize}}) requested.",
        values));
  }
  return iops;
}

// A tier of 0 takes over the origin's tier. The only barrier is between 0.25 and the rest: an
// origin at 2 may be duplicated at 4 or 10, but not at 0.25.
errs::Result<double> ValidateDuplicateEnduranceTier(const datatypes::Network_Storage& origin, double tier) {
  auto own = FindEnduranceTierIOPSPerGB(origin);
  // The lookup's own error is replaced, so the message speaks of the original volume.
  if (!own) return errs::Fail(ManagerError("Cannot find original volume's tier level"));
  if (tier == 0) return *own;
  if (*own == 0.25 && tier != 0.25) {
    return errs::Fail(ManagerError("Origin volume performance tier is 0.25 IOPS/GB, duplicate volume performance tier "
                                   "must also be 0.25 IOPS/GB. {{.DuplicateTier}} IOPS/GB requested.",
                                   text::Map{{"DuplicateTier", tier}}));
  }
  if (*own != 0.25 && tier == 0.25) {
    return errs::Fail(ManagerError("Origin volume performance tier is above 0.25 IOPS/GB, duplicate volume performance "
                                   "tier must also be above 0.25 IOPS/GB. {{.DuplicateTier}} IOPS/GB requested.",
                                   text::Map{{"DuplicateTier", tier}}));
  }
  return tier;
}

errs::Result<datatypes::Container_Product_Order_Network_Storage_AsAService> PrepareDuplicateOrderObject(
    const Product_Package& package, const datatypes::Network_Storage& origin, std::int64_t iops, double tier,
    std::int64_t size, std::int64_t snapshotSize, const std::string& kind) {
  const auto* item = origin.billingItem.get();
  // An origin without a billing item is taken as cancelled. The item is also needed further down,
  // since the duplicate's location is read from it.
  if (item == nullptr) {
    return errs::Fail(ManagerError("The original volume has been cancelled, unable to order duplicate volume"));
  }
  const errs::Result<std::int64_t> snapshot =
      origin.snapshotCapacityGb ? ParseDecimal(*origin.snapshotCapacityGb) : ParseDecimal("");
  if (!snapshot) {  // absent or no number: the same message
    return errs::Fail(ManagerError(
        "Snapshot space not found for original volume, origin snapshot space is needed for duplication"));
  }
  const auto* location = item->location.get();
  if (location == nullptr || !location->id) return errs::Fail(ManagerError("Cannot find original volume's location"));
  // A snapshot size of 0 means the same as the origin's. If that is 0 too, FindVolumePrices leaves
  // the snapshot price out.
  if (snapshotSize == 0) snapshotSize = *snapshot;
  // Must come before the type checks, because the iops ratio and the price lookups use the final
  // size and not the requested one, which may be 0.
  auto finalSize = ValidateDuplicateSize(origin, size);
  if (!finalSize) return std::unexpected(finalSize.error());

  const auto* type = origin.storageType.get();
  const std::string keyName = type != nullptr && type->keyName ? *type->keyName : std::string();
  const std::string storageType = keyName.substr(0, keyName.find('_'));
  const bool performance = storageType == "PERFORMANCE";
  errs::Result<std::vector<Product_Item_Price>> prices;
  if (performance) {
    auto checked = ValidateDuplicatePerformanceIops(origin, iops, *finalSize);
    if (!checked) return std::unexpected(checked.error());
    iops = *checked;
    // The tier is passed as 0 here, and the iops as 0 in the endurance branch, so that the
    // snapshot lookup sees only the figure that fits the storage type.
    prices = FindVolumePrices(package, kind, "performance", *finalSize, 0, iops, snapshotSize);
  } else if (storageType == "ENDURANCE") {
    auto checked = ValidateDuplicateEnduranceTier(origin, tier);
    if (!checked) return std::unexpected(checked.error());
    prices = FindVolumePrices(package, kind, "endurance", *finalSize, *checked, 0, snapshotSize);
  } else {
    return errs::Fail(ManagerError("Origin volume does not have a valid storage type (with an appropriate keyName to "
                                   "indicate the volume is a PERFORMANCE or ENDURANCE volume)"));
  }
  if (!prices) return std::unexpected(prices.error());

  datatypes::Container_Product_Order_Network_Storage_AsAService order;
  order.complexType = "Container_Product_Order_Network_Storage_AsAService";
  order.packageId = package.id;
  // The duplicate is ordered at the origin's own location; the caller has no say in it.
  order.location = std::to_string(*location->id);
  order.quantity = 1;
  order.prices = std::move(*prices);
  order.volumeSize = *finalSize;
  order.duplicateOriginVolumeId = origin.id;
  // By now this is the checked figure, which may be the origin's own if none was requested.
  if (performance) order.iops = iops;
  return order;
}

}  // namespace managers
