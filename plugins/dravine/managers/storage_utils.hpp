// Look-ups, price finders and order builders that storage and other orders share.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/services/location.hpp"
#include "infra/services/product.hpp"

namespace managers {

/// The error of a datacenter name that no datacenter has, told apart from API and transport errors.
class UnknownDatacenterError final : public errs::ErrorBase {
 public:
  explicit UnknownDatacenterError(std::string text) : text_(std::move(text)) {}
  std::string Error() const override { return text_; }

 private:
  std::string text_;
};

/// The id of the first datacenter whose short name is exactly `datacenter`.
/// An unknown name fails with an UnknownDatacenterError.
errs::Result<std::int64_t> GetLocationId(const services::Location_Datacenter& locations, const std::string& datacenter);

/// One host reference per id: hardware, then virtual servers, IP addresses and subnets.
std::vector<datatypes::Container_Network_Storage_Host> PopulateHostTemplates(const std::vector<std::int64_t>& hardwareIds,
                                                                            const std::vector<std::int64_t>& guestIds,
                                                                            const std::vector<std::int64_t>& ipIds,
                                                                            const std::vector<std::int64_t>& subnetIds);

/// Endurance tier (IOPS per GB) to the tier level that tier items and restricted prices carry.
const std::map<double, std::int64_t>& EnduranceTierLevels();
/// A volume's storageTierLevel key name to its endurance tier.
const std::map<std::string, double, std::less<>>& EnduranceTierIOPSPerGB();

/// A decimal integer held as text: optional sign, digits only.
errs::Result<std::int64_t> ParseDecimal(const std::string& text);

/// The one active package of the category.
errs::Result<datatypes::Product_Package> GetPackage(const services::Product_Package& packages,
                                                    const std::string& categoryCode);

/// The price an order names by its id alone.
datatypes::Product_Item_Price PriceById(std::int64_t id);
bool HasCategory(const datatypes::List<datatypes::Product_Item_Category>& categories, std::string_view code);
errs::Result<datatypes::Product_Item_Price> FindPriceByCategory(const datatypes::Product_Package& package,
                                                               const std::string& code);
errs::Result<datatypes::Product_Item_Price> FindSaasEnduranceSpacePrice(const datatypes::Product_Package& package,
                                                                       std::int64_t size, double tier);
errs::Result<datatypes::Product_Item_Price> FineSaasEnduranceTierPrice(const datatypes::Product_Package& package,
                                                                      double tier);
errs::Result<datatypes::Product_Item_Price> FindSaasPerformanceSpacePrice(const datatypes::Product_Package& package,
                                                                         std::int64_t size);
errs::Result<datatypes::Product_Item_Price> FindSaasPerformanceIopsPrice(const datatypes::Product_Package& package,
                                                                        std::int64_t size, std::int64_t iops);
/// Exactly one of tier and IOPS is given (not 0).
errs::Result<datatypes::Product_Item_Price> FindSaasSnapshotSpacePrice(const datatypes::Product_Package& package,
                                                                      std::int64_t size, double tier,
                                                                      std::int64_t iops);
errs::Result<datatypes::Product_Item_Price> FindSaasReplicationPrice(const datatypes::Product_Package& package,
                                                                    double tier, std::int64_t iops);
/// Service, kind, space, IOPS or tier, and snapshot space when its size is above 0.
errs::Result<std::vector<datatypes::Product_Item_Price>> FindVolumePrices(const datatypes::Product_Package& package,
                                                                         const std::string& kind,
                                                                         const std::string& storageType,
                                                                         std::int64_t size, double tier,
                                                                         std::int64_t iops, std::int64_t snapshotSize);
/// Service, space, IOPS or tier.
errs::Result<std::vector<datatypes::Product_Item_Price>> FindVolumePricesUpgrade(
    const datatypes::Product_Package& package, const std::string& kind, const std::string& storageType,
    std::int64_t size, double tier, std::int64_t iops);
errs::Result<double> FindEnduranceTierIOPSPerGB(const datatypes::Network_Storage& volume);
errs::Result<std::int64_t> FindSnapshotScheduleId(const datatypes::Network_Storage& volume, const std::string& keyName);

/// The error of a volume record without a field that an order needs.
errs::Error MissingVolumeField(const char* field);

/// The order of a replica of `volume` in the datacenter `locationId`; the schedule is "HOURLY",
/// "DAILY" or "WEEKLY".
errs::Result<datatypes::Container_Product_Order_Network_Storage_AsAService> PrepareSaaSReplicantOrderObject(
    const datatypes::Product_Package& package, const std::string& schedule, std::int64_t locationId, double tier,
    std::int64_t iops, const datatypes::Network_Storage& volume, const std::string& kind);

errs::Result<std::int64_t> ValidateDuplicateSize(const datatypes::Network_Storage& origin, std::int64_t size);
errs::Result<std::int64_t> ValidateDuplicatePerformanceIops(const datatypes::Network_Storage& origin, std::int64_t iops,
                                                            std::int64_t size);
errs::Result<double> ValidateDuplicateEnduranceTier(const datatypes::Network_Storage& origin, double tier);
/// The order of a duplicate of `origin`; 0 for a size, IOPS, tier or snapshot size keeps the origin's.
errs::Result<datatypes::Container_Product_Order_Network_Storage_AsAService> PrepareDuplicateOrderObject(
    const datatypes::Product_Package& package, const datatypes::Network_Storage& origin, std::int64_t iops,
    double tier, std::int64_t size, std::int64_t snapshotSize, const std::string& kind);

}  // namespace managers
