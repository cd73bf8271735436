// Bare-metal servers.
#include "plugins/dravine/managers/hardware.hpp"

#include <algorithm>
#include <utility>

#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/software.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace managers {
namespace {

// Orders, lists, edits and controls bare-metal servers through the manager's service handles. An
// order starts from a package, as GetPackage returns it: GetCreateOptions shows what it offers,
// and GenerateCreateTemplate turns the caller's parameter map into an order by looking up one
// price id per option. The result can then go to VerifyOrder or PlaceOrder. The lookups share
// findPrice and the billing and location checks, and work on the package in memory without a
// service call. NewHardwareServerManager fills the handles, so it must run before the methods that
// use them.
std::map<std::string, std::string> cancellationReasons() {
  return {{"unneeded", "No longer needed"},
          {"closing", "Business closing down"},
          {"cost", "Server / Upgrade Costs"},
          {"migrate_larger", "Migrating to larger server"},
          {"migrate_smaller", "Migrating to smaller server"},
          {"datacenter", "Migrating to a different Dravine datacenter"},
          {"performance", "Network performance / latency"},
          {"support", "Support response / timing"},
          {"sales", "Sales process / upgrades"},
          {"moving", "Moving to competitor"}};
}

// GenerateCreateTemplate adds a price for each of these without being asked, and GetDefaultPriceId
// accepts only zero fees, so an order fails when the package has no free price in one of them.
const char* const kDefaultCategories[] = {"pri_ip_addresses", "vpn_management", "remote_management"};
// Decides what GetCreateOptions lists as an extra. GetExtraPriceId does not consult it: that
// lookup goes by keyName alone.
const char* const kExtraCategories[] = {"pri_ipv6_addresses", "static_ipv6_addresses", "sec_ip_addresses"};

// Gives an empty string when the item has no category or the category has no code, so callers can
// compare the result without a null check.
std::string categoryOf(const datatypes::Product_Item& item) {
  const auto* category = item.itemCategory.get();
  return category != nullptr ? category->categoryCode.value_or("") : "";
}

// An absent attribute list counts as lacking the attribute. IsPrivatePortSpeedItem then says no
// and IsBonded says yes.
bool hasAttribute(const datatypes::Product_Item& item, std::string_view keyName) {
  if (!item.attributes) return false;
  for (const auto& attribute : *item.attributes) {
    if (attribute.attributeTypeKeyName == keyName) return true;
  }
  return false;
}

// The id of the first fitting price of the first item that has one.
template <class ItemFits, class PriceFits>
std::optional<std::int64_t> findPrice(const std::vector<datatypes::Product_Item>& items, ItemFits itemFits,
                                      PriceFits priceFits) {
  for (const auto& item : items) {
    // An item that fits but has no price list is passed over, and one whose prices are all refused
    // does not end the search either. If items A and B both fit and only B's second price is
    // accepted, that price's id is the result.
    if (!itemFits(item) || !item.prices) continue;
    for (const auto& price : *item.prices) {
      // A price without an id still counts as found and gives 0; the empty optional is kept for
      // the case that nothing fitted.
      if (priceFits(price)) return price.id.value_or(0);
    }
  }
  return std::nullopt;
}

// Values of the parameter map by kind; a missing key or another kind reads as empty.
std::string textParam(const text::Map& params, const char* key) {
  const auto found = params.find(key);
  return found != params.end() && found->second.kind() == text::Value::Kind::String ? found->second.AsString() : "";
}

// Reads both integer kinds, so a number stored as unsigned is accepted too. A missing portSpeed
// becomes 0, and GetPortSpeedPriceId then looks for an item of capacity 0.
std::int64_t intParam(const text::Map& params, const char* key) {
  const auto found = params.find(key);
  if (found == params.end()) return 0;
  if (found->second.kind() == text::Value::Kind::Int) return found->second.AsInt();
  if (found->second.kind() == text::Value::Kind::Uint) return static_cast<std::int64_t>(found->second.AsUint());
  return 0;
}

}  // namespace

// Follows region, location and site, where either link may be null, and compares the site name
// exactly, case included. The first match is returned as a copy, so it does not depend on the
// package staying alive.
errs::Result<datatypes::Location_Region> GetLocation(const datatypes::Product_Package& package,
                                                     const std::string& datacenter) {
  if (package.regions) {
    for (const auto& region : *package.regions) {
      const auto* location = region.location.get();
      const auto* site = location != nullptr ? location->location.get() : nullptr;
      if (site != nullptr && site->name && *site->name == datacenter) return region;
    }
  }
  return errs::Fail(ManagerError("Invalid datacenter name specified."));
}

// The size is a preset's keyName, the same key that GetCreateOptions puts under "sizes". The
// comparison is exact and the first match wins.
errs::Result<std::int64_t> GetPresetId(const datatypes::Product_Package& package, const std::string& size) {
  if (package.activePresets) {
    for (const auto& preset : *package.activePresets) {
      if (preset.keyName && *preset.keyName == size) return preset.id.value_or(0);
    }
  }
  return errs::Fail(ManagerError("Could not find valid size for: {{.Size}}", text::Map{{"Size", size}}));
}

// Tests whether the fee is present, not its amount: a fee of 0 counts. A price with only
// recurringFee fits a monthly order and is refused for an hourly one.
bool matchesBilling(const datatypes::Product_Item_Price& price, bool hourly) {
  return hourly ? price.hourlyRecurringFee.has_value() : price.recurringFee.has_value();
}

// A price tied to a location group fits when the region's site belongs to that group. With
// locationGroupId 5 and site groups 3 and 5 the answer is yes; with group 3 alone, or no group
// list, it is no.
bool matchesLocation(const datatypes::Product_Item_Price& price, const datatypes::Location_Region& region) {
  // A price without a group is not bound to a place and fits every region, so this test must come
  // before those that need the site.
  if (!price.locationGroupId) return true;
  const auto* location = region.location.get();
  const auto* site = location != nullptr ? location->location.get() : nullptr;
  if (site == nullptr || !site->priceGroups) return false;
  for (const auto& group : *site->priceGroups) {
    if (group.id && *group.id == *price.locationGroupId) return true;
  }
  return false;
}

bool IsPrivatePortSpeedItem(const datatypes::Product_Item& item) { return hasAttribute(item, "IS_PRIVATE_NETWORK_ONLY"); }
// Bonded is the default: an item stops being bonded only by carrying the NON_LACP attribute.
bool IsBonded(const datatypes::Product_Item& item) { return !hasAttribute(item, "NON_LACP"); }

// The destructor needs a definition even in an abstract class, because the destructor of a derived
// class calls it.
HardwareServerManager::~HardwareServerManager() = default;

errs::Result<datatypes::Product_Package> hardwareServerManager::GetPackage() {
  auto packages = PackageService.Mask(kBareMetalPackageMask)
                      .Filter(filter::Build({filter::Path("keyName").Eq("BARE_METAL_SERVER")}))
                      .GetAllObjects();
  if (!packages) return std::unexpected(packages.error());
  // Exactly one package must match. None and several give the same error, so the code never picks
  // one of several at random.
  if (packages->size() != 1) return errs::Fail(ManagerError("Ordering package is not found"));
  // The vector is local, so its only record can be moved out instead of copied.
  return std::move(packages->front());
}

CreateOptions hardwareServerManager::GetCreateOptions(const datatypes::Product_Package& package) {
  // All five groups are created up front, so a caller finds each key even when the package offers
  // nothing for it.
  CreateOptions options{{"locations", {}}, {"sizes", {}}, {"operating_systems", {}}, {"port_speed", {}}, {"extras", {}}};
  auto put = [&](const char* map, const std::optional<std::string>& key, const std::optional<std::string>& value) {
    // An entry needs both its key and its text; with either absent it is left out. When two
    // records share a key, the later text replaces the earlier one.
    if (key && value) options[map][*key] = *value;
  };
  if (package.regions) {
    for (const auto& region : *package.regions) {
      const auto* location = region.location.get();
      const auto* site = location != nullptr ? location->location.get() : nullptr;
      if (site != nullptr) put("locations", site->name, site->longName);
    }
  }
  if (package.activePresets) {
    for (const auto& preset : *package.activePresets) {
      // The preset's name serves only as a condition here: a preset without one is not offered,
      // although GetPresetId would still find it by keyName.
      if (preset.name) put("sizes", preset.keyName, preset.description);
    }
  }
  if (package.items) {
    for (const auto& item : *package.items) {
      const std::string code = categoryOf(item);
      if (code == "os") {
        const auto* software = item.softwareDescription.get();
        if (software != nullptr) put("operating_systems", software->referenceCode, software->longDescription);
      } else if (code == "port_speed") {
        // Lists the bonded speeds with public network only. Private-only speeds stay out of the
        // options, but GetPortSpeedPriceId can select them when noPublic is set.
        if (!IsPrivatePortSpeedItem(item) && IsBonded(item)) {
          put("port_speed", utils::FormatDVFloatPointerToInt(item.capacity), item.description);
        }
      } else if (std::ranges::find(kExtraCategories, code) != std::end(kExtraCategories)) {
        put("extras", item.keyName, item.description);
      }
    }
  }
  return options;
}

errs::Result<std::int64_t> hardwareServerManager::GetDefaultPriceId(const std::vector<datatypes::Product_Item>& items,
                                                                    const std::string& category, bool hourly,
                                                                    const datatypes::Location_Region& region) {
  auto id = findPrice(
      items, [&](const datatypes::Product_Item& item) { return categoryOf(item) == category; },
      [&](const datatypes::Product_Item_Price& price) {
        // Both fees must be present and zero, whichever billing is asked for. A price with a
        // recurring fee of 0 and no hourly fee is refused, and so is one that is free by the month
        // but charged by the hour.
        return price.recurringFee && *price.recurringFee == 0 && price.hourlyRecurringFee &&
               *price.hourlyRecurringFee == 0 && matchesBilling(price, hourly) && matchesLocation(price, region);
      });
  if (!id) {
    return errs::Fail(ManagerError("Could not find valid price for {{.KeyName}} option", text::Map{{"KeyName", category}}));
  }
  return *id;
}

// The os argument is the software's referenceCode, the key listed under "operating_systems".
// Prices are checked for location only, as this lookup is not told the billing kind.
errs::Result<std::int64_t> hardwareServerManager::GetOSPriceId(const std::vector<datatypes::Product_Item>& items,
                                                               const std::string& os,
                                                               const datatypes::Location_Region& region) {
  auto id = findPrice(
      items,
      [&](const datatypes::Product_Item& item) {
        const auto* software = item.softwareDescription.get();
        return categoryOf(item) == "os" && software != nullptr && software->referenceCode && *software->referenceCode == os;
      },
      [&](const datatypes::Product_Item_Price& price) { return matchesLocation(price, region); });
  if (!id) return errs::Fail(ManagerError("Could not find valid price for os {{.OS}}", text::Map{{"OS", os}}));
  return *id;
}

errs::Result<std::int64_t> hardwareServerManager::GetBandwidthPriceId(const std::vector<datatypes::Product_Item>& items,
                                                                      bool hourly, bool noPublic,
                                                                      const datatypes::Location_Region& region) {
  auto id = findPrice(
      items,
      [&](const datatypes::Product_Item& item) {
        if (categoryOf(item) != "bandwidth") return false;
        // A missing capacity reads as 0, and 0 means unmetered here.
        const bool unmetered = item.capacity.value_or(0) == 0;
        // Hourly orders and orders without public network take an unmetered item; other orders
        // take a metered one. A monthly public order thus skips capacity 0 and accepts capacity
        // 500, while the same order billed hourly does the reverse.
        return (hourly || noPublic) ? unmetered : !unmetered;
      },
      [&](const datatypes::Product_Item_Price& price) {
        return matchesBilling(price, hourly) && matchesLocation(price, region);
      });
  if (!id) return errs::Fail(ManagerError("Could not find valid price for bandwidth option"));
  return *id;
}

errs::Result<std::int64_t> hardwareServerManager::GetPortSpeedPriceId(const std::vector<datatypes::Product_Item>& items,
                                                                      std::int64_t portSpeed, bool noPublic,
                                                                      const datatypes::Location_Region& region) {
  auto id = findPrice(
      items,
      [&](const datatypes::Product_Item& item) {
        // The speed must equal the capacity exactly: 1000 matches 1000.0, and nothing is rounded
        // to the nearest speed on offer. The private-only attribute must agree with noPublic in
        // both directions, so a public order never gets a private-only port.
        return categoryOf(item) == "port_speed" && item.capacity &&
               *item.capacity == static_cast<datatypes::Float64>(portSpeed) &&
               IsPrivatePortSpeedItem(item) == noPublic && IsBonded(item);
      },
      [&](const datatypes::Product_Item_Price& price) { return matchesLocation(price, region); });
  if (!id) return errs::Fail(ManagerError("Could not find valid price for port speed:"));
  return *id;
}

// Matches on keyName without looking at the category, so any item of the package can be ordered as
// an extra if it has a price for the billing kind and the region.
errs::Result<std::int64_t> hardwareServerManager::GetExtraPriceId(const std::vector<datatypes::Product_Item>& items,
                                                                  const std::string& keyName, bool hourly,
                                                                  const datatypes::Location_Region& region) {
  auto id = findPrice(
      items, [&](const datatypes::Product_Item& item) { return item.keyName && *item.keyName == keyName; },
      [&](const datatypes::Product_Item_Price& price) {
        return matchesBilling(price, hourly) && matchesLocation(price, region);
      });
  if (!id) {
    return errs::Fail(ManagerError("Could not find valid price for extra option {{.KeyName}}", text::Map{{"KeyName", keyName}}));
  }
  return *id;
}

// Resolves the region first, as the price lookups need it, then the prices, then the preset. The
// first failure is the one reported, so an unknown size comes to light only once the prices have
// been found. Nothing is sent to the API; the result is just the filled order.
errs::Result<datatypes::Container_Product_Order> hardwareServerManager::GenerateCreateTemplate(
    const datatypes::Product_Package& package, const text::Map& params) {
  // Only the exact text "hourly" selects hourly billing; another value, or none, means monthly.
  const bool hourly = textParam(params, "billing") == "hourly";
  const auto noPublicParam = params.find("noPublic");
  const bool noPublic = noPublicParam != params.end() && noPublicParam->second.kind() == text::Value::Kind::Bool &&
                        noPublicParam->second.AsBool();
  auto region = GetLocation(package, textParam(params, "datacenter"));
  if (!region) return std::unexpected(region.error());

  const std::vector<datatypes::Product_Item> noItems;
  // The empty list has to be a named object, since items is a reference that is used until the
  // last lookup. A package without items then fails at the first default category with the
  // ordinary price error.
  const auto& items = package.items ? *package.items : noItems;
  std::vector<datatypes::Product_Item_Price> prices;
  // Appends a price that carries nothing but its id, and only for a successful lookup. The list
  // keeps the order of the calls: three defaults, system, bandwidth, port speed, then extras, so
  // two extras make eight prices.
  auto add = [&](const errs::Result<std::int64_t>& id) {
    if (!id) return false;
    datatypes::Product_Item_Price price;
    price.id = *id;
    prices.push_back(std::move(price));
    return true;
  };
  std::optional<errs::Error> failed;
  // Keeps the first error and ignores later results. The callers test failed as well, because the
  // lookup passed as the argument would otherwise run before this check.
  auto step = [&](const errs::Result<std::int64_t>& id) {
    if (!failed && !add(id)) failed = id.error();
  };
  for (const char* category : kDefaultCategories) {
    if (!failed) step(GetDefaultPriceId(items, category, hourly, *region));
  }
  if (!failed) step(GetOSPriceId(items, textParam(params, "osName"), *region));
  if (!failed) step(GetBandwidthPriceId(items, hourly, noPublic, *region));
  if (!failed) step(GetPortSpeedPriceId(items, intParam(params, "portSpeed"), noPublic, *region));
  if (const auto extras = params.find("extras"); !failed && extras != params.end() &&
                                                 extras->second.kind() == text::Value::Kind::List) {
    for (const auto& extra : extras->second.AsList()) {
      if (failed) break;
      // An extra that is not text is looked up under an empty name instead of being skipped.
      step(GetExtraPriceId(items, extra.kind() == text::Value::Kind::String ? extra.AsString() : "", hourly, *region));
    }
  }
  if (failed) return std::unexpected(*failed);

  datatypes::Container_Product_Order order;
  datatypes::Hardware server;
  server.hostname = textParam(params, "hostname");
  server.domain = textParam(params, "domain");
  order.hardware = std::vector{std::move(server)};
  order.location = region->keyname;
  order.packageId = package.id;
  order.prices = std::move(prices);
  order.useHourlyPricing = hourly;
  // The size is resolved even when the caller gave none: a missing parameter reads as empty text,
  // which must then match a preset's keyName.
  auto preset = GetPresetId(package, textParam(params, "size"));
  if (!preset) return std::unexpected(preset.error());
  order.presetId = *preset;
  // An empty address is no script: the options road always holds the key.
  if (const std::string script = textParam(params, "postInstallURL"); !script.empty()) {
    order.provisionScripts = std::vector{script};
  }
  if (const auto keys = params.find("sshKeys"); keys != params.end() && keys->second.kind() == text::Value::Kind::List) {
    std::vector<std::int64_t> ids;
    for (const auto& key : keys->second.AsList()) {
      if (key.kind() == text::Value::Kind::Int) ids.push_back(key.AsInt());
    }
    datatypes::Container_Product_Order_SshKeys sshKeys;
    sshKeys.sshKeyIds = std::move(ids);
    // All key ids go into a single entry: the list 11, 12 gives one sshKeys record holding both,
    // not two records.
    order.sshKeys = std::vector{std::move(sshKeys)};
  }
  return order;
}

errs::Result<datatypes::Container_Product_Order> hardwareServerManager::VerifyOrder(
    const datatypes::Container_Product_Order& order) {
  // The service takes a pointer to a mutable order, so it gets a copy and the caller's const order
  // stays as it was. PlaceOrder does the same.
  datatypes::Container_Product_Order copy = order;
  return OrderService.VerifyOrder(&copy);
}

errs::Result<datatypes::Container_Product_Order_Receipt> hardwareServerManager::PlaceOrder(
    const datatypes::Container_Product_Order& order) {
  datatypes::Container_Product_Order copy = order;
  return OrderService.PlaceOrder(&copy, false);
}

// Cancels through the server's billing item, not the server itself, so the server is read first
// with a mask that asks for little more than that item's id.
errs::Result<> hardwareServerManager::CancelHardware(std::int64_t id, const std::string& reason,
                                                     const std::string& comment, bool immediate) {
  const auto reasons = cancellationReasons();
  const auto found = reasons.find(reason);
  // The reason is a key of the table, such as "cost"; the API gets the text behind it. An unknown
  // or empty key does not fail but falls back to "No longer needed", so the "unneeded" entry must
  // stay in the table.
  const std::string text = found != reasons.end() ? found->second : reasons.at("unneeded");
  // The string named text above does not get in the way of text::Map: a name before :: is looked
  // up among namespaces and types only.
  const text::Map values{{"ID", id}};
  auto server = GetHardware(id, "id,billingItem.id");
  if (!server) {
    return errs::Fail(errs::Wrap(dravine::i18n::T("Failed to get hardware {{.ID}}.\n", values), server.error()));
  }
  const auto* item = server->billingItem.get();
  // Without a billing item id there is nothing to cancel, so this ends with an error before any
  // cancel call is made.
  if (item == nullptr || !item->id) return errs::Fail(ManagerError("No billing item found for hardware {{.ID}}.", values));
  return Dropped(BillingService.Id(*item->id).CancelItem(immediate, false, text, comment));
}

// Sends only what the caller filled in: an empty text or a speed of 0 or less means leave as is,
// so a field cannot be cleared this way. Changes made before a failed step stay in place, and a
// call with nothing to change returns two empty lists.
EditOutcome hardwareServerManager::Edit(std::int64_t id, const std::string& userData, const std::string& hostname,
                                        const std::string& domain, const std::string& notes, const std::string& tags,
                                        std::int64_t publicSpeed, std::int64_t privateSpeed) {
  EditOutcome out;
  const text::Map values{{"ID", id}};
  // The two lists run in parallel: flag i belongs to message i. Adding to both here, and nowhere
  // else, keeps them in step.
  auto record = [&](bool ok, const char* message, const std::string& cause = "") {
    out.first.push_back(ok);
    out.second.push_back(dravine::i18n::T(message, values) + cause);
  };
  const auto server = HardwareService.Id(id);
  // Each step runs on its own; a failed one does not stop the later ones.
  auto step = [&](const auto& result, const char* success, const char* failure) {
    if (result) {
      record(true, success);
    } else {
      record(false, failure, result.error().Text());
    }
  };
  if (!userData.empty()) {
    step(server.SetUserMetadata(std::vector{userData}), "The user data of hardware server: {{.ID}} was updated.",
         "Failed to update the user data of hardware server: {{.ID}}.\n");
  }
  if (!tags.empty()) {
    step(server.SetTags(tags), "The tags of hardware server: {{.ID}} was updated.",
         "Failed to update the tags of hardware server: {{.ID}}.\n");
  }
  if (!hostname.empty() || !domain.empty() || !notes.empty()) {
    datatypes::Hardware_Server change;
    if (!hostname.empty()) change.hostname = hostname;
    if (!domain.empty()) change.domain = domain;
    if (!notes.empty()) change.notes = notes;
    // Hostname, domain and notes travel in one call and succeed or fail together. A failure gives
    // one entry for all of them, while a success gives one entry per changed field: hostname plus
    // notes makes two entries, or one if the call fails.
    auto edited = server.EditObject(change);
    if (!edited) {
      record(false, "Failed to update the hostname/domain of hardware server: {{.ID}}.\n", edited.error().Text());
    } else {
      if (!hostname.empty()) record(true, "The hostname of hardware server: {{.ID}} was updated.");
      if (!domain.empty()) record(true, "The domain of hardware server: {{.ID}} was updated.");
      if (!notes.empty()) record(true, "The note of hardware server: {{.ID}} was updated.");
    }
  }
  if (publicSpeed > 0) {
    step(server.SetPublicNetworkInterfaceSpeed(publicSpeed),
         "The public network speed of hardware server: {{.ID}} was updated.",
         "Failed to update the public network speed of hardware server: {{.ID}}.\n");
  }
  if (privateSpeed > 0) {
    step(server.SetPrivateNetworkInterfaceSpeed(privateSpeed),
         "The private network speed of hardware server: {{.ID}} was updated.",
         "Failed to update the private network speed of hardware server: {{.ID}}.\n");
  }
  return out;
}

std::map<std::string, std::string> hardwareServerManager::GetCancellationReasons() { return cancellationReasons(); }

// An empty mask selects the detail mask; a mask from the caller replaces it entirely and is not
// merged with it.
errs::Result<datatypes::Hardware_Server> hardwareServerManager::GetHardware(std::int64_t id, const std::string& mask) {
  return HardwareService.Id(id).Mask(mask.empty() ? kHardwareDetailMask : mask).GetObject();
}

// Decodes just the members a listing needs. Returning false for another key reports it as not
// taken, so a new field needs its own line here as well as a place in the mask.
bool ListedHardware::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "globalIdentifier") return Take(in_, globalIdentifier, st_);
  if (key_ == "hostname") return Take(in_, hostname, st_);
  if (key_ == "domain") return Take(in_, domain, st_);
  if (key_ == "processorPhysicalCoreAmount") return Take(in_, processorPhysicalCoreAmount, st_);
  if (key_ == "memoryCapacity") return Take(in_, memoryCapacity, st_);
  if (key_ == "primaryIpAddress") return Take(in_, primaryIpAddress, st_);
  if (key_ == "primaryBackendIpAddress") return Take(in_, primaryBackendIpAddress, st_);
  if (key_ == "networkManagementIpAddress") return Take(in_, networkManagementIpAddress, st_);
  if (key_ == "provisionDate") return Take(in_, provisionDate, st_);
  if (key_ == "hardwareStatus") return Take(in_, hardwareStatus, st_);
  if (key_ == "datacenter") return Take(in_, datacenter, st_);
  if (key_ == "operatingSystem") return Take(in_, operatingSystem, st_);
  if (key_ == "billingItem") return Take(in_, billingItem, st_);
  if (key_ == "tagReferences") return Take(in_, tagReferences, st_);
  return false;
}

// Turns each filled query field into a filter; empty texts and zero numbers add none, so an empty
// query lists without restriction. Servers are handed to take instead of being returned, and the
// result tells only whether the read succeeded.
errs::Result<> hardwareServerManager::ListHardware(const HardwareQuery& query,
                                                  const std::function<void(ListedHardware&)>& take) {
  filter::Filters filters;
  auto search = [&](const std::string& value, const char* path) {
    // Texts given here pass through utils::QueryFilter, which builds the filter from the value,
    // whereas Owner and the numbers below are compared with Eq.
    if (!value.empty()) filters.push_back(utils::QueryFilter(value, path));
  };
  if (!query.Tags.empty()) {
    // The tag names become generic values in one In filter on a single path, rather than one
    // filter per tag.
    std::vector<text::Value> tags(query.Tags.begin(), query.Tags.end());
    filters.push_back(filter::Path("hardware.tagReferences.tag.name").In(std::move(tags)));
  }
  if (query.Cores > 0) filters.push_back(filter::Path("hardware.processorPhysicalCoreAmount").Eq(query.Cores));
  if (query.Memory > 0) filters.push_back(filter::Path("hardware.memoryCapacity").Eq(query.Memory));
  search(query.Hostname, "hardware.hostname");
  search(query.Domain, "hardware.domain");
  search(query.Datacenter, "hardware.datacenter.name");
  if (query.PortSpeed > 0) filters.push_back(filter::Path("hardware.networkComponents.maxSpeed").Eq(query.PortSpeed));
  search(query.PublicIP, "hardware.primaryIpAddress");
  search(query.PrivateIP, "hardware.primaryBackendIpAddress");
  if (!query.Owner.empty()) {
    filters.push_back(filter::Path("hardware.billingItem.orderItem.order.userRecord.username").Eq(query.Owner));
  }
  if (query.OrderId != 0) filters.push_back(filter::Path("hardware.billingItem.orderItem.order.id").Eq(query.OrderId));
  datatypes::ItemSink<ListedHardware> servers{take};
  return services::CallInto(
      AccountService.Mask(query.Mask.empty() ? kHardwareListMask : query.Mask).Filter(filter::Build(filters)),
      "getHardware", {}, servers);
}

errs::Result<> hardwareServerManager::PowerCycle(std::int64_t id) { return Dropped(HardwareService.Id(id).PowerCycle()); }
errs::Result<> hardwareServerManager::PowerOff(std::int64_t id) { return Dropped(HardwareService.Id(id).PowerOff()); }
errs::Result<> hardwareServerManager::PowerOn(std::int64_t id) { return Dropped(HardwareService.Id(id).PowerOn()); }

// Contradictory flags are refused before any call reaches the server. With neither flag set, the
// API's default reboot is used.
errs::Result<> hardwareServerManager::Reboot(std::int64_t id, bool soft, bool hard) {
  if (soft && hard) return errs::Fail(ManagerError("Can not specify both --hard and --soft"));
  const auto server = HardwareService.Id(id);
  if (soft) return Dropped(server.RebootSoft());
  if (hard) return Dropped(server.RebootHard());
  return Dropped(server.RebootDefault());
}

errs::Result<> hardwareServerManager::Reload(std::int64_t id, const std::string& postURI,
                                             const std::vector<std::int64_t>& sshKeys, bool upgradeBIOS,
                                             bool upgradeFirmware) {
  datatypes::Container_Hardware_Server_Configuration config;
  config.upgradeBios = upgradeBIOS ? 1 : 0;
  config.upgradeHardDriveFirmware = upgradeFirmware ? 1 : 0;
  // The script address and the key ids are set only when given; otherwise the members stay unset,
  // which differs from sending an empty value.
  if (!postURI.empty()) config.customProvisionScriptUri = postURI;
  if (!sshKeys.empty()) config.sshKeyIds = sshKeys;
  return Dropped(HardwareService.Id(id).ReloadOperatingSystem("FORCE", config));
}

// The optional argument is passed as nullopt, so no particular choice is named for the rescue
// boot.
errs::Result<> hardwareServerManager::Rescure(std::int64_t id) {
  return Dropped(HardwareService.Id(id).BootToRescueLayer(std::nullopt));
}

errs::Result<> hardwareServerManager::UpdateFirmware(std::int64_t id, bool ipmi, bool raidController, bool bios,
                                                     bool hardDrive) {
  auto flag = [](bool set) -> std::int64_t { return set ? 1 : 0; };
  // The call takes four numbers of the same type, so swapping two would still compile and update
  // the wrong component. The order is ipmi, RAID controller, BIOS, hard drive; ipmi and bios alone
  // give 1, 0, 1, 0.
  return Dropped(HardwareService.Id(id).CreateFirmwareUpdateTransaction(flag(ipmi), flag(raidController), flag(bios),
                                                                        flag(hardDrive)));
}

std::shared_ptr<HardwareServerManager> NewHardwareServerManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<hardwareServerManager>();
  manager->HardwareService = services::GetHardwareServerService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->LocationService = services::GetLocationDatacenterService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  // Must come after the handles are made: the move leaves sess null, and the lines above
  // dereference it. The manager then holds its own share of the session for as long as it lives.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
