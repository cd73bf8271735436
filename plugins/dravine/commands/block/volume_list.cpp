// Listing block and file volumes.
#include "plugins/dravine/commands/block/volume_list.hpp"

#include <algorithm>

#include "common/text/strings.hpp"
#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/location.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::block {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

errs::Result<std::vector<std::string>> validateColumns(std::string_view sortby, const std::vector<std::string>& columns,
                                                       const std::vector<std::string>& defaultColumns,
                                                       const std::vector<std::string>& optionalColumns,
                                                       const std::vector<std::string>& sortColumns) {
  if (!sortby.empty() && !contains(sortColumns, sortby)) {
    return errs::Fail(i18n::T("--sortby '{{.Column}}' is not supported.", text::Map{{"Column", std::string(sortby)}}));
  }
  if (columns.empty()) return defaultColumns;
  for (const auto& column : columns) {
    if (!contains(defaultColumns, column) && !contains(optionalColumns, column)) {
      return errs::Fail(i18n::T("--columns '{{.Column}}' is not supported.", text::Map{{"Column", column}}));
    }
  }
  return columns;
}

const VolumeColumns& VolumeListColumns(Kind kind) {
  static const VolumeColumns block{
      {"id", "username", "datacenter", "storage_type", "capacity_gb", "bytes_used", "ip_addr", "lunId",
       "active_transactions"},
      {"created_by", "notes"},
      {"id", "username", "datacenter", "storage_type", "capacity_gb", "bytes_used", "ip_addr", "lunId",
       "active_transactions", "created_by"}};
  static const VolumeColumns file{
      {"id", "username", "datacenter", "storage_type", "capacity_gb", "bytes_used", "ip_addr", "active_transactions",
       "mount_addr"},
      {"created_by", "notes"},
      {"id", "username", "datacenter", "storage_type", "capacity_gb", "bytes_used", "ip_addr", "active_transactions",
       "created_by", "mount_addr"}};
  return kind == Kind::Block ? block : file;
}

std::string VolumeCell(const datatypes::Network_Storage& volume, std::string_view column) {
  using utils::FormatStringPointer;
  if (column == "id") return utils::FormatIntPointer(volume.id);
  if (column == "username") return FormatStringPointer(volume.username);
  if (column == "datacenter") {
    if (!volume.serviceResource || !volume.serviceResource->datacenter) return "";
    return FormatStringPointer(volume.serviceResource->datacenter->name);
  }
  if (column == "storage_type") {
    return volume.storageType ? text::ToLowerASCII(FormatStringPointer(volume.storageType->keyName)) : "";
  }
  if (column == "capacity_gb") return utils::FormatIntPointer(volume.capacityGb);
  if (column == "bytes_used") return FormatStringPointer(volume.bytesUsed);
  if (column == "ip_addr") return FormatStringPointer(volume.serviceResourceBackendIpAddress);
  if (column == "lunId") return FormatStringPointer(volume.lunId);
  if (column == "active_transactions") return utils::FormatUIntPointer(volume.activeTransactionCount);
  if (column == "mount_addr") return FormatStringPointer(volume.fileNetworkMountAddress);
  if (column == "created_by") {
    const auto& item = volume.billingItem;
    if (!item || !item->orderItem || !item->orderItem->order || !item->orderItem->order->userRecord) return "";
    return FormatStringPointer(item->orderItem->order->userRecord->username);
  }
  if (column == "notes") return FormatStringPointer(volume.notes);
  return "";
}

void SortVolumes(std::vector<datatypes::Network_Storage>& volumes, std::string_view sortby) {
  if (sortby == "id") utils::VolumeById(volumes).Sort();
  if (sortby == "username") utils::VolumeByUsername(volumes).Sort();
  if (sortby == "datacenter") utils::VolumeByDatacenter(volumes).Sort();
  if (sortby == "storage_type") utils::VolumeByStorageType(volumes).Sort();
  if (sortby == "capacity_gb") utils::VolumeByCapacity(volumes).Sort();
  if (sortby == "bytes_used") utils::VolumeByBytesUsed(volumes).Sort();
  if (sortby == "ip_addr") utils::VolumeByIPAddress(volumes).Sort();
  if (sortby == "lunId") utils::VolumeByLunId(volumes).Sort();
  if (sortby == "active_transactions") utils::VolumeByTxnCount(volumes).Sort();
  if (sortby == "created_by") utils::VolumeByCreatedBy(volumes).Sort();
  if (sortby == "mount_addr") utils::VolumeByMountAddr(volumes).Sort();
}

errs::Result<> RunVolumeList(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                             const cliapp::Context& ctx) {
  const std::string sortby = ctx.String("sortby");
  const auto& lists = VolumeListColumns(kind);
  auto columns = validateColumns(sortby, ctx.StringSlice("columns"), lists.defaults, lists.optional, lists.sortable);
  if (!columns) return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: ") + columns.error().Text(), 1));

  auto volumes = storage.ListVolumes(KindName(kind), ctx.String("datacenter"), ctx.String("username"),
                                     ctx.String("storage-type"), ctx.Int("order"));
  if (!volumes) {
    return errs::Fail(frame::Failure("Failed to list volumes on your account.\n", {}, volumes.error()));
  }
  if (!sortby.empty()) SortVolumes(*volumes, sortby);

  auto table = ui.Table(*columns);
  std::vector<std::string> row(columns->size());
  for (const auto& volume : *volumes) {
    for (std::size_t i = 0; i < columns->size(); ++i) row[i] = VolumeCell(volume, (*columns)[i]);
    table->Add(row);
  }
  table->Print();
  return {};
}

}  // namespace dravine::block
