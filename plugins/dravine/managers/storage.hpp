// Block and file storage: volumes, access, snapshots and replication.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/result.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/location.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {

/// What the volume lists read of a volume: the members of Network_Storage that their columns and sort keys
/// show, under the same names and types, decoded straight from the reply (a whole Network_Storage takes
/// about 12 KB).
struct ListedVolume : datatypes::Entity {
  using ServiceResource = OneLink<"Network_Service_Resource", "datacenter", OneText<"Location", "name">>;

  std::optional<std::int64_t> id, capacityGb;
  std::optional<std::string> username, bytesUsed, serviceResourceBackendIpAddress, lunId, fileNetworkMountAddress,
      notes;
  std::optional<std::uint64_t> activeTransactionCount;
  datatypes::Box<ServiceResource> serviceResource;
  datatypes::Box<OneText<"Network_Storage_Type", "keyName">> storageType;
  datatypes::Box<ListedBillingItem<"Billing_Item">> billingItem;

  static constexpr std::string_view kTypeName = "Network_Storage";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

/// What `access-list` reads of a volume's allowed hosts: the members of Network_Storage_Allowed_Host, of the
/// hosts' records (Virtual_Guest, Hardware, Network_Subnet, Network_Subnet_IpAddress) and of the volume that its
/// rows show, under the same names and types (each whole host record takes kilobytes).
struct ListedAllowedHost : datatypes::Entity {
  struct Credential : datatypes::Entity {
    std::optional<std::string> username, password;

    static constexpr std::string_view kTypeName = "Network_Storage_Credential";
    std::string_view TypeName() const override { return kTypeName; }
    bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
  };

  std::optional<std::int64_t> id;
  std::optional<std::string> sourceSubnet, name;
  datatypes::Box<Credential> credential;

  static constexpr std::string_view kTypeName = "Network_Storage_Allowed_Host";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

/// A server allowed to reach a volume (Virtual_Guest or Hardware, as `Type` names it).
template <WireName Type>
struct ListedAccessServer : datatypes::Entity {
  std::optional<std::int64_t> id;
  std::optional<std::string> hostname, domain, primaryBackendIpAddress;
  datatypes::Box<ListedAllowedHost> allowedHost;

  static constexpr std::string_view kTypeName = Type.view();
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override {
    using datatypes::Take;
    if (key_ == "id") return Take(in_, id, st_);
    if (key_ == "hostname") return Take(in_, hostname, st_);
    if (key_ == "domain") return Take(in_, domain, st_);
    if (key_ == "primaryBackendIpAddress") return Take(in_, primaryBackendIpAddress, st_);
    if (key_ == "allowedHost") return Take(in_, allowedHost, st_);
    return false;
  }
};

struct ListedSubnet : datatypes::Entity {
  std::optional<std::int64_t> id, cidr;
  std::optional<std::string> networkIdentifier, note;
  datatypes::Box<OneText<"Network_Subnet_IpAddress", "ipAddress">> endPointIpAddress;
  datatypes::Box<ListedAllowedHost> allowedHost;

  static constexpr std::string_view kTypeName = "Network_Subnet";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

struct ListedAddress : datatypes::Entity {
  std::optional<std::int64_t> id;
  std::optional<std::string> ipAddress, note;
  datatypes::Box<ListedAllowedHost> allowedHost;

  static constexpr std::string_view kTypeName = "Network_Subnet_IpAddress";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

/// The volume read for its allowed hosts, each handed to the list's Take as it is decoded.
struct ListedAccess : datatypes::Entity {
  using Guest = ListedAccessServer<"Virtual_Guest">;
  using Hardware = ListedAccessServer<"Hardware">;

  datatypes::ItemSink<Guest> allowedVirtualGuests;
  datatypes::ItemSink<Hardware> allowedHardware;
  datatypes::ItemSink<ListedSubnet> allowedSubnets;
  datatypes::ItemSink<ListedAddress> allowedIpAddresses;

  static constexpr std::string_view kTypeName = "Network_Storage";
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override;
};

/// The volume kind is "block" or "file" throughout.
class StorageManager {
 public:
  virtual ~StorageManager();
  virtual errs::Result<std::vector<datatypes::Network_Storage_Allowed_Host>> AuthorizeHostToVolume(
      std::int64_t volumeId, const std::vector<std::int64_t>& hardwareIds, const std::vector<std::int64_t>& guestIds,
      const std::vector<std::int64_t>& ipIds, const std::vector<std::int64_t>& subnetIds) = 0;
  virtual errs::Result<> CancelSnapshotSpace(const std::string& kind, std::int64_t volumeId, const std::string& reason,
                                             bool immediate) = 0;
  virtual errs::Result<> CancelVolume(const std::string& kind, std::int64_t volumeId, const std::string& reason,
                                      bool immediate) = 0;
  virtual errs::Result<datatypes::Network_Storage> CreateSnapshot(std::int64_t volumeId, const std::string& notes) = 0;
  virtual errs::Result<std::vector<datatypes::Network_Storage_Allowed_Host>> DeauthorizeHostToVolume(
      std::int64_t volumeId, const std::vector<std::int64_t>& hardwareIds, const std::vector<std::int64_t>& guestIds,
      const std::vector<std::int64_t>& ipIds, const std::vector<std::int64_t>& subnetIds) = 0;
  virtual errs::Result<> DeleteSnapshot(std::int64_t snapshotId) = 0;
  virtual errs::Result<> DisableSnapshots(std::int64_t volumeId, const std::string& scheduleType) = 0;
  virtual errs::Result<> EnableSnapshot(std::int64_t volumeId, const std::string& scheduleType,
                                        std::int64_t retentionCount, std::int64_t minute, std::int64_t hour,
                                        const std::string& dayOfWeek) = 0;
  virtual errs::Result<> FailBackFromReplicant(std::int64_t volumeId) = 0;
  virtual errs::Result<> FailOverToReplicant(std::int64_t volumeId, std::int64_t replicaId) = 0;
  virtual errs::Result<std::vector<std::string>> GetAllDatacenters() = 0;
  virtual errs::Result<std::vector<datatypes::Location>> GetReplicationLocations(std::int64_t volumeId) = 0;
  virtual errs::Result<std::vector<datatypes::Network_Storage>> GetReplicationPartners(std::int64_t volumeId) = 0;
  /// The volume's allowed hosts, handed to the takes of `hosts` as the reply is decoded.
  virtual errs::Result<> GetVolumeAccessList(std::int64_t volumeId, ListedAccess& hosts) = 0;
  /// An empty mask takes the kind's default.
  virtual errs::Result<datatypes::Network_Storage> GetVolumeDetails(const std::string& kind, std::int64_t volumeId,
                                                                    const std::string& mask) = 0;
  virtual errs::Result<std::vector<datatypes::Network_Storage>> GetVolumeSnapshotList(std::int64_t volumeId) = 0;
  virtual errs::Result<datatypes::Network_Storage> GetVolumeSnapshotSchedules(std::int64_t volumeId) = 0;
  virtual errs::Result<std::vector<datatypes::Network_Storage>> ListVolumes(const std::string& kind,
                                                                            const std::string& datacenter,
                                                                            const std::string& username,
                                                                            const std::string& storageType,
                                                                            std::int64_t orderId) = 0;
  /// ListVolumes' read, each page's volumes decoded as ListedVolume and handed to `take` as the page arrives;
  /// a failing page ends the read with its error.
  virtual errs::Result<> ListVolumePages(const std::string& kind, const std::string& datacenter,
                                         const std::string& username, const std::string& storageType,
                                         std::int64_t orderId,
                                         const std::function<void(std::vector<ListedVolume>&)>& take) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderDuplicateVolume(
      const std::string& kind, std::int64_t originId, std::int64_t snapshotId, std::int64_t size, std::int64_t iops,
      double tier, std::int64_t snapshotSize) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderModifiedVolume(const std::string& kind, std::int64_t volumeId,
                                                                              double tier, std::int64_t size,
                                                                              std::int64_t iops) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderReplicantVolume(
      const std::string& kind, std::int64_t volumeId, const std::string& schedule, const std::string& datacenter,
      double tier, std::int64_t iops, const std::string& osType) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderSnapshotSpace(const std::string& kind, std::int64_t volumeId,
                                                                             std::int64_t size, double tier,
                                                                             std::int64_t iops, bool upgrade) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderVolume(const std::string& kind,
                                                                      const std::string& datacenter,
                                                                      const std::string& storageType,
                                                                      const std::string& osType, std::int64_t size,
                                                                      double tier, std::int64_t iops,
                                                                      std::int64_t snapshotSize, bool hourly) = 0;
  virtual errs::Result<> RestoreFromSnapshot(std::int64_t volumeId, std::int64_t snapshotId) = 0;
  virtual errs::Result<> SetCredentialPassword(std::int64_t hostId, const std::string& password) = 0;
  virtual errs::Result<datatypes::Network_Storage_Property> SetLunId(std::int64_t volumeId, std::int64_t lunId) = 0;
};

struct storageManager final : StorageManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Network_Storage StorageService;
  services::Product_Package PackageService;
  services::Product_Order OrderService;
  services::Account AccountService;
  services::Billing_Item BillingService;
  services::Location_Datacenter LocationService;
  services::Network_Storage_Allowed_Host AllowedHostService;

  errs::Result<std::vector<datatypes::Network_Storage_Allowed_Host>> AuthorizeHostToVolume(
      std::int64_t volumeId, const std::vector<std::int64_t>& hardwareIds, const std::vector<std::int64_t>& guestIds,
      const std::vector<std::int64_t>& ipIds, const std::vector<std::int64_t>& subnetIds) override;
  errs::Result<> CancelSnapshotSpace(const std::string& kind, std::int64_t volumeId, const std::string& reason,
                                     bool immediate) override;
  errs::Result<> CancelVolume(const std::string& kind, std::int64_t volumeId, const std::string& reason,
                              bool immediate) override;
  errs::Result<datatypes::Network_Storage> CreateSnapshot(std::int64_t volumeId, const std::string& notes) override;
  errs::Result<std::vector<datatypes::Network_Storage_Allowed_Host>> DeauthorizeHostToVolume(
      std::int64_t volumeId, const std::vector<std::int64_t>& hardwareIds, const std::vector<std::int64_t>& guestIds,
      const std::vector<std::int64_t>& ipIds, const std::vector<std::int64_t>& subnetIds) override;
  errs::Result<> DeleteSnapshot(std::int64_t snapshotId) override;
  errs::Result<> DisableSnapshots(std::int64_t volumeId, const std::string& scheduleType) override;
  errs::Result<> EnableSnapshot(std::int64_t volumeId, const std::string& scheduleType, std::int64_t retentionCount,
                                std::int64_t minute, std::int64_t hour, const std::string& dayOfWeek) override;
  errs::Result<> FailBackFromReplicant(std::int64_t volumeId) override;
  errs::Result<> FailOverToReplicant(std::int64_t volumeId, std::int64_t replicaId) override;
  errs::Result<std::vector<std::string>> GetAllDatacenters() override;
  errs::Result<std::vector<datatypes::Location>> GetReplicationLocations(std::int64_t volumeId) override;
  errs::Result<std::vector<datatypes::Network_Storage>> GetReplicationPartners(std::int64_t volumeId) override;
  errs::Result<> GetVolumeAccessList(std::int64_t volumeId, ListedAccess& hosts) override;
  errs::Result<datatypes::Network_Storage> GetVolumeDetails(const std::string& kind, std::int64_t volumeId,
                                                            const std::string& mask) override;
  errs::Result<std::vector<datatypes::Network_Storage>> GetVolumeSnapshotList(std::int64_t volumeId) override;
  errs::Result<datatypes::Network_Storage> GetVolumeSnapshotSchedules(std::int64_t volumeId) override;
  errs::Result<std::vector<datatypes::Network_Storage>> ListVolumes(const std::string& kind,
                                                                    const std::string& datacenter,
                                                                    const std::string& username,
                                                                    const std::string& storageType,
                                                                    std::int64_t orderId) override;
  errs::Result<> ListVolumePages(const std::string& kind, const std::string& datacenter, const std::string& username,
                                 const std::string& storageType, std::int64_t orderId,
                                 const std::function<void(std::vector<ListedVolume>&)>& take) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderDuplicateVolume(
      const std::string& kind, std::int64_t originId, std::int64_t snapshotId, std::int64_t size, std::int64_t iops,
      double tier, std::int64_t snapshotSize) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderModifiedVolume(const std::string& kind, std::int64_t volumeId,
                                                                              double tier, std::int64_t size,
                                                                              std::int64_t iops) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderReplicantVolume(
      const std::string& kind, std::int64_t volumeId, const std::string& schedule, const std::string& datacenter,
      double tier, std::int64_t iops, const std::string& osType) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderSnapshotSpace(const std::string& kind, std::int64_t volumeId,
                                                                             std::int64_t size, double tier,
                                                                             std::int64_t iops, bool upgrade) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderVolume(const std::string& kind,
                                                                      const std::string& datacenter,
                                                                      const std::string& storageType,
                                                                      const std::string& osType, std::int64_t size,
                                                                      double tier, std::int64_t iops,
                                                                      std::int64_t snapshotSize, bool hourly) override;
  errs::Result<> RestoreFromSnapshot(std::int64_t volumeId, std::int64_t snapshotId) override;
  errs::Result<> SetCredentialPassword(std::int64_t hostId, const std::string& password) override;
  errs::Result<datatypes::Network_Storage_Property> SetLunId(std::int64_t volumeId, std::int64_t lunId) override;
};

std::shared_ptr<StorageManager> NewStorageManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
