// Bare-metal servers: listing, reading, power, reboot, reload, rescue, firmware, edits and
// cancellation through the billing item.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/hardware.hpp"
#include "infra/services/location.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"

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
  virtual std::map<std::string, std::string> GetCancellationReasons() = 0;
  virtual errs::Result<datatypes::Hardware_Server> GetHardware(std::int64_t id, const std::string& mask) = 0;
  virtual errs::Result<std::vector<datatypes::Hardware_Server>> ListHardware(const HardwareQuery& query) = 0;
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
};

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
  std::map<std::string, std::string> GetCancellationReasons() override;
  errs::Result<datatypes::Hardware_Server> GetHardware(std::int64_t id, const std::string& mask) override;
  errs::Result<std::vector<datatypes::Hardware_Server>> ListHardware(const HardwareQuery& query) override;
  errs::Result<> PowerCycle(std::int64_t id) override;
  errs::Result<> PowerOff(std::int64_t id) override;
  errs::Result<> PowerOn(std::int64_t id) override;
  errs::Result<> Reboot(std::int64_t id, bool soft, bool hard) override;
  errs::Result<> Reload(std::int64_t id, const std::string& postURI, const std::vector<std::int64_t>& sshKeys,
                        bool upgradeBIOS, bool upgradeFirmware) override;
  errs::Result<> Rescure(std::int64_t id) override;
  errs::Result<> UpdateFirmware(std::int64_t id, bool ipmi, bool raidController, bool bios, bool hardDrive) override;
};

std::shared_ptr<HardwareServerManager> NewHardwareServerManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
