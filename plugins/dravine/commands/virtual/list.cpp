// `dv vs list`: the account's servers, filtered by the service, sorted here, in the chosen columns. Only
// what the table shows is kept while the pages arrive.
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

// The cell of one column; a value whose record is missing gives the empty text.
std::string cell(const managers::ListedInstance& g, const std::string& column) {
  using namespace utils;
  if (column == "id") return FormatIntPointer(g.id);
  if (column == "guid") return FormatStringPointer(g.globalIdentifier);
  if (column == "hostname") return FormatStringPointer(g.hostname);
  if (column == "domain") return FormatStringPointer(g.domain);
  if (column == "cpu") return FormatIntPointer(g.maxCpu);
  if (column == "memory") return FormatIntPointer(g.maxMemory);
  if (column == "public_ip") return FormatStringPointer(g.primaryIpAddress);
  if (column == "private_ip") return FormatStringPointer(g.primaryBackendIpAddress);
  if (column == "datacenter") return g.datacenter ? FormatStringPointer(g.datacenter->member) : "";
  if (column == "action") {
    const auto& transaction = g.activeTransaction;
    return transaction && transaction->member ? FormatStringPointer(transaction->member->member) : "";
  }
  if (column == "power_state") return g.powerState ? FormatStringPointer(g.powerState->member) : "";
  if (column == "created_by") return frame::OrderedByCell(g.billingItem);
  if (column == "tags") return frame::TagNames(g.tagReferences);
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
  // Without a sort column (or with one that has no order) by host name.
  using Listed = managers::ListedInstance;
  auto rankOf = utils::RankerOf<utils::Listing::VirtualGuests, Listed>(sortby);
  if (rankOf == nullptr) rankOf = utils::RankerOf<utils::Listing::VirtualGuests, Listed>("hostname");
  frame::ListedRows listed(*columns);
  auto read = VirtualServerManager->ListInstancePages(
      query, [&listed, rankOf](std::vector<managers::ListedInstance>& page) {
        for (const auto& server : page) listed.Add(server, frame::ListingRank(rankOf(server)), cell);
      });
  if (!read) {
    return errs::Fail(frame::Failure("Failed to list virtual server instances on your account.\n", {}, read.error()));
  }
  listed.Print(*UI, utils::GetColumnHeader(*columns, kDefaultColumns));
  return {};
}

}  // namespace dravine::vs
