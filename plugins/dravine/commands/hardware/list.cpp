// `dv hardware list`: the account's servers, filtered, sorted by one column, with the default columns and
// the asked-for optional ones.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include <string_view>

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

/// Sorts by the column; false for a sort column without an order ("tags").
bool sortBy(const std::string& column, std::vector<datatypes::Hardware_Server>& servers) {
  if (column.empty() || column == "hostname") {
    utils::HardwareByHostname(servers).Sort();
  } else if (column == "id") {
    utils::HardwareById(servers).Sort();
  } else if (column == "guid") {
    utils::HardwareByGuid(servers).Sort();
  } else if (column == "domain") {
    utils::HardwareByDomain(servers).Sort();
  } else if (column == "datacenter") {
    utils::HardwareByLocation(servers).Sort();
  } else if (column == "cpu") {
    utils::HardwareByCPU(servers).Sort();
  } else if (column == "memory") {
    utils::HardwareByMemory(servers).Sort();
  } else if (column == "os") {
    utils::HardwareByOS(servers).Sort();
  } else if (column == "public_ip") {
    utils::HardwareByPublicIP(servers).Sort();
  } else if (column == "private_ip") {
    utils::HardwareByPrivateIP(servers).Sort();
  } else if (column == "ipmi_ip") {
    utils::HardwareByRemoteIP(servers).Sort();
  } else if (column == "created") {
    utils::HardwareByCreated(servers).Sort();
  } else if (column == "created_by") {
    utils::HardwareByCreatedBy(servers).Sort();
  } else if (column == "status") {
    utils::HardwareByStatus(servers).Sort();
  } else {
    return false;
  }
  return true;
}

/// The cell of one column; a cell whose record on the way is absent is the empty text.
std::string cell(const datatypes::Hardware_Server& s, std::string_view column) {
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
  if (column == "tags") return s.tagReferences ? utils::TagRefsToString(*s.tagReferences) : std::string();
  if (column == "os") {
    if (s.operatingSystem && s.operatingSystem->softwareLicense &&
        s.operatingSystem->softwareLicense->softwareDescription) {
      return utils::FormatStringPointer(s.operatingSystem->softwareLicense->softwareDescription->name);
    }
    return "";
  }
  if (column == "status") return s.hardwareStatus ? utils::FormatStringPointer(s.hardwareStatus->status) : "";
  if (column == "datacenter") return s.datacenter ? utils::FormatStringPointer(s.datacenter->name) : "";
  if (column == "created_by") {
    if (s.billingItem && s.billingItem->orderItem && s.billingItem->orderItem->order &&
        s.billingItem->orderItem->order->userRecord) {
      return utils::FormatStringPointer(s.billingItem->orderItem->order->userRecord->username);
    }
    return "";
  }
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
  auto servers = HardwareServerManager->ListHardware(query);
  if (!servers) {
    return errs::Fail(frame::Failure("Failed to get hardware servers on your account.\n", text::Value(),
                                     servers.error()));
  }
  if (!sortBy(sortby, *servers)) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: --sortby '{{.Column}}' is not supported.", text::Map{{"Column", sortby}}), 1));
  }

  frame::PrintColumns(*UI, utils::GetColumnHeader(*columns, kDefaultColumns), *columns, *servers, cell);
  return {};
}

}  // namespace dravine::hardware
