// The details of one block or file volume.
#include "plugins/dravine/commands/block/volume_detail.hpp"

#include "common/text/strings.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/provisioning.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::block {
namespace {

using utils::FormatStringPointer;

std::string datacenterName(const datatypes::Network_Storage& volume) {
  return FormatStringPointer(volume.serviceResource->datacenter->name);
}

bool hasDatacenter(const datatypes::Network_Storage& volume) {
  return volume.serviceResource && volume.serviceResource->datacenter;
}

std::string replicasTable(const datatypes::Network_Storage& volume) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& replica : Items(volume.replicationPartners)) {
    rows.push_back({i18n::T("Replicant ID"), utils::FormatIntPointer(replica.id)});
    rows.push_back({i18n::T("Volume Name"), FormatStringPointer(replica.username)});
    rows.push_back({i18n::T("Target IP"), FormatStringPointer(replica.serviceResourceBackendIpAddress)});
    if (hasDatacenter(replica)) rows.push_back({i18n::T("Datacenter"), datacenterName(replica)});
    if (replica.replicationSchedule && replica.replicationSchedule->type) {
      rows.push_back({i18n::T("Schedule"), FormatStringPointer(replica.replicationSchedule->type->keyname)});
    }
  }
  return NestedTable({"", ""}, rows);
}

std::string duplicateTable(const datatypes::Network_Storage& volume) {
  return NestedTable({"", ""}, {{i18n::T("Original Volume Name"), FormatStringPointer(volume.originalVolumeName)},
                                {i18n::T("Original Volume Size"), FormatStringPointer(volume.originalVolumeSize)},
                                {i18n::T("Original Snapshot Name"), FormatStringPointer(volume.originalSnapshotName)}});
}

}  // namespace

std::string TierPerIops(std::string_view tierLevel) {
  const auto& tiers = managers::EnduranceTierIOPSPerGB();
  const auto found = tiers.find(tierLevel);
  const double perGb = found == tiers.end() ? 0 : found->second;
  if (perGb == 0.25) return "0.25";
  return std::to_string(static_cast<std::int64_t>(perGb));
}

std::vector<std::vector<std::string>> VolumeDetailRows(Kind kind, const datatypes::Network_Storage& volume) {
  const bool block = kind == Kind::Block;
  std::vector<std::vector<std::string>> rows;
  rows.push_back({i18n::T("ID"), utils::FormatIntPointer(volume.id)});
  rows.push_back({i18n::T("User name"), FormatStringPointer(volume.username)});
  rows.push_back({i18n::T("Type"), volume.storageType ? text::ToLowerASCII(FormatStringPointer(volume.storageType->keyName)) : "-"});
  rows.push_back({i18n::T("Capacity (GB)"), utils::FormatIntPointer(volume.capacityGb)});
  if (block) rows.push_back({i18n::T("LUN Id"), FormatStringPointer(volume.lunId)});
  if (volume.iops) rows.push_back({i18n::T("IOPs"), *volume.iops});
  if (volume.storageTierLevel) {
    rows.push_back({i18n::T("Endurance Tier"), *volume.storageTierLevel});
    rows.push_back({i18n::T("Endurance Tier Per IOPS"), TierPerIops(*volume.storageTierLevel)});
  }
  if (hasDatacenter(volume)) rows.push_back({i18n::T("Datacenter"), datacenterName(volume)});
  rows.push_back({i18n::T("Target IP"), FormatStringPointer(volume.serviceResourceBackendIpAddress)});
  if (!block) rows.push_back({i18n::T("Mount Address"), FormatStringPointer(volume.fileNetworkMountAddress)});
  if (volume.snapshotCapacityGb) {
    rows.push_back({i18n::T("Snapshot Size (GB)"), *volume.snapshotCapacityGb});
    if (volume.parentVolume) {
      rows.push_back({i18n::T("Snapshot Used (Bytes)"), FormatStringPointer(volume.parentVolume->snapshotSizeBytes)});
    }
  }
  rows.push_back({i18n::T("# of Active Transactions"), utils::FormatUIntPointer(volume.activeTransactionCount)});
  for (const auto& transaction : Items(volume.activeTransactions)) {
    if (transaction.transactionStatus) {
      rows.push_back({i18n::T("Ongoing Transactions"), FormatStringPointer(transaction.transactionStatus->friendlyName)});
    }
  }
  rows.push_back({i18n::T("Replicant Count"), utils::FormatUIntPointer(volume.replicationPartnerCount)});
  if (volume.replicationPartnerCount && *volume.replicationPartnerCount > 0) {
    rows.push_back({i18n::T("Replication Status"), FormatStringPointer(volume.replicationStatus)});
    rows.push_back({i18n::T("Replicant Volumes"), replicasTable(volume)});
  }
  if (volume.originalVolumeSize) rows.push_back({i18n::T("Duplicate Volume Properties"), duplicateTable(volume)});
  return rows;
}

errs::Result<> RunVolumeDetail(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const cliapp::Context& ctx) {
  auto id = OneVolumeId(ctx);
  if (!id) return std::unexpected(id.error());
  auto volume = storage.GetVolumeDetails(KindName(kind), *id, "");
  if (!volume) {
    return errs::Fail(
        frame::Failure("Failed to get details of volume {{.VolumeID}}.\n", frame::IDValues("VolumeID", *id), volume.error()));
  }
  auto table = ui.Table({i18n::T("Name"), i18n::T("Value")});
  for (const auto& row : VolumeDetailRows(kind, *volume)) table->Add(row);
  table->Print();
  return {};
}

}  // namespace dravine::block
