// `dv vs list`: the account's servers, filtered by the service, sorted here, in the chosen columns. Only
// what the table shows is kept while the pages arrive.
#include <algorithm>
#include <optional>
#include <utility>

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
namespace {

const std::vector<std::string> kDefaultColumns = {"id",        "hostname",   "domain",     "cpu",   "memory",
                                                  "public_ip", "private_ip", "datacenter", "action"};
const std::vector<std::string> kOptionalColumns = {"guid", "power_state", "created_by", "tags"};
const std::vector<std::string> kSortColumns = {"id",     "hostname",  "domain",     "cpu",
                                               "memory", "public_ip", "private_ip", "datacenter"};

// Where a server stands in the --sortby order, ranked as the listing orders of utils rank records: servers
// without the key first, among themselves by id (an absent id first); then by the key, numbers by value,
// texts byte-wise. One listing ranks every server by the same key, so only one of number and text counts.
struct SortRank {
  bool hasKey = false;
  std::int64_t number = 0;
  std::string text;
  std::optional<std::int64_t> id;

  bool operator<(const SortRank& other) const {
    if (hasKey != other.hasKey) return !hasKey;
    if (!hasKey) return id < other.id;
    if (number != other.number) return number < other.number;
    return text < other.text;
  }
};

SortRank rankOf(const managers::ListedInstance& g, const std::string& key) {
  SortRank rank;
  auto byNumber = [&rank](const std::optional<std::int64_t>& v) {
    rank.hasKey = v.has_value();
    rank.number = v.value_or(0);
  };
  auto byText = [&rank](const std::optional<std::string>& v) {
    rank.hasKey = v.has_value();
    if (v) rank.text = *v;
  };
  if (key == "id") {
    byNumber(g.id);
  } else if (key == "domain") {
    byText(g.domain);
  } else if (key == "datacenter") {
    if (g.datacenter) byText(g.datacenter->member);
  } else if (key == "cpu") {
    byNumber(g.maxCpu);
  } else if (key == "memory") {
    byNumber(g.maxMemory);
  } else if (key == "public_ip") {
    byText(g.primaryIpAddress);
  } else if (key == "private_ip") {
    byText(g.primaryBackendIpAddress);
  } else {
    byText(g.hostname);
  }
  if (!rank.hasKey) rank.id = g.id;
  return rank;
}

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
  if (column == "created_by") {
    const auto* item = g.billingItem.get();
    if (item && item->member && item->member->member && item->member->member->member) {
      return FormatStringPointer(item->member->member->member->member);
    }
    return "";
  }
  if (column == "tags") {
    if (!g.tagReferences) return "";
    std::vector<std::string> names;
    for (const auto& ref : *g.tagReferences) {
      if (ref.member && ref.member->member) names.push_back(*ref.member->member);
    }
    return StringSliceToString(names);
  }
  return "";
}

// The listing as the pages arrive: each server's cells, packed (cell k of all ends at cellEnds[k]), and its
// rank; the servers themselves are dropped with their page.
struct ServerCells {
  std::vector<std::string> columns;
  std::string key;
  std::string cells;
  std::vector<std::size_t> cellEnds;
  std::vector<std::pair<SortRank, std::size_t>> ranks;  // the rank and position of each server

  void Add(const managers::ListedInstance& g) {
    ranks.emplace_back(rankOf(g, key), ranks.size());
    for (const auto& column : columns) {
      cells += cell(g, column);
      cellEnds.push_back(cells.size());
    }
  }
};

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
  ServerCells listed{*columns, sortby, {}, {}, {}};
  auto read = VirtualServerManager->ListInstancePages(query, [&listed](std::vector<managers::ListedInstance>& page) {
    for (const auto& server : page) listed.Add(server);
  });
  if (!read) {
    return errs::Fail(frame::Failure("Failed to list virtual server instances on your account.\n", {}, read.error()));
  }
  std::stable_sort(listed.ranks.begin(), listed.ranks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  auto table = UI->Table(utils::GetColumnHeader(*columns, kDefaultColumns));
  const std::size_t width = columns->size();
  std::vector<std::string> row(width);
  for (const auto& ranked : listed.ranks) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t k = ranked.second * width + i;
      const std::size_t begin = k == 0 ? 0 : listed.cellEnds[k - 1];
      row[i].assign(listed.cells, begin, listed.cellEnds[k] - begin);
    }
    table->Add(row);
  }
  table->Print();
  return {};
}

}  // namespace dravine::vs
