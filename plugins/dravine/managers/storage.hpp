// Block and file storage: volumes, access, snapshots and replication.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/location.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"

namespace managers {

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
  virtual errs::Result<datatypes::Network_Storage> GetVolumeAccessList(std::int64_t volumeId) = 0;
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
  errs::Result<datatypes::Network_Storage> GetVolumeAccessList(std::int64_t volumeId) override;
  errs::Result<datatypes::Network_Storage> GetVolumeDetails(const std::string& kind, std::int64_t volumeId,
                                                            const std::string& mask) override;
  errs::Result<std::vector<datatypes::Network_Storage>> GetVolumeSnapshotList(std::int64_t volumeId) override;
  errs::Result<datatypes::Network_Storage> GetVolumeSnapshotSchedules(std::int64_t volumeId) override;
  errs::Result<std::vector<datatypes::Network_Storage>> ListVolumes(const std::string& kind,
                                                                    const std::string& datacenter,
                                                                    const std::string& username,
                                                                    const std::string& storageType,
                                                                    std::int64_t orderId) override;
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
