// Generic ordering by package key name: the catalogue (packages, categories, items, presets,
// regions) and orders built from item key names, verified, placed or quoted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/services/location.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

/// The inputs of an order: package and location, item key names, the container type, billing,
/// preset (empty for none) and the caller's extras.
struct GenericOrder {
  std::string PackageKeyName;
  std::string Location;
  std::vector<std::string> ItemKeyNames;
  std::string ComplexType;
  bool Hourly = false;
  std::string PresetKeyName;
  datatypes::Container_Product_Order Extras;
};

/// What `order item-list` reads of a catalogue item: the members of Product_Item that its table shows and
/// groups by, under the same names and types, decoded straight from the reply (a whole Product_Item takes
/// kilobytes).
struct ListedItem : datatypes::Entity {
  std::optional<std::string> keyName, description;
  datatypes::Box<OneText<"Product_Item_Category", "categoryCode">> itemCategory;

  static constexpr std::string_view kTypeName = "Product_Item";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

class OrderManager {
 public:
  virtual ~OrderManager();
  /// The last package of the key name; an empty mask sends none.
  virtual errs::Result<datatypes::Product_Package> GetPackageByKey(const std::string& packageKeyName,
                                                                   const std::string& mask) = 0;
  virtual errs::Result<datatypes::Product_Package_Preset> GetPresetbyKey(const std::string& packageKeyName,
                                                                         const std::string& presetKeyName) = 0;
  virtual errs::Result<std::vector<datatypes::Product_Package_Order_Configuration>> ListCategories(
      const std::string& packageKeyName) = 0;
  /// The package's items in the one reply, each decoded as ListedItem and handed to `take` as it is read; a
  /// failing call has handed over the items read before the fault.
  virtual errs::Result<> ListItems(const std::string& packageKeyName, const std::string& keyword,
                                   const std::string& category, const std::function<void(ListedItem&)>& take) = 0;
  /// Active packages only.
  virtual errs::Result<std::vector<datatypes::Product_Package>> ListPackage(const std::string& keyword,
                                                                            const std::string& packageType) = 0;
  virtual errs::Result<std::vector<datatypes::Product_Package_Preset>> ListPreset(const std::string& packageKeyName,
                                                                                  const std::string& keyword) = 0;
  virtual errs::Result<std::vector<datatypes::Location_Region>> PackageLocation(const std::string& packageKeyName) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> PlaceOrder(const GenericOrder& order) = 0;
  /// Always monthly; the quote name and e-mail flag on the outer container.
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> PlaceQuote(const GenericOrder& order,
                                                                              const std::string& quoteName,
                                                                              bool sendEmail) = 0;
  virtual errs::Result<datatypes::Container_Product_Order> VerifyPlaceOrder(const GenericOrder& order) = 0;
};

struct orderManager final : OrderManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Product_Package PackageService;
  services::Product_Order OrderService;
  services::Location_Datacenter LocationService;

  errs::Result<datatypes::Product_Package> GetPackageByKey(const std::string& packageKeyName,
                                                           const std::string& mask) override;
  errs::Result<datatypes::Product_Package_Preset> GetPresetbyKey(const std::string& packageKeyName,
                                                                 const std::string& presetKeyName) override;
  errs::Result<std::vector<datatypes::Product_Package_Order_Configuration>> ListCategories(
      const std::string& packageKeyName) override;
  errs::Result<> ListItems(const std::string& packageKeyName, const std::string& keyword, const std::string& category,
                           const std::function<void(ListedItem&)>& take) override;
  errs::Result<std::vector<datatypes::Product_Package>> ListPackage(const std::string& keyword,
                                                                    const std::string& packageType) override;
  errs::Result<std::vector<datatypes::Product_Package_Preset>> ListPreset(const std::string& packageKeyName,
                                                                          const std::string& keyword) override;
  errs::Result<std::vector<datatypes::Location_Region>> PackageLocation(const std::string& packageKeyName) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> PlaceOrder(const GenericOrder& order) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> PlaceQuote(const GenericOrder& order,
                                                                      const std::string& quoteName,
                                                                      bool sendEmail) override;
  errs::Result<datatypes::Container_Product_Order> VerifyPlaceOrder(const GenericOrder& order) override;

  /// The outer container holding the inner order; nothing is sent but the look-ups.
  errs::Result<datatypes::Container_Product_Order> GenerateOrder(const GenericOrder& order);
  /// A decimal id as given, else the one datacenter of that short name (three letters, two digits)
  /// or region key name, as decimal text.
  errs::Result<std::string> GetLocation(const std::string& location);
  /// One standard price id per key name (0 when none); "gpu0" items take successive GPU slots.
  errs::Result<std::vector<std::int64_t>> getPriceIdList(const std::string& packageKeyName,
                                                         const std::vector<std::string>& itemKeyNames);

 private:
  errs::Result<std::vector<datatypes::Product_Package_Preset>> presets(std::int64_t packageId,
                                                                       const std::string& filter);
};

std::shared_ptr<OrderManager> NewOrderManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
