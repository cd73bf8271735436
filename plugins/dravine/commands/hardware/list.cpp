// `dv hardware list`: the account's servers, filtered, sorted by one column, with the default columns and
// the asked-for optional ones.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::hardware {
namespace {

const std::vector<std::string> kDefaultColumns{"id",         "hostname",   "domain", "public_ip",
                                               "private_ip", "datacenter", "status"};
const std::vector<std::string> kOptionalColumns{"guid", "cpu", "memory", "os", "ipmi_ip", "created", "created_by",
                                                "tags"};

std::vector<std::string> sortColumns() {
  std::vector<std::string> all = kDefaultColumns;
  all.insert(all.end(), kOptionalColumns.begin(), kOptionalColumns.end());
  return all;
}

/// The cell of one column; a cell whose record on the way is absent is the empty text.
std::string cell(const managers::ListedHardware& s, std::string_view column) {
  if (column == "id") return utils::FormatIntPointer(s.id);
  if (column == "guid") return utils::FormatStringPointer(s.globalIdentifier);
  if (column == "hostname") return utils::FormatStringPointer(s.hostname);
  if (column == "domain") return utils::FormatStringPointer(s.domain);
  if (column == "cpu") return utils::FormatUIntPointer(s.processorPhysicalCoreAmount);
  if (column == "memory") return utils::FormatUIntPointer(s.memoryCapacity);
  if (column == "public_ip") return utils::FormatStringPointer(s.primaryIpAddress);
  if (column == "private_ip") return utils::FormatStringPointer(s.primaryBackendIpAddress);
  if (column == "ipmi_ip") return utils::FormatStringPointer(s.networkManagementIpAddress);
  if (column == "created") return utils::FormatDVTimePointer(s.provisionDate);
  if (column == "tags") return frame::TagNames(s.tagReferences);
  if (column == "os") {
    const auto* os = s.operatingSystem.get();
    return os && os->member && os->member->member ? utils::FormatStringPointer(os->member->member->member) : "";
  }
  if (column == "status") return s.hardwareStatus ? utils::FormatStringPointer(s.hardwareStatus->member) : "";
  if (column == "datacenter") return s.datacenter ? utils::FormatStringPointer(s.datacenter->member) : "";
  if (column == "created_by") return frame::OrderedByCell(s.billingItem);
  return "";
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  const std::string sortby = ctx.String("sortby");
  auto columns = utils::ValidateColumns(sortby, ctx.StringSlice("columns"), kDefaultColumns, kOptionalColumns,
                                        sortColumns());
  if (!columns) return errs::Fail(frame::ExitError(columns.error().Text(), 1));

  managers::HardwareQuery query;
  query.Tags = ctx.StringSlice("tag");
  query.Cores = ctx.Int("cpu");
  query.Memory = ctx.Int("memory");
  query.Hostname = ctx.String("hostname");
  query.Domain = ctx.String("domain");
  query.Datacenter = ctx.String("datacenter");
  query.PortSpeed = ctx.Int("network");
  query.PublicIP = ctx.String("public-ip");
  query.PrivateIP = ctx.String("private-ip");
  query.Owner = ctx.String("owner");
  query.OrderId = ctx.Int("order");
  // Each server becomes its row as it is read; a sort column without an order is refused once the read is done.
  // Without a sort column by host name; "tags" has no order.
  const auto rankOf = utils::RankerOf<utils::Listing::Hardware, managers::ListedHardware>(
      sortby.empty() ? std::string_view("hostname") : std::string_view(sortby));
  const bool ordered = rankOf != nullptr;
  frame::ListedRows listed(*columns);
  auto read = HardwareServerManager->ListHardware(query, [&](const managers::ListedHardware& server) {
    if (ordered) listed.Add(server, frame::ListingRank(rankOf(server)), cell);
  });
  if (!read) {
    return errs::Fail(frame::Failure("Failed to get hardware servers on your account.\n", text::Value(),
                                     read.error()));
  }
  if (!ordered) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: --sortby '{{.Column}}' is not supported.", text::Map{{"Column", sortby}}), 1));
  }
  listed.Print(*UI, utils::GetColumnHeader(*columns, kDefaultColumns));
  return {};
}

}  // namespace dravine::hardware
