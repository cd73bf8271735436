// Block and file storage: volumes, access, snapshots and replication.
#include "plugins/dravine/managers/storage.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/text/strings.hpp"
#include "infra/datatypes/records/billing.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"

namespace managers {
namespace {

// Reads, cancels and orders block and file storage volumes, with their access lists, snapshots and
// replication. Simple operations forward to a service handle addressed by volume or snapshot id.
// Listing goes through volumeListing, which turns the kind and the search values into a filtered
// account handle and a method name. The order methods read the volume if there is one, fill in
// values the caller left at zero, find prices in one shared package and place a container of the
// matching type. NewStorageManager must set the handles first.
constexpr const char* kBlockListMask =
    "id,username,lunId,capacityGb,bytesUsed,serviceResource.datacenter.name,serviceResourceBackendIpAddress,"
    "storageType.keyName,activeTransactionCount,billingItem.orderItem.order[id,userRecord.username],notes";
// Differs from the block list by asking for the mount address in place of the LUN id.
// ListedVolume::DecodeMember has a branch for each top-level name in both list masks; keep them in
// step when a name is added.
constexpr const char* kFileListMask =
    "id,username,capacityGb,bytesUsed,serviceResource.datacenter.name,serviceResourceBackendIpAddress,"
    "activeTransactionCount,fileNetworkMountAddress,storageType.keyName,notes,billingItem.orderItem.order[id,"
    "userRecord.username]";
// Default for GetVolumeDetails when a block volume is read without a mask. The password is among
// the requested members, so a default read returns it.
constexpr const char* kBlockDetailsMask =
    "id,username,password,capacityGb,snapshotCapacityGb,parentVolume.snapshotSizeBytes,storageType.keyName,"
    "serviceResource.datacenter.name,serviceResourceBackendIpAddress,storageTierLevel,iops,lunId,originalVolumeName,"
    "originalSnapshotName,originalVolumeSize,activeTransactionCount,activeTransactions.transactionStatus.friendlyName,"
    "replicationPartnerCount,replicationStatus,replicationPartners[id,username,serviceResourceBackendIpAddress,"
    "serviceResource.datacenter.name,replicationSchedule.type.keyname]";
// The file counterpart, which also asks for the bytes used and the mount address.
constexpr const char* kFileDetailsMask =
    "id,username,password,capacityGb,bytesUsed,snapshotCapacityGb,parentVolume.snapshotSizeBytes,storageType.keyName,"
    "serviceResource.datacenter.name,serviceResourceBackendIpAddress,fileNetworkMountAddress,storageTierLevel,iops,"
    "lunId,originalVolumeName,originalSnapshotName,originalVolumeSize,activeTransactionCount,"
    "activeTransactions.transactionStatus.friendlyName,replicationPartnerCount,replicationStatus,"
    "replicationPartners[id,username,serviceResourceBackendIpAddress,serviceResource.datacenter.name,"
    "replicationSchedule.type.keyname]";
// The four relations here are the four lists that ListedAccess decodes.
constexpr const char* kAccessListMask =
    "id,allowedVirtualGuests.allowedHost.credential,allowedHardware.allowedHost.credential,"
    "allowedSubnets.allowedHost.credential,allowedIpAddresses.allowedHost.credential";

// Shared by the listing and the detail read, so both report an unknown kind with the same text.
errs::Error invalidKind() { return ManagerError("Invalid volume type"); }

// cancelItem's four parameters: immediate, associated items too, the reason, no customer note.
errs::Result<> cancelBillingItem(const services::Billing_Item& billing, std::int64_t itemId, const std::string& reason,
                                 bool immediate) {
  return Dropped(billing.Id(itemId).CancelItem(immediate, true, reason, std::string()));
}

}  // namespace

// The interface's own destructor still needs a body, which derived managers run when they are
// destroyed.
StorageManager::~StorageManager() = default;

// Serves both kinds of volume: lunId is requested by the block mask only and
// fileNetworkMountAddress by the file mask only, so one of the two stays unset in a listing. A
// name without a branch returns false.
bool ListedVolume::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "username") return Take(in_, username, st_);
  if (key_ == "capacityGb") return Take(in_, capacityGb, st_);
  if (key_ == "bytesUsed") return Take(in_, bytesUsed, st_);
  if (key_ == "serviceResourceBackendIpAddress") return Take(in_, serviceResourceBackendIpAddress, st_);
  if (key_ == "lunId") return Take(in_, lunId, st_);
  if (key_ == "activeTransactionCount") return Take(in_, activeTransactionCount, st_);
  if (key_ == "fileNetworkMountAddress") return Take(in_, fileNetworkMountAddress, st_);
  if (key_ == "notes") return Take(in_, notes, st_);
  if (key_ == "serviceResource") return Take(in_, serviceResource, st_);
  if (key_ == "storageType") return Take(in_, storageType, st_);
  if (key_ == "billingItem") return Take(in_, billingItem, st_);
  return false;
}

namespace {

// The handle of a volume list's read, its filter and mask set, and the method it reads; an unknown kind fails.
errs::Result<std::pair<services::Account, std::string_view>> volumeListing(
    const services::Account& accountService, const std::string& kind, const std::string& datacenter,
    const std::string& username, const std::string& storageType, std::int64_t orderId) {
  const bool block = kind == "block";
  // Exact, lower-case match; "Block" fails here before any request is made.
  if (!block && kind != "file") return errs::Fail(invalidKind());
  // The filter is applied to the account, so every path starts with the relation that is being
  // read. It has to agree with the method chosen at the end.
  const std::string prefix = block ? "iscsiNetworkStorage." : "nasNetworkStorage.";
  const std::string suffix = block ? "BLOCK_STORAGE" : "FILE_STORAGE";
  filter::Filters filters;
  // Only the file listing carries this exclusion.
  if (!block) filters.push_back(filter::Path(prefix + "serviceResource.type.type").NotEq("*NAS"));
  if (!datacenter.empty()) filters.push_back(filter::Path(prefix + "serviceResource.datacenter.name").Eq(datacenter));
  if (!username.empty()) filters.push_back(filter::Path(prefix + "username").Eq(username));
  if (!storageType.empty()) {
    // A given type is matched as a whole key name: "performance" with kind "block" becomes
    // "PERFORMANCE_BLOCK_STORAGE". Without a type, any key name containing "BLOCK_STORAGE" or
    // "FILE_STORAGE" is accepted.
    filters.push_back(filter::Path(prefix + "storageType.keyName").Eq(text::ToUpperASCII(storageType) + "_" + suffix));
  } else {
    filters.push_back(filter::Path(prefix + "storageType.keyName").Contains(suffix));
  }
  // Order id 0 means no restriction by order.
  if (orderId != 0) filters.push_back(filter::Path(prefix + "billingItem.orderItem.order.id").Eq(orderId));
  // The view refers to a string literal, so it stays valid after this function returns.
  return std::pair{accountService.Mask(block ? kBlockListMask : kFileListMask).Filter(filter::Build(filters)),
                   std::string_view(block ? "getIscsiNetworkStorage" : "getNasNetworkStorage")};
}

}  // namespace

// Collects full records from all pages into one vector. ListVolumePages sends the same query but
// decodes the smaller ListedVolume and hands over pages as it goes.
errs::Result<std::vector<datatypes::Network_Storage>> storageManager::ListVolumes(const std::string& kind,
                                                                                  const std::string& datacenter,
                                                                                  const std::string& username,
                                                                                  const std::string& storageType,
                                                                                  std::int64_t orderId) {
  auto listing = volumeListing(AccountService, kind, datacenter, username, storageType, orderId);
  if (!listing) return std::unexpected(listing.error());
  // The lambda is given the handle for a page and runs the chosen method on it. It copies the
  // method name, so it does not depend on the pair for it.
  return ReadAllPages<datatypes::Network_Storage>(listing->first, [method = listing->second](const services::Account& page) {
    return services::Call<std::vector<datatypes::Network_Storage>>(page, method, {});
  });
}

// Nothing is collected for the caller: take receives the volumes as vectors it may change, and the
// result tells only success or the error.
errs::Result<> storageManager::ListVolumePages(const std::string& kind, const std::string& datacenter,
                                               const std::string& username, const std::string& storageType,
                                               std::int64_t orderId,
                                               const std::function<void(std::vector<ListedVolume>&)>& take) {
  auto listing = volumeListing(AccountService, kind, datacenter, username, storageType, orderId);
  if (!listing) return std::unexpected(listing.error());
  return ReadPages<ListedVolume>(
      listing->first,
      [method = listing->second](const services::Account& page) {
        return services::Call<std::vector<ListedVolume>>(page, method, {});
      },
      take);
}

// The kind matters only when the mask is empty. A caller's own mask is sent as given and the kind
// is then not examined, as happens in CancelVolume and the order methods.
errs::Result<datatypes::Network_Storage> storageManager::GetVolumeDetails(const std::string& kind,
                                                                          std::int64_t volumeId,
                                                                          const std::string& mask) {
  std::string chosen = mask;
  if (chosen.empty()) {
    if (kind == "block") {
      chosen = kBlockDetailsMask;
    } else if (kind == "file") {
      chosen = kFileDetailsMask;
    } else {
      return errs::Fail(invalidKind());
    }
  }
  return StorageService.Id(volumeId).Mask(chosen).GetObject();
}

// Username and password are the two members kept; other names return false.
bool ListedAllowedHost::Credential::DecodeMember(std::string_view key_, const datatypes::Source& in_,
                                                 datatypes::DecodeState& st_) {
  if (key_ == "username") return datatypes::Take(in_, username, st_);
  if (key_ == "password") return datatypes::Take(in_, password, st_);
  return false;
}

// The nested credential is handed on to its own type, whose DecodeMember picks out the login.
bool ListedAllowedHost::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  if (key_ == "id") return datatypes::Take(in_, id, st_);
  if (key_ == "sourceSubnet") return datatypes::Take(in_, sourceSubnet, st_);
  if (key_ == "name") return datatypes::Take(in_, name, st_);
  if (key_ == "credential") return datatypes::Take(in_, credential, st_);
  return false;
}

// The subnet's own allowedHost leads to the same ListedAllowedHost decoding as for the other kinds
// of host.
bool ListedSubnet::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "cidr") return Take(in_, cidr, st_);
  if (key_ == "networkIdentifier") return Take(in_, networkIdentifier, st_);
  if (key_ == "note") return Take(in_, note, st_);
  if (key_ == "endPointIpAddress") return Take(in_, endPointIpAddress, st_);
  if (key_ == "allowedHost") return Take(in_, allowedHost, st_);
  return false;
}

bool ListedAddress::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "ipAddress") return Take(in_, ipAddress, st_);
  if (key_ == "note") return Take(in_, note, st_);
  if (key_ == "allowedHost") return Take(in_, allowedHost, st_);
  return false;
}

// A list added here also needs its relation in kAccessListMask, or the reply will not contain it.
bool ListedAccess::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  if (key_ == "allowedVirtualGuests") return datatypes::Take(in_, allowedVirtualGuests, st_);
  if (key_ == "allowedHardware") return datatypes::Take(in_, allowedHardware, st_);
  if (key_ == "allowedSubnets") return datatypes::Take(in_, allowedSubnets, st_);
  if (key_ == "allowedIpAddresses") return datatypes::Take(in_, allowedIpAddresses, st_);
  return false;
}

// The reply is decoded straight into the caller's object, so the result itself holds no list.
errs::Result<> storageManager::GetVolumeAccessList(std::int64_t volumeId, ListedAccess& hosts) {
  return services::CallInto(StorageService.Id(volumeId).Mask(kAccessListMask), "getObject", {}, hosts);
}

errs::Result<std::vector<datatypes::Network_Storage_Allowed_Host>> storageManager::AuthorizeHostToVolume(
    std::int64_t volumeId, const std::vector<std::int64_t>& hardwareIds, const std::vector<std::int64_t>& guestIds,
    const std::vector<std::int64_t>& ipIds, const std::vector<std::int64_t>& subnetIds) {
  // The four id lists share one type, so a swapped pair would still compile; the order is
  // hardware, guests, IP addresses, subnets.
  return StorageService.Id(volumeId).AllowAccessFromHostList(
      PopulateHostTemplates(hardwareIds, guestIds, ipIds, subnetIds));
}

errs::Result<std::vector<datatypes::Network_Storage_Allowed_Host>> storageManager::DeauthorizeHostToVolume(
    std::int64_t volumeId, const std::vector<std::int64_t>& hardwareIds, const std::vector<std::int64_t>& guestIds,
    const std::vector<std::int64_t>& ipIds, const std::vector<std::int64_t>& subnetIds) {
  // Takes the lists in the same order as the authorizing call and builds the same templates, so
  // the arguments that granted access can also withdraw it.
  return StorageService.Id(volumeId).RemoveAccessFromHostList(
      PopulateHostTemplates(hardwareIds, guestIds, ipIds, subnetIds));
}

errs::Result<> storageManager::SetCredentialPassword(std::int64_t hostId, const std::string& password) {
  // Addressed by the id of the allowed host, not of the volume.
  return Dropped(AllowedHostService.Id(hostId).SetCredentialPassword(password));
}

errs::Result<datatypes::Network_Storage_Property> storageManager::SetLunId(std::int64_t volumeId, std::int64_t lunId) {
  return StorageService.Id(volumeId).CreateOrUpdateLunId(lunId);
}

errs::Result<std::vector<std::string>> storageManager::GetAllDatacenters() {
  auto locations = LocationService.GetDatacenters();
  if (!locations) return std::unexpected(locations.error());
  std::vector<std::string> names;
  names.reserve(locations->size());
  for (const auto& location : *locations) {
    // A location without a name is left out, so the result can be shorter than the reply.
    if (location.name) names.push_back(*location.name);
  }
  // Sorted here, so the result does not depend on the order of the reply.
  std::sort(names.begin(), names.end());
  return names;
}

// Cancelling works on the billing item, not on the volume, so the volume is read first to learn
// that item's id.
errs::Result<> storageManager::CancelVolume(const std::string& kind, std::int64_t volumeId, const std::string& reason,
                                            bool immediate) {
  auto volume = GetVolumeDetails(kind, volumeId, "id,billingItem.id");
  if (!volume) return std::unexpected(volume.error());
  // Points into volume, which has to stay alive while item is used.
  const auto* item = volume->billingItem.get();
  // Covers both a volume with no billing item and an item that came without an id; the id is
  // dereferenced below.
  if (item == nullptr || !item->id) return errs::Fail(ManagerError("No billing item is found to cancel."));
  return cancelBillingItem(BillingService, *item->id, reason, immediate);
}

// Snapshots and replication.

errs::Result<datatypes::Network_Storage> storageManager::GetVolumeSnapshotSchedules(std::int64_t volumeId) {
  // The mask reaches two levels down, to the type of each schedule property, so the schedules come
  // back with their settings described.
  return StorageService.Id(volumeId).Mask("schedules[type,properties[type]]").GetObject();
}

errs::Result<std::vector<datatypes::Network_Storage>> storageManager::GetVolumeSnapshotList(std::int64_t volumeId) {
  return StorageService.Id(volumeId)
      .Mask("id,username,notes,snapshotSizeBytes,storageType.keyName,snapshotCreationTimestamp,hourlySchedule,"
            "dailySchedule,weeklySchedule")
      .GetSnapshots();
}

errs::Result<datatypes::Network_Storage> storageManager::CreateSnapshot(std::int64_t volumeId,
                                                                        const std::string& notes) {
  return StorageService.Id(volumeId).CreateSnapshot(notes);
}

errs::Result<> storageManager::DeleteSnapshot(std::int64_t snapshotId) {
  // A snapshot is itself a storage object here, so its own id is enough and the volume is not
  // needed.
  return Dropped(StorageService.Id(snapshotId).DeleteObject());
}

errs::Result<> storageManager::RestoreFromSnapshot(std::int64_t volumeId, std::int64_t snapshotId) {
  // The handle names the volume that is restored and the argument names the snapshot. Both are
  // plain integers, so a swap would compile.
  return Dropped(StorageService.Id(volumeId).RestoreFromSnapshot(snapshotId));
}

errs::Result<> storageManager::EnableSnapshot(std::int64_t volumeId, const std::string& scheduleType,
                                              std::int64_t retentionCount, std::int64_t minute, std::int64_t hour,
                                              const std::string& dayOfWeek) {
  // The five schedule values are forwarded as given, with no range check on this side. Retention
  // count, minute and hour are all integers, so their order needs care.
  return Dropped(StorageService.Id(volumeId).EnableSnapshots(scheduleType, retentionCount, minute, hour, dayOfWeek));
}

errs::Result<> storageManager::DisableSnapshots(std::int64_t volumeId, const std::string& scheduleType) {
  return Dropped(StorageService.Id(volumeId).DisableSnapshots(scheduleType));
}

errs::Result<> storageManager::FailOverToReplicant(std::int64_t volumeId, std::int64_t replicaId) {
  // The volume's own handle is used, and the replica to take over is the argument. Failing back
  // below needs only the volume.
  return Dropped(StorageService.Id(volumeId).FailoverToReplicant(replicaId));
}

errs::Result<> storageManager::FailBackFromReplicant(std::int64_t volumeId) {
  return Dropped(StorageService.Id(volumeId).FailbackFromReplicant());
}

errs::Result<std::vector<datatypes::Network_Storage>> storageManager::GetReplicationPartners(std::int64_t volumeId) {
  return StorageService.Id(volumeId).GetReplicationPartners();
}

errs::Result<std::vector<datatypes::Location>> storageManager::GetReplicationLocations(std::int64_t volumeId) {
  return StorageService.Id(volumeId).GetValidReplicationTargetDatacenterLocations();
}

// Snapshot space is billed as a child of the volume's billing item. Only that child is cancelled,
// so the volume's own item is not the one passed on.
errs::Result<> storageManager::CancelSnapshotSpace(const std::string& kind, std::int64_t volumeId,
                                                   const std::string& reason, bool immediate) {
  auto volume = GetVolumeDetails(kind, volumeId, "id,billingItem.activeChildren");
  if (!volume) return std::unexpected(volume.error());
  // Zero stands for not found. It stays so when there is no billing item, when there are no active
  // children, or when the matching child has no id, and one error below covers all of these.
  std::int64_t childId = 0;
  if (const auto* item = volume->billingItem.get(); item != nullptr && item->activeChildren) {
    for (const auto& child : *item->activeChildren) {
      // The first child with this category ends the search; later ones are not considered.
      if (child.categoryCode && *child.categoryCode == "storage_snapshot_space") {
        childId = child.id.value_or(0);
        break;
      }
    }
  }
  if (childId == 0) return errs::Fail(ManagerError("No snapshot space found to cancel."));
  return cancelBillingItem(BillingService, childId, reason, immediate);
}

// Orders.

namespace {

// All five order methods take their prices from this one package.
constexpr const char* kStoragePackage = "storage_as_a_service";

// A volume without a type or key name gives "". Callers need no null test, as the empty text
// matches neither storage type and ends in their error branch.
std::string keyNameOf(const datatypes::Network_Storage& volume) {
  const auto* type = volume.storageType.get();
  return type != nullptr && type->keyName ? *type->keyName : std::string();
}

// Only the key name is set, which is all the orders here give to identify the format.
datatypes::Box<datatypes::Network_Storage_Iscsi_OS_Type> osFormat(const std::string& keyName) {
  datatypes::Network_Storage_Iscsi_OS_Type os;
  os.keyName = keyName;
  return os;
}


}  // namespace

// Resolves the datacenter, then the package, then the prices, and only then fills the container. A
// failure in any of these returns before an order is sent.
errs::Result<datatypes::Container_Product_Order_Receipt> storageManager::OrderVolume(
    const std::string& kind, const std::string& datacenter, const std::string& storageType, const std::string& osType,
    std::int64_t size, double tier, std::int64_t iops, std::int64_t snapshotSize, bool hourly) {
  auto locationId = GetLocationId(LocationService, datacenter);
  if (!locationId) {
    // Only an unknown datacenter becomes the hint; API and transport errors pass unchanged.
    if (!locationId.error().Is<UnknownDatacenterError>()) return std::unexpected(locationId.error());
    return errs::Fail(ManagerError(
        "Invalid datacenter name specified. Please provide the lower case short name (e.g.: dal09)."));
  }
  auto package = GetPackage(PackageService, kStoragePackage);
  if (!package) return std::unexpected(package.error());
  auto prices = FindVolumePrices(*package, kind, storageType, size, tier, iops, snapshotSize);
  if (!prices) return std::unexpected(prices.error());
  datatypes::Container_Product_Order_Network_Storage_AsAService order;
  // The container takes the location as text, while the look-up gives a number.
  order.location = std::to_string(*locationId);
  order.packageId = package->id;
  order.quantity = 1;
  order.prices = std::move(*prices);
  order.useHourlyPricing = hourly;
  order.volumeSize = size;
  // File volumes carry no OS format, so osType is ignored for them.
  if (kind == "block") order.osFormatType = osFormat(osType);
  // For other storage types the IOPS argument goes to the price search but is not set on the
  // order.
  if (storageType == "performance") order.iops = iops;
  // The container is passed by address, as in the other order methods, which hand over several
  // container types.
  return OrderService.PlaceOrder(&order, false);
}

// Changes size, IOPS or tier of an existing volume. A value of 0 means keep the present one, so it
// is replaced by what the volume reports before prices are searched. The checks on billing,
// version and encryption come first, so an unsuitable volume fails before the package is read.
errs::Result<datatypes::Container_Product_Order_Receipt> storageManager::OrderModifiedVolume(const std::string& kind,
                                                                                             std::int64_t volumeId,
                                                                                             double tier,
                                                                                             std::int64_t size,
                                                                                             std::int64_t iops) {
  auto volume = GetVolumeDetails(
      kind, volumeId, "id,billingItem,storageType[keyName],capacityGb,provisionedIops,storageTierLevel,staasVersion,"
                      "hasEncryptionAtRest");
  if (!volume) return std::unexpected(volume.error());
  // A volume that has lost its billing item is taken as cancelled.
  if (!volume->billingItem.get()) return errs::Fail(ManagerError("The volume has been cancelled; unable to modify volume."));
  if (!volume->staasVersion) return errs::Fail(MissingVolumeField("staasVersion"));
  auto version = ParseDecimal(*volume->staasVersion);
  if (!version) return std::unexpected(version.error());
  // Both conditions must hold: version "2" with encryption passes, version "1" fails, and a
  // missing encryption flag counts as false.
  if (*version <= 1 || !volume->hasEncryptionAtRest.value_or(false)) {
    return errs::Fail(ManagerError("This volume cannot be modified since it does not support Encryption at Rest."));
  }
  auto package = GetPackage(PackageService, kStoragePackage);
  if (!package) return std::unexpected(package.error());

  const std::string keyName = keyNameOf(*volume);
  // A search within the key name, so "PERFORMANCE_FILE_STORAGE" and "PERFORMANCE_BLOCK_STORAGE"
  // are treated alike.
  const bool performance = keyName.find("PERFORMANCE") != std::string::npos;
  // Assigned in both the performance and the endurance branch; the remaining branch returns, so
  // the test after them never sees this initial value.
  errs::Result<std::vector<datatypes::Product_Item_Price>> prices;
  if (performance) {
    // With both at 0 there is nothing to change. Ruling this out also means at most one of the two
    // has to be filled in below.
    if (size == 0 && iops == 0) {
      return errs::Fail(ManagerError("A size or IOPS value must be given to modify this performance volume."));
    }
    if (size == 0) {
      if (!volume->capacityGb) return errs::Fail(MissingVolumeField("capacityGb"));
      size = *volume->capacityGb;
    } else if (iops == 0) {
      if (!volume->provisionedIops) return errs::Fail(MissingVolumeField("provisionedIops"));
      // The volume reports its IOPS as text. With size 500 and iops 0, a volume reporting "1000"
      // is priced for 500 and 1000.
      auto provisioned = ParseDecimal(*volume->provisionedIops);
      if (!provisioned) return std::unexpected(provisioned.error());
      if (*provisioned < 1) return errs::Fail(ManagerError("Cannot find volume's provisioned IOPS."));
      iops = *provisioned;
    }
    prices = FindVolumePricesUpgrade(*package, kind, "performance", size, tier, iops);
  } else if (keyName.find("ENDURANCE") != std::string::npos) {
    // For endurance volumes the tier takes the place of IOPS as the second value that can change.
    if (size == 0 && tier == 0) {
      return errs::Fail(ManagerError("A size or tier value must be given to modify this endurance volume."));
    }
    if (size == 0) {
      if (!volume->capacityGb) return errs::Fail(MissingVolumeField("capacityGb"));
      size = *volume->capacityGb;
    } else if (tier == 0) {
      const auto& tiers = EnduranceTierIOPSPerGB();
      // A volume without a tier level gets end() as well, so a missing level and an unknown one
      // meet in the same error.
      auto found = volume->storageTierLevel ? tiers.find(*volume->storageTierLevel) : tiers.end();
      if (found == tiers.end()) return errs::Fail(ManagerError("Could not find tier IOPS per GB for this volume"));
      tier = found->second;
    }
    prices = FindVolumePricesUpgrade(*package, kind, "endurance", size, tier, iops);
  } else {
    return errs::Fail(ManagerError(
        "Volume does not have a valid storage type (with an appropriate \nkeyName to indicate the volume is a "
        "PERFORMANCE or an ENDURANCE volume)."));
  }
  if (!prices) return std::unexpected(prices.error());
  datatypes::Container_Product_Order_Network_Storage_AsAService_Upgrade order;
  order.packageId = package->id;
  order.prices = std::move(*prices);
  order.volumeSize = size;
  // Creates the nested volume record and sets only its id, which tells the upgrade which volume it
  // applies to.
  order.volume.emplace().id = volumeId;
  // Endurance orders leave the field unset.
  if (performance) order.iops = iops;
  return OrderService.PlaceOrder(&order, false);
}

// Prices snapshot space from the volume's own tier or IOPS unless the caller gives one. The
// upgrade flag only changes the type of container sent; the fields filled in are the same.
errs::Result<datatypes::Container_Product_Order_Receipt> storageManager::OrderSnapshotSpace(const std::string& kind,
                                                                                            std::int64_t volumeId,
                                                                                            std::int64_t size,
                                                                                            double tier,
                                                                                            std::int64_t iops,
                                                                                            bool upgrade) {
  auto package = GetPackage(PackageService, kStoragePackage);
  if (!package) return std::unexpected(package.error());
  auto volume = GetVolumeDetails(kind, volumeId, "serviceResource.datacenter.id,billingItem,storageTierLevel,"
                                                 "storageType.keyName,iops");
  if (!volume) return std::unexpected(volume.error());
  const auto* item = volume->billingItem.get();
  if (item == nullptr || !item->categoryCode) {
    return errs::Fail(ManagerError("Unable to find category code from this volume."));
  }
  const std::string keyName = keyNameOf(*volume);
  // Takes the part before the first underscore: "ENDURANCE_BLOCK_STORAGE" gives "ENDURANCE".
  // Without an underscore find returns npos and the whole name is kept.
  const std::string storageType = keyName.substr(0, keyName.find('_'));
  if (storageType == "ENDURANCE") {
    // A tier from the caller wins; otherwise the volume's own is used.
    if (tier == 0) {
      auto found = FindEnduranceTierIOPSPerGB(*volume);
      if (!found) return std::unexpected(found.error());
      tier = *found;
    }
    // Cleared so that the price search gets only the tier, even if the caller passed IOPS too. The
    // performance branch clears the tier in the same way.
    iops = 0;
  } else if (storageType == "PERFORMANCE") {
    if (iops == 0) {
      if (!volume->iops) return errs::Fail(MissingVolumeField("iops"));
      // IOPS arrive as text, and text that does not parse ends the order with the parser's error.
      auto own = ParseDecimal(*volume->iops);
      if (!own) return std::unexpected(own.error());
      iops = *own;
    }
    tier = 0;
  } else {
    return errs::Fail(ManagerError("Invalid storage type"));
  }
  auto price = FindSaasSnapshotSpacePrice(*package, size, tier, iops);
  if (!price) return std::unexpected(price.error());
  const auto* resource = volume->serviceResource.get();
  // Each step of the chain may be missing, so a null resource gives a null datacenter, and the
  // next line reports both together with a missing id.
  const auto* datacenter = resource != nullptr ? resource->datacenter.get() : nullptr;
  if (datacenter == nullptr || !datacenter->id) return errs::Fail(MissingVolumeField("serviceResource.datacenter.id"));

  // Takes the plain container by reference, which the upgrade container also converts to, so both
  // are filled by the same code. It dereferences price and the datacenter id, so it must run after
  // their checks.
  const auto fill = [&](datatypes::Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace& order) {
    order.packageId = package->id;
    order.prices = std::vector{*price};
    order.quantity = 1;
    order.location = std::to_string(*datacenter->id);
    order.volumeId = volumeId;
  };
  if (upgrade) {
    // A separate object for each case, because the container's type is what marks the order as an
    // upgrade.
    datatypes::Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace_Upgrade order;
    fill(order);
    return OrderService.PlaceOrder(&order, false);
  }
  datatypes::Container_Product_Order_Network_Storage_Enterprise_SnapshotSpace order;
  fill(order);
  return OrderService.PlaceOrder(&order, false);
}

// Reads the origin volume and lets PrepareDuplicateOrderObject build the container from it and the
// requested values. The OS format and the origin snapshot are added afterwards.
errs::Result<datatypes::Container_Product_Order_Receipt> storageManager::OrderDuplicateVolume(
    const std::string& kind, std::int64_t originId, std::int64_t snapshotId, std::int64_t size, std::int64_t iops,
    double tier, std::int64_t snapshotSize) {
  const bool block = kind == "block";
  std::string mask =
      "id,billingItem.location,snapshotCapacityGb,storageType.keyName,capacityGb,originalVolumeSize,provisionedIops,"
      "storageTierLevel";
  // The OS type is requested for block volumes only, matching the check below that insists on it.
  if (block) mask += ",osType.keyName";
  auto origin = GetVolumeDetails(kind, originId, mask);
  if (!origin) return std::unexpected(origin.error());
  std::string os;
  if (block) {
    const auto* own = origin->osType.get();
    if (own == nullptr || !own->keyName) return errs::Fail(ManagerError("Cannot find original volume's os-type"));
    os = *own->keyName;
  }
  auto package = GetPackage(PackageService, kStoragePackage);
  if (!package) return std::unexpected(package.error());
  // The arguments go in the order IOPS, tier, size, snapshot size, which differs from this
  // method's own parameters. Numbers convert silently, so a mix-up would still compile.
  auto order = PrepareDuplicateOrderObject(*package, *origin, iops, tier, size, snapshotSize, kind);
  if (!order) return std::unexpected(order.error());
  if (block) order->osFormatType = osFormat(os);
  // With snapshot id 0 the field stays unset and the order names no snapshot.
  if (snapshotId != 0) order->duplicateOriginSnapshotId = snapshotId;
  return OrderService.PlaceOrder(&*order, false);
}

// Orders a replica of a volume in another datacenter. The volume is read first, since both the OS
// type and the order builder depend on it.
errs::Result<datatypes::Container_Product_Order_Receipt> storageManager::OrderReplicantVolume(
    const std::string& kind, std::int64_t volumeId, const std::string& schedule, const std::string& datacenter,
    double tier, std::int64_t iops, const std::string& osType) {
  const bool block = kind == "block";
  // The order builder needs the volume's id and size, so the mask names them.
  std::string mask =
      "id,capacityGb,billingItem.activeChildren,snapshotCapacityGb,schedules,hourlySchedule,dailySchedule,"
      "weeklySchedule,storageType.keyName,iops,storageTierLevel";
  if (block) mask += ",osType";
  auto volume = GetVolumeDetails(kind, volumeId, mask);
  if (!volume) return std::unexpected(volume.error());
  std::string os = osType;
  // An OS type from the caller wins; only an empty one is replaced by the primary volume's. For
  // file volumes the value is neither looked up nor sent.
  if (block && os.empty()) {
    const auto* own = volume->osType.get();
    if (own == nullptr || !own->keyName) {
      return errs::Fail(ManagerError("Cannot find primary volume's os-type automatically; must specify manually."));
    }
    os = *own->keyName;
  }
  auto package = GetPackage(PackageService, kStoragePackage);
  if (!package) return std::unexpected(package.error());
  auto locationId = GetLocationId(LocationService, datacenter);
  // Errors of the datacenter look-up pass unchanged here, without the hint that OrderVolume gives.
  if (!locationId) return std::unexpected(locationId.error());
  // The whole volume record is handed to the builder, so members it reads have to be named in the
  // mask above.
  auto order = PrepareSaaSReplicantOrderObject(*package, schedule, *locationId, tier, iops, *volume, kind);
  if (!order) return std::unexpected(order.error());
  if (block) order->osFormatType = osFormat(os);
  return OrderService.PlaceOrder(&*order, false);
}

// Builds the seven handles from one session. The caller's pointer must not be null, as it is
// dereferenced at once.
std::shared_ptr<StorageManager> NewStorageManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<storageManager>();
  manager->StorageService = services::GetNetworkStorageService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  manager->LocationService = services::GetLocationDatacenterService(*sess);
  manager->AllowedHostService = services::GetNetworkStorageAllowedHostService(*sess);
  // Stored last because the move empties sess, which the lines above still use.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
