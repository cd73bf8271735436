// Virtual servers and dedicated hosts: listings, reads, the liked-instance template and readiness.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "infra/datatypes/box.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/datatypes/records/provisioning.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "infra/services/account.hpp"
#include "infra/services/product.hpp"
#include "infra/services/virtual.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

/// The steady clock that InstanceIsReady reads and sleeps on; tests script it.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock();
  virtual TimePoint Now() = 0;
  virtual void Sleep(std::chrono::steady_clock::duration d) = 0;
};

/// The process's steady clock.
std::shared_ptr<Clock> SteadyClock();

/// `now` + `wait`, the latest representable time when that does not fit.
Clock::TimePoint DeadlineAfter(Clock::TimePoint now, std::chrono::seconds wait);

/// The inputs of ListInstances; empty texts, zeros and an empty list add no clause.
struct InstanceQuery {
  bool Hourly = false;
  bool Monthly = false;
  std::string Domain, Hostname, Datacenter, PublicIP, PrivateIP, Owner;
  std::int64_t CPU = 0, Memory = 0, Network = 0, OrderId = 0;
  std::vector<std::string> Tags;
};

/// What `vs list` reads of a server: the members of Virtual_Guest that its columns and sort keys show, under
/// the same names and types, decoded straight from the reply (a whole Virtual_Guest with its billing item
/// takes about 13 KB).
struct ListedInstance : datatypes::Entity {
  using Transaction = OneLink<"Provisioning_Version1_Transaction", "transactionStatus",
                              OneText<"Provisioning_Version1_Transaction_Status", "name">>;

  std::optional<std::int64_t> id;
  std::optional<std::string> globalIdentifier, hostname, domain;
  std::optional<std::int64_t> maxCpu, maxMemory;
  std::optional<std::string> primaryIpAddress, primaryBackendIpAddress;
  datatypes::Box<OneText<"Location", "name">> datacenter;
  datatypes::Box<Transaction> activeTransaction;
  datatypes::Box<OneText<"Virtual_Guest_Power_State", "name">> powerState;
  datatypes::Box<ListedBillingItem<"Billing_Item_Virtual_Guest">> billingItem;
  datatypes::List<ListedTagReference> tagReferences;

  static constexpr std::string_view kTypeName = "Virtual_Guest";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

/// Flavour class prefix to class name in the user's language; built on first use, after T is set.
const std::map<std::string, std::string>& FlavorClassNames();

/// The price of the dedicated-host item of the size key that fits the billing and the region.
errs::Result<std::int64_t> GetDedicatedHostPriceId(const std::vector<datatypes::Product_Item>& items,
                                                   const std::string& size, bool hourly,
                                                   const datatypes::Location_Region& region);

/// Reads the template file's JSON into `virtualGuest`; members of the wrong kind are skipped, a file
/// that is no JSON document fails with its decode error.
errs::Result<datatypes::Virtual_Guest> getParamsFromTemplate(datatypes::Virtual_Guest& virtualGuest,
                                                             const std::string& path);

/// The block devices an image takes: no metadata, swap or CD disk; only the boot disk ("0") unless
/// all disks are asked for.
std::vector<datatypes::Virtual_Guest_Block_Device> getDisks(const datatypes::Virtual_Guest& virtualGuest,
                                                            bool allDisks);

/// The standard price of the upgrade option ("guest_core", "ram", "port_speed") of that value, or -1.
std::int64_t getPriceIdForUpgrade(const std::vector<datatypes::Product_Item>& items, const std::string& option,
                                  std::int64_t value, bool isPublic);

/// Per attempted change of EditInstance: success flags and messages, of equal length.
using ChangeOutcome = std::pair<std::vector<bool>, std::vector<std::string>>;

class VirtualServerManager {
 public:
  virtual ~VirtualServerManager();
  virtual errs::Result<> CancelInstance(std::int64_t id) = 0;
  virtual errs::Result<datatypes::Provisioning_Version1_Transaction> CaptureImage(std::int64_t id,
                                                                                  const std::string& imageName,
                                                                                  const std::string& note,
                                                                                  bool allDisks) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> CreateDedicatedHost(
      const std::string& size, const std::string& hostname, const std::string& domain, const std::string& datacenter,
      const std::string& billing, std::int64_t routerId) = 0;
  virtual errs::Result<datatypes::Virtual_Guest> CreateInstance(const datatypes::Virtual_Guest& virtualGuest) = 0;
  virtual ChangeOutcome EditInstance(std::int64_t id, const std::string& hostname, const std::string& domain,
                                     const std::string& userData, const std::string& tags, std::int64_t publicSpeed,
                                     std::int64_t privateSpeed) = 0;
  /// Fills `virtualGuest` from the creation parameters (a template file, a liked server, then the
  /// keys) and checks that the required properties are there.
  virtual errs::Result<datatypes::Virtual_Guest> GenerateInstanceCreationTemplate(datatypes::Virtual_Guest& virtualGuest,
                                                                                  const text::Map& params) = 0;
  virtual errs::Result<datatypes::Container_Virtual_Guest_Configuration> GetCreateOptions() = 0;
  virtual errs::Result<datatypes::Virtual_DedicatedHost> GetDedicatedHost(std::int64_t hostId) = 0;
  /// The server with `mask`, or the default instance mask when it is empty.
  virtual errs::Result<datatypes::Virtual_Guest> GetInstance(std::int64_t id, const std::string& mask) = 0;
  /// Copies the settings of server `id` into `virtualGuest` and returns it; on an error the template
  /// stays unchanged and the result is empty.
  virtual errs::Result<datatypes::Virtual_Guest> GetLikedInstance(datatypes::Virtual_Guest& virtualGuest,
                                                                  std::int64_t id) = 0;
  /// Reads the server until it is ready, not ready for good, or `until` passed; at most a second
  /// between readings. The error comes with its message.
  virtual std::tuple<bool, std::string, std::optional<errs::Error>> InstanceIsReady(std::int64_t id,
                                                                                    Clock::TimePoint until) = 0;
  virtual errs::Result<std::vector<datatypes::Virtual_DedicatedHost>> ListDedicatedHost(const std::string& name,
                                                                                         const std::string& datacenter,
                                                                                         const std::string& owner,
                                                                                         std::int64_t orderId) = 0;
  virtual errs::Result<std::vector<datatypes::Virtual_Guest>> ListInstances(const InstanceQuery& query) = 0;
  /// ListInstances' read, each page's servers decoded as ListedInstance and handed to `take` as the page
  /// arrives; a failing page ends the read with its error.
  virtual errs::Result<> ListInstancePages(const InstanceQuery& query,
                                           const std::function<void(std::vector<ListedInstance>&)>& take) = 0;
  virtual errs::Result<> PauseInstance(std::int64_t id) = 0;
  /// powerOffSoft for soft alone, powerOff otherwise.
  virtual errs::Result<> PowerOffInstance(std::int64_t id, bool soft, bool hard) = 0;
  virtual errs::Result<> PowerOnInstance(std::int64_t id) = 0;
  /// Both soft and hard are refused unsent.
  virtual errs::Result<> RebootInstance(std::int64_t id, bool soft, bool hard) = 0;
  virtual errs::Result<> ReloadInstance(std::int64_t id, const std::string& postURI,
                                        const std::vector<std::int64_t>& sshKeys, std::int64_t imageId) = 0;
  virtual errs::Result<> RescueInstance(std::int64_t id) = 0;
  virtual errs::Result<> ResumeInstance(std::int64_t id) = 0;
  virtual errs::Result<> SetNetworkPortSpeed(std::int64_t id, bool isPublic, std::int64_t speed) = 0;
  virtual errs::Result<> SetTags(std::int64_t id, const std::string& tags) = 0;
  virtual errs::Result<> SetUserMetadata(std::int64_t id, const std::vector<std::string>& userData) = 0;
  /// Prices the given options in the order guest_core, ram (memory in MB, asked in GB), port_speed
  /// and places the upgrade order.
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> UpgradeInstance(std::int64_t id, std::int64_t cpu,
                                                                                   std::int64_t memory,
                                                                                   std::int64_t network,
                                                                                   bool privateCPU) = 0;
  virtual errs::Result<datatypes::Container_Product_Order> VerifyInstanceCreation(
      const datatypes::Virtual_Guest& virtualGuest) = 0;
};

/// The default masks of the reads.
inline constexpr const char* kInstanceDefaultMask =
    "id, globalIdentifier, hostname, hourlyBillingFlag, domain, fullyQualifiedDomainName, status.name, "
    "powerState.name, activeTransaction, datacenter.name, account.id, maxCpu, maxMemory, primaryIpAddress, "
    "primaryBackendIpAddress, privateNetworkOnlyFlag, dedicatedAccountHostOnlyFlag, createDate, modifyDate, "
    "billingItem[orderItem[id,order.userRecord[username]], recurringFee], notes, tagReferences.tag.name";
inline constexpr const char* kLikedInstanceMask =
    "id, hostname, domain, datacenter.name, maxCpu, maxMemory, hourlyBillingFlag, localDiskFlag, "
    "dedicatedAccountHostOnlyFlag, privateNetworkOnlyFlag, postInstallScriptUri, userData, "
    "networkComponents[maxSpeed], operatingSystemReferenceCode";
inline constexpr const char* kReadinessMask =
    "id, lastOperatingSystemReload[id,modifyDate], activeTransaction[id,transactionStatus.name], provisionDate, "
    "powerState.keyName";
inline constexpr const char* kDedicatedHostPackageMask =
    "items[keyName,capacity,description,attributes[id,attributeTypeKeyName],itemCategory[id,categoryCode],"
    "softwareDescription[id,referenceCode,longDescription],prices],activePresets,regions[location[location[priceGroups]]]";
inline constexpr const char* kCaptureMask = "id,blockDevices[id,device,mountType,diskImage[id,metadataFlag,type[keyName]]]";
inline constexpr const char* kUpgradePackageMask = "id,name,description,isActive,type.keyName";
inline constexpr const char* kUpgradeItemMask = "description,capacity,prices[id,locationGroupId,categories]";
inline constexpr const char* kDedicatedHostListMask =
    "id,name,createDate,cpuCount,diskCapacity,memoryCapacity,guestCount,datacenter,backendRouter,allocationStatus";

struct virtualServerManager final : VirtualServerManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Virtual_Guest VirtualGuestService;
  services::Account AccountService;
  services::Product_Package PackageService;
  services::Product_Order OrderService;
  services::Virtual_DedicatedHost DedicatedHostService;
  std::shared_ptr<managers::Clock> Clock;

  errs::Result<datatypes::Container_Product_Order_Receipt> CreateDedicatedHost(
      const std::string& size, const std::string& hostname, const std::string& domain, const std::string& datacenter,
      const std::string& billing, std::int64_t routerId) override;
  errs::Result<datatypes::Virtual_Guest> CreateInstance(const datatypes::Virtual_Guest& virtualGuest) override;
  errs::Result<> CancelInstance(std::int64_t id) override;
  errs::Result<datatypes::Provisioning_Version1_Transaction> CaptureImage(std::int64_t id, const std::string& imageName,
                                                                          const std::string& note,
                                                                          bool allDisks) override;
  ChangeOutcome EditInstance(std::int64_t id, const std::string& hostname, const std::string& domain,
                             const std::string& userData, const std::string& tags, std::int64_t publicSpeed,
                             std::int64_t privateSpeed) override;
  errs::Result<> PauseInstance(std::int64_t id) override;
  errs::Result<> PowerOffInstance(std::int64_t id, bool soft, bool hard) override;
  errs::Result<> PowerOnInstance(std::int64_t id) override;
  errs::Result<> RebootInstance(std::int64_t id, bool soft, bool hard) override;
  errs::Result<> ReloadInstance(std::int64_t id, const std::string& postURI, const std::vector<std::int64_t>& sshKeys,
                                std::int64_t imageId) override;
  errs::Result<> RescueInstance(std::int64_t id) override;
  errs::Result<> ResumeInstance(std::int64_t id) override;
  errs::Result<> SetNetworkPortSpeed(std::int64_t id, bool isPublic, std::int64_t speed) override;
  errs::Result<> SetTags(std::int64_t id, const std::string& tags) override;
  errs::Result<> SetUserMetadata(std::int64_t id, const std::vector<std::string>& userData) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> UpgradeInstance(std::int64_t id, std::int64_t cpu,
                                                                           std::int64_t memory, std::int64_t network,
                                                                           bool privateCPU) override;
  errs::Result<datatypes::Virtual_Guest> GenerateInstanceCreationTemplate(datatypes::Virtual_Guest& virtualGuest,
                                                                          const text::Map& params) override;
  errs::Result<datatypes::Container_Product_Order> VerifyInstanceCreation(
      const datatypes::Virtual_Guest& virtualGuest) override;

  errs::Result<datatypes::Container_Virtual_Guest_Configuration> GetCreateOptions() override;
  errs::Result<datatypes::Virtual_DedicatedHost> GetDedicatedHost(std::int64_t hostId) override;
  errs::Result<datatypes::Virtual_Guest> GetInstance(std::int64_t id, const std::string& mask) override;
  errs::Result<datatypes::Virtual_Guest> GetLikedInstance(datatypes::Virtual_Guest& virtualGuest,
                                                          std::int64_t id) override;
  std::tuple<bool, std::string, std::optional<errs::Error>> InstanceIsReady(std::int64_t id,
                                                                            Clock::TimePoint until) override;
  errs::Result<std::vector<datatypes::Virtual_DedicatedHost>> ListDedicatedHost(const std::string& name,
                                                                                 const std::string& datacenter,
                                                                                 const std::string& owner,
                                                                                 std::int64_t orderId) override;
  errs::Result<std::vector<datatypes::Virtual_Guest>> ListInstances(const InstanceQuery& query) override;
  errs::Result<> ListInstancePages(const InstanceQuery& query,
                                   const std::function<void(std::vector<ListedInstance>&)>& take) override;
};

/// The manager on the session, with the process's steady clock.
std::shared_ptr<VirtualServerManager> NewVirtualServerManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
