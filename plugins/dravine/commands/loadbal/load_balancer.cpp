// The commands on whole load balancers and the catalogues: list, detail, create-options, create,
// cancel, health-checks, routing-methods and routing-types.
#include <sstream>

#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/product.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/loadbal/common.hpp"
#include "plugins/dravine/commands/loadbal/loadbal.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"
#include "terminal/table.hpp"

namespace dravine::loadbal {
namespace {

using i18n::T;
using utils::FormatBoolPointer;
using utils::FormatIntPointer;
using utils::FormatStringPointer;

// The datacenter name of the first hardware entry, "-" when there is none.
std::string datacenterName(const managers::LoadBalancer& lb) {
  if (!lb.loadBalancerHardware || lb.loadBalancerHardware->empty()) return "-";
  const auto& datacenter = lb.loadBalancerHardware->front().datacenter;
  return datacenter ? FormatStringPointer(datacenter->name) : "-";
}

std::string addressText(const datatypes::Box<datatypes::Network_Subnet_IpAddress>& address) {
  return address ? FormatStringPointer(address->ipAddress) : "-";
}

std::string sslOffload(const managers::LoadBalancer& lb) {
  if (!lb.sslEnabledFlag.value_or(false)) return T("Not Supported");
  return lb.sslActiveFlag.value_or(false) ? T("On") : T("Off");
}

std::string kind(const managers::LoadBalancer& lb) {
  if (lb.dedicatedFlag.value_or(false)) return T("Dedicated");
  if (lb.highAvailabilityFlag.value_or(false)) return T("HA");
  return T("Standard");
}

// "ID:name" of a catalogue entry the record refers to; "-" for what is absent.
template <class Entry>
std::string idAndName(const std::optional<std::int64_t>& id, const datatypes::Box<Entry>& entry) {
  return FormatIntPointer(id) + ":" + (entry ? FormatStringPointer(entry->name) : "-");
}

// A "Name"/"Value" table of the same kind as the UI's, printed into a buffer: the text of one cell.
std::string nameValueTable(const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, {T("Name"), T("Value")});
  for (const auto& row : rows) table->Add(row);
  table->Print();
  return buffer.str();
}

std::string serviceCell(const datatypes::Network_Application_Delivery_Controller_LoadBalancer_Service& service) {
  std::string check = "-:-";
  if (service.healthChecks && !service.healthChecks->empty()) {
    const auto& first = service.healthChecks->front();
    check = idAndName(first.healthCheckTypeId, first.type);
  }
  std::string weight = "-";
  if (service.groupReferences && !service.groupReferences->empty()) {
    weight = FormatIntPointer(service.groupReferences->front().weight);
  }
  return nameValueTable({{T("Service ID"), FormatIntPointer(service.id)},
                         {T("IP address"), addressText(service.ipAddress)},
                         {T("Port"), FormatIntPointer(service.port)},
                         {T("Health check"), check},
                         {T("Weight"), weight},
                         {T("Enabled"), FormatIntPointer(service.enabled)},
                         {T("Status"), FormatStringPointer(service.status)}});
}

std::string groupCell(const datatypes::Network_Application_Delivery_Controller_LoadBalancer_VirtualServer& server,
                      const datatypes::Network_Application_Delivery_Controller_LoadBalancer_Service_Group& group) {
  std::vector<std::vector<std::string>> rows = {
      {T("Guest ID"), FormatIntPointer(server.id)},
      {T("Port"), FormatIntPointer(server.port)},
      {T("Allocation"), FormatIntPointer(server.allocation) + "%"},
      {T("Routing type"), idAndName(group.routingTypeId, group.routingType)},
      {T("Routing method"), idAndName(group.routingMethodId, group.routingMethod)},
  };
  if (group.services) {
    int k = 0;
    for (const auto& service : *group.services)
      rows.push_back({T("Service ") + std::to_string(++k), serviceCell(service)});
  }
  return nameValueTable(rows);
}

// One "ID"/"Name" table of a catalogue, sorted by id.
template <class Adapter, class Entry>
void printCatalogue(terminal::UI& ui, std::vector<Entry> entries) {
  Adapter{entries}.Sort();
  auto table = ui.Table({T("ID"), T("Name")});
  for (const auto& e : entries) table->Add({FormatIntPointer(e.id), FormatStringPointer(e.name)});
  table->Print();
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  auto balancers =
      LoadBalancerManager->GetLocalLoadBalancers(ctx.String("datacenter"), ctx.Int("order"), ctx.String("ip-address"));
  if (!balancers) {
    return errs::Fail(frame::Failure("Failed to get load balancers on your account.", {}, balancers.error()));
  }
  if (balancers->empty()) {
    UI->Say(T("No load balancer was found."));
    return {};
  }
  auto table =
      UI->Table({T("ID"), T("VIP Address"), T("Location"), T("SSL Offload"), T("Connections/second"), T("Type")});
  for (const auto& lb : *balancers) {
    table->Add({FormatIntPointer(lb.id), addressText(lb.ipAddress), datacenterName(lb), sslOffload(lb),
                FormatIntPointer(lb.connectionLimit), kind(lb)});
  }
  table->Print();
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = LoadBalancerID(ctx, 0);
  if (!id) return std::unexpected(id.error());
  auto lb = LoadBalancerManager->GetLocalLoadBalancer(*id, "");
  if (!lb) {
    return errs::Fail(frame::Failure("Failed to get load balancer with ID {{.LoadbalID}}.\n",
                                     frame::IDValues("LoadbalID", *id), lb.error()));
  }
  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("ID"), FormatIntPointer(lb->id)});
  table->Add({T("IP address"), addressText(lb->ipAddress)});
  table->Add({T("Datacenter"), datacenterName(*lb)});
  table->Add({T("Connections limit"), FormatIntPointer(lb->connectionLimit)});
  table->Add({T("Dedicated"), FormatBoolPointer(lb->dedicatedFlag)});
  table->Add({T("HA"), FormatBoolPointer(lb->highAvailabilityFlag)});
  table->Add({T("SSL enabled"), FormatBoolPointer(lb->sslEnabledFlag)});
  table->Add({T("SSL active"), FormatBoolPointer(lb->sslActiveFlag)});
  if (lb->virtualServers) {
    int n = 0;
    for (const auto& server : *lb->virtualServers) {
      if (!server.serviceGroups) continue;
      for (const auto& group : *server.serviceGroups) {
        table->Add({T("Service Group ") + std::to_string(++n), groupCell(server, group)});
      }
    }
  }
  table->Print();
  return {};
}

errs::Result<> OptionsCommand::Run(cliapp::Context&) const {
  auto items = LoadBalancerManager->GetLBPackages();
  if (!items) return errs::Fail(frame::Failure("Failed to get load balancer product packages.", {}, items.error()));
  // Items without a first price that has a recurring fee cannot be ordered by fee: they follow the others.
  auto hasFee = [](const datatypes::Product_Item& item) {
    return item.prices && !item.prices->empty() && item.prices->front().recurringFee.has_value();
  };
  std::vector<datatypes::Product_Item> priced, unpriced;
  for (auto& item : *items) (hasFee(item) ? priced : unpriced).push_back(std::move(item));
  utils::LBProductItemByPrice{priced}.Sort();
  for (auto& item : unpriced) priced.push_back(std::move(item));
  auto table = UI->Table({T("Price ID"), T("Capacity"), T("Description"), T("Price")});
  for (const auto& item : priced) {
    const auto* price = item.prices && !item.prices->empty() ? &item.prices->front() : nullptr;
    table->Add({price ? FormatIntPointer(price->id) : "-", utils::FormatDVFloatPointerToInt(item.capacity),
                FormatStringPointer(item.description),
                price ? utils::FormatDVFloatPointerToFloat(price->recurringFee) : "-"});
  }
  table->Print();
  return {};
}

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 2); !counted) return std::unexpected(counted.error());
  auto priceId = frame::ParseID(ctx.Args()[0], "Incorrect Usage: The price ID has to be a positive integer.");
  if (!priceId) return std::unexpected(priceId.error());
  const std::string location = ctx.Args()[1];
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  auto receipt = LoadBalancerManager->AddLocalLoadBalancer(*priceId, location);
  if (!receipt) {
    return errs::Fail(frame::Failure("Failed to create load balancer with price ID {{.PriceID}} on {{.Location}}.\n",
                                     text::Map{{"PriceID", *priceId}, {"Location", location}}, receipt.error()));
  }
  const text::Map values{{"OrderID", receipt->orderId.value_or(0)}, {"CommandName", Context->CLIName()}};
  frame::Succeed(*UI, "Order {{.OrderID}} was placed.", values);
  UI->Say(
      T("Load balancer is being created. Run '{{.CommandName}} dv loadbal list --order {{.OrderID}}' to find this "
        "load balancer after it is ready.",
        values));
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  if (auto counted = RequireArgs(ctx, 1); !counted) return std::unexpected(counted.error());
  auto id = LoadBalancerID(ctx, 0);
  if (!id) return std::unexpected(id.error());
  const auto values = frame::IDValues("LBID", *id);
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This will cancel the load balancer: {{.LBID}} and cannot be undone. Continue?", values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto done = LoadBalancerManager->CancelLoadBalancer(*id); !done) {
    return errs::Fail(frame::Failure("Failed to cancel load balancer {{.LBID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Load balancer {{.LBID}} is cancelled.", values);
  return {};
}

errs::Result<> HealthChecksCommand::Run(cliapp::Context&) const {
  auto types = LoadBalancerManager->GetHealthCheckTypes();
  if (!types) return errs::Fail(frame::Failure("Failed to get health check types.", {}, types.error()));
  printCatalogue<utils::HCTypesByID>(*UI, std::move(*types));
  return {};
}

errs::Result<> RoutingMethodCommand::Run(cliapp::Context&) const {
  auto methods = LoadBalancerManager->GetRoutingMethods();
  if (!methods) return errs::Fail(frame::Failure("Failed to get routing methods.", {}, methods.error()));
  printCatalogue<utils::RoutingMethodsByID>(*UI, std::move(*methods));
  return {};
}

errs::Result<> RoutingTypeCommand::Run(cliapp::Context&) const {
  auto types = LoadBalancerManager->GetRoutingTypes();
  if (!types) return errs::Fail(frame::Failure("Failed to get routing types.", {}, types.error()));
  printCatalogue<utils::RoutingTypesByID>(*UI, std::move(*types));
  return {};
}

}  // namespace dravine::loadbal
