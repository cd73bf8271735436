// The VLAN commands.
#include "plugins/dravine/commands/vlan/vlan.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "cliapp/exit.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/frame/network.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vlan {
namespace {

using i18n::T;

std::string yesNo(bool yes) { return yes ? T("Yes") : T("No"); }

errs::Result<std::int64_t> vlanId(const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 1, "Incorrect Usage: This command requires one argument."); !ok) {
    return std::unexpected(ok.error());
  }
  auto id = utils::ResolveVlanId(ctx.Args()[0]);
  if (!id) return errs::Fail(frame::ExitError(T("Incorrect Usage: The VLAN ID has to be a positive integer."), 1));
  return *id;
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  auto vlans =
      NetworkManager->ListVlans(ctx.String("datacenter"), ctx.Int("number"), ctx.String("name"), ctx.Int("order"));
  if (!vlans) return errs::Fail(frame::Failure("Failed to list VLANs on your account.\n", {}, vlans.error()));

  const std::string sortby = ctx.String("sortby");
  if (!utils::SortByColumn<utils::Listing::Vlans>(*vlans, sortby) && !sortby.empty()) {
    return errs::Fail(frame::ExitError(
        T("Incorrect Usage: --sortby {{.Column}} is not supported.", text::Map{{"Column", sortby}}), 1));
  }

  auto table = UI->Table({T("ID"), T("number"), T("name"), T("firewall"), T("network_space"), T("primary_router"),
                          T("hardware"), T("virtual_servers"), T("public_ips")});
  for (const auto& vlan : *vlans) {
    const auto* router = vlan.primaryRouter.get();
    table->Add({utils::FormatIntPointer(vlan.id), utils::FormatIntPointer(vlan.vlanNumber),
                utils::FormatStringPointer(vlan.name), yesNo(frame::Count(vlan.firewallInterfaces) > 0),
                utils::FormatStringPointer(vlan.networkSpace),
                router == nullptr ? std::string() : utils::FormatStringPointer(router->hostname),
                utils::FormatUIntPointer(vlan.hardwareCount), utils::FormatUIntPointer(vlan.virtualGuestCount),
                utils::FormatUIntPointer(vlan.totalPrimaryIpAddressCount)});
  }
  table->Print();
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = vlanId(ctx);
  if (!id) return std::unexpected(id.error());
  auto vlan = NetworkManager->GetVlan(*id, "");
  if (!vlan) {
    return errs::Fail(frame::Failure("Failed to get VLAN: {{.VLANID}}.\n", text::Map{{"VLANID", *id}}, vlan.error()));
  }

  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("id"), utils::FormatIntPointer(vlan->id)});
  table->Add({T("number"), utils::FormatIntPointer(vlan->vlanNumber)});
  if (const auto* router = vlan->primaryRouter.get()) {
    table->Add({T("datacenter"), utils::FormatStringPointer(router->datacenterName)});
    table->Add({T("primary_router"), utils::FormatStringPointer(router->fullyQualifiedDomainName)});
  }
  table->Add({T("firewall"), yesNo(frame::Count(vlan->firewallInterfaces) > 0)});
  if (frame::Count(vlan->subnets) > 0) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& subnet : *vlan->subnets) {
      rows.push_back({utils::FormatIntPointer(subnet.id), utils::FormatStringPointer(subnet.networkIdentifier),
                      utils::FormatStringPointer(subnet.netmask), utils::FormatStringPointer(subnet.gateway),
                      utils::FormatStringPointer(subnet.subnetType),
                      utils::FormatDVFloatPointerToInt(subnet.usableIpAddressCount)});
    }
    table->Add(
        {T("subnets"),
         frame::NestedTable({T("ID"), T("identifier"), T("netmask"), T("gateway"), T("type"), T("usable_ips")}, rows)});
  } else {
    table->Add({T("subnets"), T("none")});
  }
  if (!ctx.IsSet("no-vs")) table->Add({T("virtual servers"), frame::ServersCell(vlan->virtualGuests)});
  if (!ctx.IsSet("no-hardware")) table->Add({T("hardware"), frame::ServersCell(vlan->hardware)});
  table->Print();
  return {};
}

std::optional<std::string> CreateOptionsRefusal(const CreateOptions& options, const std::string& cliName) {
  const text::Map hint{{"CommandName", cliName}};
  if (options.router) {
    if (!options.datacenter && !options.vlanType) return std::nullopt;
    return T(
        "Incorrect Usage: [-r|--router] is not allowed with [-d|--datacenter] or [-t|--vlan-type].\n"
        "Run '{{.CommandName}} dv vlan options' to check available options.",
        hint);
  }
  if (options.datacenter && options.vlanType) {
    if (options.type == "public" || options.type == "private") return std::nullopt;
    return T(
        "Incorrect Usage: [-t|--vlan-type] is required, must be either public or private.\n"
        "Run '{{.CommandName}} dv vlan options' to check available options.",
        hint);
  }
  return T(
      "Incorrect Usage: [-d|--datacenter] and [-t|--vlan-type] are required.\n"
      "Run '{{.CommandName}} dv vlan options' to check available options.",
      hint);
}

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  const CreateOptions options{.router = ctx.IsSet("router"),
                              .datacenter = ctx.IsSet("datacenter"),
                              .vlanType = ctx.IsSet("vlan-type"),
                              .type = ctx.String("vlan-type")};
  if (auto refusal = CreateOptionsRefusal(options, Context->CLIName())) {
    return errs::Fail(frame::ExitError(*refusal, 1));
  }
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  auto receipt = NetworkManager->AddVlan(ctx.String("vlan-type"), ctx.String("datacenter"), ctx.String("router"),
                                         ctx.String("name"));
  if (!receipt) return errs::Fail(frame::Failure("Failed to add VLAN.\n", {}, receipt.error()));
  UI->Ok();
  UI->Say(T("The order {{.OrderID}} was placed.", text::Map{{"OrderID", utils::FormatIntPointer(receipt->orderId)}}));
  return {};
}

errs::Result<> EditCommand::Run(cliapp::Context& ctx) const {
  auto id = vlanId(ctx);
  if (!id) return std::unexpected(id.error());
  if (!ctx.IsSet("name")) return errs::Fail(frame::ExitError(T("Incorrect Usage: [-n|--name] is required."), 1));
  const text::Map values{{"VlanID", *id}};
  if (auto edited = NetworkManager->EditVlan(*id, ctx.String("name")); !edited) {
    return errs::Fail(frame::Failure("Failed to edit VLAN: {{.VlanID}}.\n", values, edited.error()));
  }
  frame::Succeed(*UI, "VLAN {{.VlanID}} was updated.", values);
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = vlanId(ctx);
  if (!id) return std::unexpected(id.error());
  const text::Map values{{"ID", *id}};
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This will cancel the VLAN: {{.ID}} and cannot be undone. Continue?",
                                       values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto cancelled = NetworkManager->CancelVLAN(*id); !cancelled) {
    return errs::Fail(frame::FailureOrNotFound("Failed to cancel VLAN {{.ID}}.\n",
                                               "Unable to find VLAN with ID {{.ID}}.\n", values, cancelled.error()));
  }
  frame::Succeed(*UI, "VLAN {{.ID}} was cancelled.", values);
  return {};
}

errs::Result<> OptionsCommand::Run(cliapp::Context&) const {
  auto datacenters = NetworkManager->ListDatacenters();
  if (!datacenters) return errs::Fail(frame::Failure("Failed to list datacenters.\n", {}, datacenters.error()));
  std::vector<std::pair<std::string, std::int64_t>> byName;
  for (const auto& [id, name] : *datacenters) byName.emplace_back(name, id);
  std::sort(byName.begin(), byName.end());

  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
  for (const auto& [name, id] : byName) {
    std::string routers;
    if (auto found = NetworkManager->ListRouters(id)) {
      routers = utils::StringSliceToString(*found);
    } else {
      *cliapp::ErrWriter() << T("Could not list the routers of datacenter {{.Datacenter}}: {{.Error}}",
                                text::Map{{"Datacenter", name}, {"Error", found.error().Text()}})
                           << std::endl;
    }
    rows.push_back({name, routers});
    names.push_back(name);
  }
  const std::string routerTable = frame::NestedTable({T("datacenter"), T("hostname")}, rows);

  auto table = UI->Table({T("name"), T("value")});
  table->Add({T("VLAN type"), "public,private"});
  table->Add({T("datacenters"), utils::StringSliceToString(names)});
  table->Add({T("subnet size "), "8,16,32"});
  table->Add({T("routers"), routerTable});
  table->Print();
  return {};
}

}  // namespace dravine::vlan
