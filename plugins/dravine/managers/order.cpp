// Generic ordering.
#include "plugins/dravine/managers/order.hpp"

#include <utility>

#include "infra/datatypes/result.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {
namespace {

// Looks up catalogue data by package key name and turns a GenericOrder into an order container
// that is verified, placed or quoted. The package methods first resolve the key name to a numeric
// id through GetPackageByKey, then read one relation of that package. GenerateOrder joins the
// look-ups of package, location, preset and prices, and the verify, place and quote methods send
// what it returns. Failures travel back as error values, so each result is tested before it is
// dereferenced. The service handles are set up by NewOrderManager and must be in place before any
// call.
constexpr const char* kPresetMask = "id, name, keyName, description";

// Sets the operator and value of a path's filter directly, for operators passed as text, such as
// the "_=" used here for preset key names and category codes.
filter::Filter withOp(std::string path, std::string op, text::Value value) {
  filter::Filter f = filter::Path(std::move(path));
  f.Op = std::move(op);
  f.Val = std::move(value);
  return f;
}

// A price with no location group, or with group 0, counts as standard; one with group 5 does not.
// getPriceIdList skips whatever fails this test.
bool standard(const datatypes::Product_Item_Price& price) { return price.locationGroupId.value_or(0) == 0; }

// A datacenter's short name: three ASCII letters and two digits ("dal13").
bool isShortName(std::string_view text) {
  // Plain ASCII ranges keep the test independent of the locale.
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The length test must come first: it short-circuits the indexing of text[0] to text[4] for
  // shorter input.
  return text.size() == 5 && letter(text[0]) && letter(text[1]) && letter(text[2]) && digit(text[3]) && digit(text[4]);
}

bool isDecimal(const std::string& text) {
  // One leading sign is skipped, so "+5" and "-12" pass, while "" and "-" leave no digits and fail
  // on the next line.
  std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

// The only virtual member of the interface that is not pure, so it needs this definition for
// derived objects to be destroyed.
OrderManager::~OrderManager() = default;

// The callers in this file pass the mask "id", as they need only the number for their next read.
// No match becomes an error, so a successful result holds a real package.
errs::Result<datatypes::Product_Package> orderManager::GetPackageByKey(const std::string& packageKeyName,
                                                                       const std::string& mask) {
  auto handle = PackageService.Filter(filter::Build({filter::Path("keyName").Eq(packageKeyName)}));
  if (!mask.empty()) handle = handle.Mask(mask);
  auto packages = handle.GetAllObjects();
  if (!packages) return std::unexpected(packages.error());
  if (packages->empty()) {
    return errs::Fail(ManagerError("Package {{.Package}} does not exist.", text::Map{{"Package", packageKeyName}}));
  }
  return std::move(packages->back());
}

// Reads the two preset relations through one handle, so the same mask and filter go out with both.
// If either read fails the whole call fails, and no partial list is returned.
errs::Result<std::vector<datatypes::Product_Package_Preset>> orderManager::presets(std::int64_t packageId,
                                                                                  const std::string& filter) {
  const auto handle = PackageService.Id(packageId).Mask(kPresetMask).Filter(filter);
  auto restricted = handle.GetAccountRestrictedActivePresets();
  if (!restricted) return std::unexpected(restricted.error());
  auto active = handle.GetActivePresets();
  if (!active) return std::unexpected(active.error());
  // Active presets stay in front and the account-restricted ones follow, without removing
  // duplicates. GetPresetbyKey takes the front element, so this order decides which one wins.
  active->insert(active->end(), std::make_move_iterator(restricted->begin()), std::make_move_iterator(restricted->end()));
  return std::move(*active);
}

errs::Result<datatypes::Product_Package_Preset> orderManager::GetPresetbyKey(const std::string& packageKeyName,
                                                                             const std::string& presetKeyName) {
  // The filter carries a clause for each of the two relations, because presets() sends the same
  // text with both reads.
  const std::string f = filter::Build({withOp("activePresets.keyName", "_=", presetKeyName),
                                       withOp("accountRestrictedActivePresets.keyName", "_=", presetKeyName)});
  auto package = GetPackageByKey(packageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  auto found = presets(package->id.value_or(0), f);
  if (!found) return std::unexpected(found.error());
  if (found->empty()) {
    return errs::Fail(ManagerError("Preset {{.Preset}} does not exist in package {{.Package}}",
                                   text::Map{{"Preset", presetKeyName}, {"Package", packageKeyName}}));
  }
  return std::move(found->front());
}

errs::Result<std::vector<datatypes::Product_Package_Order_Configuration>> orderManager::ListCategories(
    const std::string& packageKeyName) {
  auto package = GetPackageByKey(packageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  return PackageService.Id(package->id.value_or(0)).Mask("id,isRequired,itemCategory[id, name, categoryCode]").GetConfiguration();
}

// Returns false for a name without a branch here. A new member of ListedItem needs a branch and a
// place in the mask that ListItems sends.
bool ListedItem::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "keyName") return Take(in_, keyName, st_);
  if (key_ == "description") return Take(in_, description, st_);
  if (key_ == "itemCategory") return Take(in_, itemCategory, st_);
  return false;
}

// An empty keyword or category adds no clause. The package is resolved before the items are read,
// so an unknown package fails without a call to take.
errs::Result<> orderManager::ListItems(const std::string& packageKeyName, const std::string& keyword,
                                       const std::string& category, const std::function<void(ListedItem&)>& take) {
  filter::Filters filters;
  if (!keyword.empty()) filters.push_back(filter::Path("items.description").Contains(keyword));
  if (!category.empty()) filters.push_back(withOp("items.categories.categoryCode", "_=", category));
  auto package = GetPackageByKey(packageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  datatypes::ItemSink<ListedItem> items{take};
  return services::CallInto(PackageService.Id(package->id.value_or(0))
                                .Mask("id, keyName, description, itemCategory, categories")
                                .Filter(filter::Build(filters)),
                            "getItems", {}, items);
}

// Keyword and type narrow the list in the request; the active test is made here on the reply,
// which is why the mask must keep isActive.
errs::Result<std::vector<datatypes::Product_Package>> orderManager::ListPackage(const std::string& keyword,
                                                                                const std::string& packageType) {
  filter::Filters filters = {filter::Path("type.keyName").NotEq("VELTRIC_SERVICE")};
  if (!keyword.empty()) filters.push_back(filter::Path("name").Contains(keyword));
  if (!packageType.empty()) filters.push_back(filter::Path("type.keyName").Eq(packageType));
  auto packages = PackageService.Mask("id, name, keyName, isActive, type").Filter(filter::Build(filters)).GetAllObjects();
  if (!packages) return std::unexpected(packages.error());
  std::vector<datatypes::Product_Package> active;
  for (auto& package : *packages) {
    // A package without the flag counts as inactive and is dropped.
    if (package.isActive.value_or(0) != 0) active.push_back(std::move(package));
  }
  return active;
}

errs::Result<std::vector<datatypes::Product_Package_Preset>> orderManager::ListPreset(const std::string& packageKeyName,
                                                                                      const std::string& keyword) {
  const std::string f = filter::Build({filter::Path("activePresets.name").Contains(keyword)});
  auto package = GetPackageByKey(packageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  return presets(package->id.value_or(0), f);
}

errs::Result<std::vector<datatypes::Location_Region>> orderManager::PackageLocation(const std::string& packageKeyName) {
  auto package = GetPackageByKey(packageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  return PackageService.Id(package->id.value_or(0)).Mask("mask[description, keyname, locations]").GetRegions();
}

// Resolves in two ways: decimal text is returned as it stands with no request, anything else is
// looked up among the datacenters and comes back as the id in text form.
errs::Result<std::string> orderManager::GetLocation(const std::string& location) {
  if (isDecimal(location)) return location;
  // Datacenter short names ("dal13") by name, anything else (region key names such as DALLAS13) by
  // region.
  const bool byName = isShortName(location);
  // "dal13" is matched against the datacenter's name; "DALLAS13" has eight characters, so it is
  // matched against the region key name.
  const filter::Filter clause = filter::Path(byName ? "name" : "regions.keyname").Eq(location);
  auto datacenters = LocationService.Mask("mask[id,name,regions[keyname]]").Filter(filter::Build({clause})).GetDatacenters();
  if (!datacenters) return std::unexpected(datacenters.error());
  // Both no match and several matches fail, so an ambiguous region never picks a datacenter by
  // chance.
  if (datacenters->size() != 1) return errs::Fail(dravine::i18n::T("Unable to find location") + ": " + location);
  return std::to_string(datacenters->front().id.value_or(0));
}

// Reads the package's items once, then resolves each key name in the order given. The result has
// one id per requested name, in the same positions, and a repeated name is resolved again each
// time. One unknown name fails the whole list.
errs::Result<std::vector<std::int64_t>> orderManager::getPriceIdList(const std::string& packageKeyName,
                                                                     const std::vector<std::string>& itemKeyNames) {
  auto package = GetPackageByKey(packageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  auto items = PackageService.Id(package->id.value_or(0)).Mask("id, itemCategory, keyName, prices[categories]").GetItems();
  if (!items) return std::unexpected(items.error());
  // Starts at -1 because it is raised before use, which makes the first GPU item "gpu0".
  std::int64_t gpuSlot = -1;
  std::vector<std::int64_t> ids;
  for (const auto& keyName : itemKeyNames) {
    const datatypes::Product_Item* item = nullptr;
    for (const auto& candidate : *items) {
      if (candidate.keyName && *candidate.keyName == keyName) {
        item = &candidate;
        break;
      }
    }
    if (item == nullptr) {
      return errs::Fail(ManagerError("Item {{.Item}} does not exist for package {{.Package}}",
                                     text::Map{{"Item", keyName}, {"Package", packageKeyName}}));
    }
    const auto* category = item->itemCategory.get();
    // A missing category code compares unequal to "gpu0", so such an item is treated as an
    // ordinary one.
    const bool gpu = category != nullptr && category->categoryCode == "gpu0";
    if (gpu) ++gpuSlot;
    const std::string slot = "gpu" + std::to_string(gpuSlot);
    std::int64_t id = 0;
    if (item->prices) {
      for (const auto& price : *item->prices) {
        if (!standard(price) || !price.id) continue;
        // A GPU price must have the current slot as its first category. For the names CPU, GPU_X,
        // GPU_X the first GPU_X looks for "gpu0" and the second for "gpu1", so the same item can
        // give two different price ids.
        if (gpu && (!price.categories || price.categories->empty() || price.categories->front().categoryCode != slot)) {
          continue;
        }
        id = *price.id;
        break;
      }
    }
    ids.push_back(id);
  }
  return ids;
}

// Does the look-ups for package, location, preset and prices in turn and stops at the first error.
// Nothing is ordered here; the caller decides what to do with the container.
errs::Result<datatypes::Container_Product_Order> orderManager::GenerateOrder(const GenericOrder& order) {
  auto package = GetPackageByKey(order.PackageKeyName, "id");
  if (!package) return std::unexpected(package.error());
  // The extras come first so that the fields set below override them. A preset id in the extras
  // survives only when no preset key name is given.
  datatypes::Container_Product_Order inner = order.Extras;
  inner.packageId = package->id;
  auto location = GetLocation(order.Location);
  if (!location) return std::unexpected(location.error());
  inner.location = *location;
  inner.quantity = 1;
  inner.useHourlyPricing = order.Hourly;
  if (!order.PresetKeyName.empty()) {
    auto preset = GetPresetbyKey(order.PackageKeyName, order.PresetKeyName);
    if (!preset) return std::unexpected(preset.error());
    inner.presetId = preset->id;
  }
  if (order.ComplexType.empty()) return errs::Fail("A complex type must be specified with the order");
  inner.complexType = order.ComplexType;
  auto ids = getPriceIdList(order.PackageKeyName, order.ItemKeyNames);
  if (!ids) return std::unexpected(ids.error());
  std::vector<datatypes::Product_Item_Price> prices;
  // Each price record carries nothing but its id.
  for (std::int64_t id : *ids) {
    datatypes::Product_Item_Price price;
    price.id = id;
    prices.push_back(std::move(price));
  }
  inner.prices = std::move(prices);
  datatypes::Container_Product_Order outer;
  outer.orderContainers = std::vector{std::move(inner)};
  return outer;
}

// Sends the same container as PlaceOrder would, but to the verify call.
errs::Result<datatypes::Container_Product_Order> orderManager::VerifyPlaceOrder(const GenericOrder& order) {
  auto outer = GenerateOrder(order);
  if (!outer) return std::unexpected(outer.error());
  return OrderService.VerifyOrder(&*outer);
}

errs::Result<datatypes::Container_Product_Order_Receipt> orderManager::PlaceOrder(const GenericOrder& order) {
  auto outer = GenerateOrder(order);
  if (!outer) return std::unexpected(outer.error());
  return OrderService.PlaceOrder(&*outer, false);
}

errs::Result<datatypes::Container_Product_Order_Receipt> orderManager::PlaceQuote(const GenericOrder& order,
                                                                                  const std::string& quoteName,
                                                                                  bool sendEmail) {
  // The caller's order is const, so the forced monthly billing is set on a copy, before
  // GenerateOrder reads the flag.
  GenericOrder monthly = order;
  monthly.Hourly = false;
  auto outer = GenerateOrder(monthly);
  if (!outer) return std::unexpected(outer.error());
  outer->quoteName = quoteName;
  outer->sendQuoteEmailFlag = sendEmail;
  return OrderService.PlaceQuote(*outer);
}

// Builds the handles from the session and then stores the session beside them.
std::shared_ptr<OrderManager> NewOrderManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<orderManager>();
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->LocationService = services::GetLocationDatacenterService(*sess);
  // The move comes last: it empties sess, which the lines above dereference.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
