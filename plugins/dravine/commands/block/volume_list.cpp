// Listing block and file volumes.
#include "plugins/dravine/commands/block/volume_list.hpp"

#include <algorithm>

#include "common/text/strings.hpp"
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

std::string VolumeCell(const managers::ListedVolume& volume, std::string_view column) {
  using utils::FormatStringPointer;
  if (column == "id") return utils::FormatIntPointer(volume.id);
  if (column == "username") return FormatStringPointer(volume.username);
  if (column == "datacenter") {
    if (!volume.serviceResource || !volume.serviceResource->member) return "";
    return FormatStringPointer(volume.serviceResource->member->member);
  }
  if (column == "storage_type") {
    return volume.storageType ? text::ToLowerASCII(FormatStringPointer(volume.storageType->member)) : "";
  }
  if (column == "capacity_gb") return utils::FormatIntPointer(volume.capacityGb);
  if (column == "bytes_used") return FormatStringPointer(volume.bytesUsed);
  if (column == "ip_addr") return FormatStringPointer(volume.serviceResourceBackendIpAddress);
  if (column == "lunId") return FormatStringPointer(volume.lunId);
  if (column == "active_transactions") return utils::FormatUIntPointer(volume.activeTransactionCount);
  if (column == "mount_addr") return FormatStringPointer(volume.fileNetworkMountAddress);
  if (column == "created_by") return frame::OrderedByCell(volume.billingItem);
  if (column == "notes") return FormatStringPointer(volume.notes);
  return "";
}

errs::Result<> RunVolumeList(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                             const cliapp::Context& ctx) {
  const std::string sortby = ctx.String("sortby");
  const auto& lists = VolumeListColumns(kind);
  auto columns = validateColumns(sortby, ctx.StringSlice("columns"), lists.defaults, lists.optional, lists.sortable);
  if (!columns) return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: ") + columns.error().Text(), 1));

  // Without a sort column every volume ranks the same (the reply's order).
  const auto rankOf = utils::RankerOf<utils::Listing::Volumes, managers::ListedVolume>(sortby);
  frame::ListedRows listed(*columns);
  auto read = storage.ListVolumePages(KindName(kind), ctx.String("datacenter"), ctx.String("username"),
                                      ctx.String("storage-type"), ctx.Int("order"),
                                      [&listed, rankOf](std::vector<managers::ListedVolume>& page) {
                                        for (const auto& volume : page) {
                                          listed.Add(volume, rankOf ? frame::ListingRank(rankOf(volume)) : frame::ListingRank(),
                                                     VolumeCell);
                                        }
                                      });
  if (!read) return errs::Fail(frame::Failure("Failed to list volumes on your account.\n", {}, read.error()));
  listed.Print(ui, *columns);
  return {};
}

}  // namespace dravine::block
