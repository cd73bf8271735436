// Bare-metal servers: listing, reading, power, reboot, reload, rescue, firmware, edits and
// cancellation through the billing item.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/hardware.hpp"
#include "infra/services/location.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

/// The inputs of ListHardware; empty texts, values not above 0 (order id: 0) and an empty list add no
/// clause. An empty mask takes the default list mask.
struct HardwareQuery {
  std::vector<std::string> Tags;
  std::int64_t Cores = 0, Memory = 0;
  std::string Hostname, Domain, Datacenter;
  std::int64_t PortSpeed = 0;
  std::string PublicIP, PrivateIP, Owner;
  std::int64_t OrderId = 0;
  std::string Mask;
};

/// What `hardware list` reads of a server: the members of Hardware that its columns and sort keys show, under
/// the same names and types, decoded straight from the reply (a whole Hardware_Server with its billing item and
/// operating system takes about 20 KB).
struct ListedHardware : datatypes::Entity {
  using OperatingSystem =
      OneLink<"Software_Component_OperatingSystem", "softwareLicense",
              OneLink<"Software_License", "softwareDescription", OneText<"Software_Description", "name">>>;

  std::optional<std::int64_t> id;
  std::optional<std::string> globalIdentifier, hostname, domain;
  std::optional<std::uint64_t> processorPhysicalCoreAmount, memoryCapacity;
  std::optional<std::string> primaryIpAddress, primaryBackendIpAddress, networkManagementIpAddress;
  std::optional<datatypes::Time> provisionDate;
  datatypes::Box<OneText<"Hardware_Status", "status">> hardwareStatus;
  datatypes::Box<OneText<"Location", "name">> datacenter;
  datatypes::Box<OperatingSystem> operatingSystem;
  datatypes::Box<ListedBillingItem<"Billing_Item_Hardware">> billingItem;
  datatypes::List<ListedTagReference> tagReferences;

  static constexpr std::string_view kTypeName = "Hardware";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

/// The create options: "locations", "sizes", "operating_systems", "port_speed" and "extras", each a
/// map of key to description.
using CreateOptions = std::map<std::string, std::map<std::string, std::string>>;

/// The region of the package whose site has the datacenter short name; the first of equal ones.
errs::Result<datatypes::Location_Region> GetLocation(const datatypes::Product_Package& package,
                                                     const std::string& datacenter);
/// The id of the active preset with the key name.
errs::Result<std::int64_t> GetPresetId(const datatypes::Product_Package& package, const std::string& size);
/// Hourly: the price has an hourly fee; monthly: it has a recurring fee.
bool matchesBilling(const datatypes::Product_Item_Price& price, bool hourly);
/// A price without a location group is standard and matches everywhere; else the region's site must
/// have that price group.
bool matchesLocation(const datatypes::Product_Item_Price& price, const datatypes::Location_Region& region);
bool IsPrivatePortSpeedItem(const datatypes::Product_Item& item);
bool IsBonded(const datatypes::Product_Item& item);

/// Per attempted change of Edit: success flags and messages, of equal length.
using EditOutcome = std::pair<std::vector<bool>, std::vector<std::string>>;

class HardwareServerManager {
 public:
  virtual ~HardwareServerManager();
  /// An unknown or empty reason key takes the reason of "unneeded".
  virtual errs::Result<> CancelHardware(std::int64_t id, const std::string& reason, const std::string& comment,
                                        bool immediate) = 0;
  virtual EditOutcome Edit(std::int64_t id, const std::string& userData, const std::string& hostname,
                           const std::string& domain, const std::string& notes, const std::string& tags,
                           std::int64_t publicSpeed, std::int64_t privateSpeed) = 0;
  /// The order of the parameter map ("hostname", "domain", "datacenter", "size", "osName",
  /// "portSpeed", "billing"; optional "noPublic", "extras", "postInstallURL", "sshKeys").
  virtual errs::Result<datatypes::Container_Product_Order> GenerateCreateTemplate(
      const datatypes::Product_Package& package, const text::Map& params) = 0;
  virtual errs::Result<std::int64_t> GetBandwidthPriceId(const std::vector<datatypes::Product_Item>& items,
                                                         bool hourly, bool noPublic,
                                                         const datatypes::Location_Region& region) = 0;
  virtual std::map<std::string, std::string> GetCancellationReasons() = 0;
  virtual CreateOptions GetCreateOptions(const datatypes::Product_Package& package) = 0;
  virtual errs::Result<std::int64_t> GetDefaultPriceId(const std::vector<datatypes::Product_Item>& items,
                                                       const std::string& category, bool hourly,
                                                       const datatypes::Location_Region& region) = 0;
  virtual errs::Result<std::int64_t> GetExtraPriceId(const std::vector<datatypes::Product_Item>& items,
                                                     const std::string& keyName, bool hourly,
                                                     const datatypes::Location_Region& region) = 0;
  virtual errs::Result<datatypes::Hardware_Server> GetHardware(std::int64_t id, const std::string& mask) = 0;
  virtual errs::Result<std::int64_t> GetOSPriceId(const std::vector<datatypes::Product_Item>& items,
                                                  const std::string& os, const datatypes::Location_Region& region) = 0;
  /// The one package of key name "BARE_METAL_SERVER".
  virtual errs::Result<datatypes::Product_Package> GetPackage() = 0;
  virtual errs::Result<std::int64_t> GetPortSpeedPriceId(const std::vector<datatypes::Product_Item>& items,
                                                         std::int64_t portSpeed, bool noPublic,
                                                         const datatypes::Location_Region& region) = 0;
  /// The account's servers in the one reply, each decoded as ListedHardware and handed to `take` as it is read;
  /// a failing read or decoding ends with its error (the servers handed over before it are then to be dropped).
  virtual errs::Result<> ListHardware(const HardwareQuery& query, const std::function<void(ListedHardware&)>& take) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> PlaceOrder(
      const datatypes::Container_Product_Order& order) = 0;
  virtual errs::Result<> PowerCycle(std::int64_t id) = 0;
  virtual errs::Result<> PowerOff(std::int64_t id) = 0;
  virtual errs::Result<> PowerOn(std::int64_t id) = 0;
  /// Both soft and hard are refused unsent.
  virtual errs::Result<> Reboot(std::int64_t id, bool soft, bool hard) = 0;
  virtual errs::Result<> Reload(std::int64_t id, const std::string& postURI, const std::vector<std::int64_t>& sshKeys,
                                bool upgradeBIOS, bool upgradeFirmware) = 0;
  /// Boots the rescue layer.
  virtual errs::Result<> Rescure(std::int64_t id) = 0;
  virtual errs::Result<> UpdateFirmware(std::int64_t id, bool ipmi, bool raidController, bool bios,
                                        bool hardDrive) = 0;
  virtual errs::Result<datatypes::Container_Product_Order> VerifyOrder(
      const datatypes::Container_Product_Order& order) = 0;
};

inline constexpr const char* kBareMetalPackageMask =
    "items[keyName,capacity,description,attributes[id,attributeTypeKeyName],itemCategory[id,categoryCode],"
    "softwareDescription[id,referenceCode,longDescription],prices],activePresets,regions[location[location[priceGroups]]]";

inline constexpr const char* kHardwareListMask =
    "id,hostname,domain,hardwareStatusId,globalIdentifier,fullyQualifiedDomainName,hardwareStatus,"
    "processorPhysicalCoreAmount,provisionDate,memoryCapacity,primaryBackendIpAddress,primaryIpAddress,"
    "networkManagementIpAddress,datacenter,operatingSystem[softwareLicense[softwareDescription[manufacturer,name,"
    "version,referenceCode]]],billingItem[id,nextInvoiceTotalRecurringAmount,children[nextInvoiceTotalRecurringAmount],"
    "orderItem.order.userRecord[username]],tagReferences[id,tag[name,id]]";
inline constexpr const char* kHardwareDetailMask =
    "id,globalIdentifier,fullyQualifiedDomainName,hostname,domain,provisionDate,hardwareStatus,"
    "processorPhysicalCoreAmount,memoryCapacity,notes,privateNetworkOnlyFlag,primaryBackendIpAddress,primaryIpAddress,"
    "networkManagementIpAddress,userData,datacenter,networkComponents[id,status,speed,maxSpeed,name,ipmiMacAddress,"
    "ipmiIpAddress,macAddress,primaryIpAddress,port,primarySubnet[id,netmask,broadcastAddress,networkIdentifier,"
    "gateway]],hardwareChassis[id,name],activeTransaction[id,transactionStatus[friendlyName,name]],"
    "operatingSystem[softwareLicense[softwareDescription[manufacturer,name,version,referenceCode]],passwords[username,"
    "password]],billingItem[id,nextInvoiceTotalRecurringAmount,children[nextInvoiceTotalRecurringAmount],"
    "orderItem.order.userRecord[username]],hourlyBillingFlag,tagReferences[id,tag[name,id]],networkVlans[id,"
    "vlanNumber,networkSpace],remoteManagementAccounts[username,password]";

struct hardwareServerManager final : HardwareServerManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Hardware_Server HardwareService;
  services::Account AccountService;
  services::Product_Package PackageService;
  services::Product_Order OrderService;
  services::Location_Datacenter LocationService;
  services::Billing_Item BillingService;

  errs::Result<> CancelHardware(std::int64_t id, const std::string& reason, const std::string& comment,
                                bool immediate) override;
  EditOutcome Edit(std::int64_t id, const std::string& userData, const std::string& hostname,
                   const std::string& domain, const std::string& notes, const std::string& tags,
                   std::int64_t publicSpeed, std::int64_t privateSpeed) override;
  errs::Result<datatypes::Container_Product_Order> GenerateCreateTemplate(const datatypes::Product_Package& package,
                                                                          const text::Map& params) override;
  errs::Result<std::int64_t> GetBandwidthPriceId(const std::vector<datatypes::Product_Item>& items, bool hourly,
                                                 bool noPublic, const datatypes::Location_Region& region) override;
  std::map<std::string, std::string> GetCancellationReasons() override;
  CreateOptions GetCreateOptions(const datatypes::Product_Package& package) override;
  errs::Result<std::int64_t> GetDefaultPriceId(const std::vector<datatypes::Product_Item>& items,
                                               const std::string& category, bool hourly,
                                               const datatypes::Location_Region& region) override;
  errs::Result<std::int64_t> GetExtraPriceId(const std::vector<datatypes::Product_Item>& items,
                                             const std::string& keyName, bool hourly,
                                             const datatypes::Location_Region& region) override;
  errs::Result<datatypes::Hardware_Server> GetHardware(std::int64_t id, const std::string& mask) override;
  errs::Result<std::int64_t> GetOSPriceId(const std::vector<datatypes::Product_Item>& items, const std::string& os,
                                          const datatypes::Location_Region& region) override;
  errs::Result<datatypes::Product_Package> GetPackage() override;
  errs::Result<std::int64_t> GetPortSpeedPriceId(const std::vector<datatypes::Product_Item>& items,
                                                 std::int64_t portSpeed, bool noPublic,
                                                 const datatypes::Location_Region& region) override;
  errs::Result<> ListHardware(const HardwareQuery& query, const std::function<void(ListedHardware&)>& take) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> PlaceOrder(
      const datatypes::Container_Product_Order& order) override;
  errs::Result<> PowerCycle(std::int64_t id) override;
  errs::Result<> PowerOff(std::int64_t id) override;
  errs::Result<> PowerOn(std::int64_t id) override;
  errs::Result<> Reboot(std::int64_t id, bool soft, bool hard) override;
  errs::Result<> Reload(std::int64_t id, const std::string& postURI, const std::vector<std::int64_t>& sshKeys,
                        bool upgradeBIOS, bool upgradeFirmware) override;
  errs::Result<> Rescure(std::int64_t id) override;
  errs::Result<> UpdateFirmware(std::int64_t id, bool ipmi, bool raidController, bool bios, bool hardDrive) override;
  errs::Result<datatypes::Container_Product_Order> VerifyOrder(const datatypes::Container_Product_Order& order) override;
};

std::shared_ptr<HardwareServerManager> NewHardwareServerManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
