// `dv vs list`: the account's servers, filtered by the service, sorted here, in the chosen columns.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
namespace {

const std::vector<std::string> kDefaultColumns = {"id",        "hostname",   "domain",     "cpu",   "memory",
                                                  "public_ip", "private_ip", "datacenter", "action"};
const std::vector<std::string> kOptionalColumns = {"guid", "power_state", "created_by", "tags"};
const std::vector<std::string> kSortColumns = {"id",     "hostname",  "domain",     "cpu",
                                               "memory", "public_ip", "private_ip", "datacenter"};

void sortServers(std::vector<datatypes::Virtual_Guest>& servers, const std::string& key) {
  if (key == "id") return utils::VirtualGuestById(servers).Sort();
  if (key == "domain") return utils::VirtualGuestByDomain(servers).Sort();
  if (key == "datacenter") return utils::VirtualGuestByDatacenter(servers).Sort();
  if (key == "cpu") return utils::VirtualGuestByCPU(servers).Sort();
  if (key == "memory") return utils::VirtualGuestByMemory(servers).Sort();
  if (key == "public_ip") return utils::VirtualGuestByPrimaryIp(servers).Sort();
  if (key == "private_ip") return utils::VirtualGuestByBackendIp(servers).Sort();
  utils::VirtualGuestByHostname(servers).Sort();
}

// The cell of one column; a value whose record is missing gives the empty text.
std::string cell(const datatypes::Virtual_Guest& g, const std::string& column) {
  using namespace utils;
  if (column == "id") return FormatIntPointer(g.id);
  if (column == "guid") return FormatStringPointer(g.globalIdentifier);
  if (column == "hostname") return FormatStringPointer(g.hostname);
  if (column == "domain") return FormatStringPointer(g.domain);
  if (column == "cpu") return FormatIntPointer(g.maxCpu);
  if (column == "memory") return FormatIntPointer(g.maxMemory);
  if (column == "public_ip") return FormatStringPointer(g.primaryIpAddress);
  if (column == "private_ip") return FormatStringPointer(g.primaryBackendIpAddress);
  if (column == "datacenter") return g.datacenter ? FormatStringPointer(g.datacenter->name) : "";
  if (column == "action") {
    if (g.activeTransaction && g.activeTransaction->transactionStatus) {
      return FormatStringPointer(g.activeTransaction->transactionStatus->name);
    }
    return "";
  }
  if (column == "power_state") return g.powerState ? FormatStringPointer(g.powerState->name) : "";
  if (column == "created_by") {
    const auto* item = g.billingItem.get();
    if (item && item->orderItem && item->orderItem->order && item->orderItem->order->userRecord) {
      return FormatStringPointer(item->orderItem->order->userRecord->username);
    }
    return "";
  }
  if (column == "tags") return g.tagReferences ? TagRefsToString(*g.tagReferences) : "";
  return "";
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  const std::string sortby = ctx.String("sortby");
  auto columns =
      utils::ValidateColumns(sortby, ctx.StringSlice("columns"), kDefaultColumns, kOptionalColumns, kSortColumns);
  if (!columns) return errs::Fail(frame::ExitError(columns.error().Text(), 1));
  if (ctx.IsSet("hourly") && ctx.IsSet("monthly")) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: [--hourly] is not allowed with [--monthly]."), 1));
  }
  managers::InstanceQuery query;
  query.Hourly = ctx.IsSet("hourly");
  query.Monthly = ctx.IsSet("monthly");
  query.Domain = ctx.String("domain");
  query.Hostname = ctx.String("hostname");
  query.Datacenter = ctx.String("datacenter");
  query.PublicIP = ctx.String("public-ip");
  query.PrivateIP = ctx.String("private-ip");
  query.Owner = ctx.String("owner");
  query.CPU = ctx.Int("cpu");
  query.Memory = ctx.Int("memory");
  query.Network = ctx.Int("network");
  query.OrderId = ctx.Int("order");
  query.Tags = ctx.StringSlice("tag");
  auto servers = VirtualServerManager->ListInstances(query);
  if (!servers) {
    return errs::Fail(
        frame::Failure("Failed to list virtual server instances on your account.\n", {}, servers.error()));
  }
  sortServers(*servers, sortby);

  frame::PrintColumns(*UI, utils::GetColumnHeader(*columns, kDefaultColumns), *columns, *servers, cell);
  return {};
}

}  // namespace dravine::vs
