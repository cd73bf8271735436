// The subnet commands.
#include "plugins/dravine/commands/subnet/subnet.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/frame/network.hpp"
#include "plugins/dravine/commands/frame/order_cost.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::subnet {
namespace {

using i18n::T;

errs::Result<std::int64_t> subnetId(const cliapp::Context& ctx) {
  if (auto ok = frame::RequireArgs(ctx, 1, "Incorrect Usage: This command requires one argument."); !ok) {
    return std::unexpected(ok.error());
  }
  auto id = utils::ResolveSubnetId(ctx.Args()[0]);
  if (!id) return errs::Fail(frame::ExitError(T("Incorrect Usage: The subnet ID has to be a positive integer."), 1));
  return *id;
}

// "10.0.0.0/26", each part "-" when absent.
std::string identifier(const datatypes::Network_Subnet& subnet) {
  return utils::FormatStringPointer(subnet.networkIdentifier) + "/" + utils::FormatIntPointer(subnet.cidr);
}

const std::vector<std::string> kColumns{"id", "identifier", "type", "network_space", "datacenter", "vlan_id",
                                        "IPs", "hardware", "vs"};

/// The cell of one column; a cell whose VLAN or datacenter is absent is the empty text, an absent list counts 0.
std::string cell(const managers::ListedAccountSubnet& s, std::string_view column) {
  const auto* vlan = s.networkVlan.get();
  if (column == "id") return utils::FormatIntPointer(s.id);
  if (column == "identifier") return utils::FormatStringPointer(s.networkIdentifier);
  if (column == "type") return utils::FormatStringPointer(s.subnetType);
  if (column == "network_space") return vlan == nullptr ? std::string() : utils::FormatStringPointer(vlan->networkSpace);
  if (column == "datacenter") return s.datacenter ? utils::FormatStringPointer(s.datacenter->member) : std::string();
  if (column == "vlan_id") return vlan == nullptr ? std::string() : utils::FormatIntPointer(vlan->id);
  if (column == "IPs") return std::to_string(s.ipAddresses.count.value_or(0));
  if (column == "hardware") return std::to_string(s.hardware.count.value_or(0));
  return std::to_string(s.virtualGuests.count.value_or(0));
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  const std::int64_t version = ctx.IsSet("v4") ? 4 : ctx.IsSet("v6") ? 6 : 0;
  const std::string sortby = ctx.String("sortby");
  // Each subnet becomes its row as it is read; an unknown sort column is refused once the read is done.
  // Without a sort column by id.
  const auto rankOf = utils::RankerOf<utils::Listing::Subnets, managers::ListedAccountSubnet>(
      sortby.empty() ? std::string_view("id") : std::string_view(sortby));
  const bool ordered = rankOf != nullptr;
  frame::ListedRows listed(kColumns);
  auto read = NetworkManager->ListSubnets(ctx.String("identifier"), ctx.String("datacenter"), version,
                                          ctx.String("subnet-type"), ctx.String("network-space"), ctx.Int("order"),
                                          [&](const managers::ListedAccountSubnet& subnet) {
                                            if (ordered) listed.Add(subnet, frame::ListingRank(rankOf(subnet)), cell);
                                          });
  if (!read) return errs::Fail(frame::Failure("Failed to list subnets on your account.\n", {}, read.error()));
  if (!ordered) {
    return errs::Fail(frame::ExitError(
        T("Incorrect Usage: --sortby {{.Column}} is not supported.", text::Map{{"Column", sortby}}), 1));
  }
  listed.Print(*UI, {T("ID"), T("identifier"), T("type"), T("network_space"), T("datacenter"), T("vlan_id"),
                     T("IPs"), T("hardware"), T("virtual_servers")});
  return {};
}

errs::Result<> DetailCommand::Run(cliapp::Context& ctx) const {
  auto id = subnetId(ctx);
  if (!id) return std::unexpected(id.error());
  auto subnet = NetworkManager->GetSubnet(*id, "");
  if (!subnet) {
    return errs::Fail(frame::Failure("Failed to get subnet: {{.ID}}.\n", text::Map{{"ID", *id}}, subnet.error()));
  }

  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("ID"), utils::FormatIntPointer(subnet->id)});
  table->Add({T("identifier"), identifier(*subnet)});
  if (subnet->subnetType) table->Add({T("subnet type"), *subnet->subnetType});
  if (const auto* vlan = subnet->networkVlan.get()) {
    table->Add({T("network space"), utils::FormatStringPointer(vlan->networkSpace)});
  }
  table->Add({T("gateway"), utils::FormatStringPointer(subnet->gateway)});
  table->Add({T("broadcast"), utils::FormatStringPointer(subnet->broadcastAddress)});
  if (const auto* datacenter = subnet->datacenter.get()) {
    table->Add({T("datacenter"), utils::FormatStringPointer(datacenter->name)});
  }
  table->Add({T("usable ips"), std::to_string(frame::Count(subnet->ipAddresses))});
  if (!ctx.IsSet("no-vs")) table->Add({T("virtual guests"), frame::ServersCell(subnet->virtualGuests)});
  if (!ctx.IsSet("no-hardware")) table->Add({T("hardware"), frame::ServersCell(subnet->hardware)});
  table->Print();
  return {};
}

errs::Result<> LookupCommand::Run(cliapp::Context& ctx) const {
  if (auto ok = frame::RequireArgs(ctx, 1, "Incorrect Usage: This command requires one argument."); !ok) {
    return std::unexpected(ok.error());
  }
  const std::string& address = ctx.Args()[0];
  const text::Map values{{"IPAddress", address}};
  auto record = NetworkManager->IPLookup(address);
  if (!record)
    return errs::Fail(frame::Failure("Failed to lookup IP address: {{.IPAddress}}.\n", values, record.error()));
  if (!record->id) {
    UI->Say(T("IP address {{.IPAddress}} is not found.", values));
    return {};
  }

  auto table = UI->Table({T("Name"), T("Value")});
  table->Add({T("ID"), utils::FormatIntPointer(record->id)});
  table->Add({T("ipAddress"), utils::FormatStringPointer(record->ipAddress)});
  if (const auto* subnet = record->subnet.get()) {
    table->Add({T("subnet"), frame::NestedTable({T("name"), T("value")},
                                                {{T("ID"), utils::FormatIntPointer(subnet->id)},
                                                 {T("identifier"), identifier(*subnet)},
                                                 {T("netmask"), utils::FormatStringPointer(subnet->netmask)},
                                                 {T("gateway"), utils::FormatStringPointer(subnet->gateway)},
                                                 {T("type"), utils::FormatStringPointer(subnet->subnetType)}})});
  } else {
    table->Add({T("subnet"), T("none")});
  }
  std::vector<std::string> device;
  if (const auto* guest = record->virtualGuest.get()) {
    device = {utils::FormatIntPointer(guest->id), utils::FormatStringPointer(guest->fullyQualifiedDomainName),
              T("virtual guest")};
  } else if (const auto* hardware = record->hardware.get()) {
    device = {utils::FormatIntPointer(hardware->id), utils::FormatStringPointer(hardware->fullyQualifiedDomainName),
              T("hardware")};
  }
  table->Add({T("device"), device.empty() ? T("none") : frame::NestedTable({T("ID"), T("FQDN"), T("type")}, {device})});
  table->Print();
  return {};
}

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  if (auto ok = frame::RequireArgs(ctx, 3, "Incorrect Usage: This command requires three arguments."); !ok) {
    return std::unexpected(ok.error());
  }
  const std::string& network = ctx.Args()[0];
  if (network != "public" && network != "private") {
    return errs::Fail(frame::ExitError(T("Incorrect Usage: NETWORK has to be either public or private."), 1));
  }
  auto quantity = frame::ParseID(ctx.Args()[1], "Incorrect Usage: QUANTITY has to be a positive integer.");
  if (!quantity) return std::unexpected(quantity.error());
  auto vlanId = utils::ResolveVlanId(ctx.Args()[2]);
  if (!vlanId) return errs::Fail(frame::ExitError(T("Incorrect Usage: The VLAN ID has to be a positive integer."), 1));
  const std::int64_t version = ctx.IsSet("v6") ? 6 : 4;
  const bool test = ctx.IsSet("test");
  if (!test) {
    auto go = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
    if (!go) return std::unexpected(go.error());
    if (!*go) return {};
  }
  auto receipt = NetworkManager->AddSubnet(network, *quantity, *vlanId, version, test);
  if (!receipt) return errs::Fail(frame::Failure("Failed to add subnet.\n", {}, receipt.error()));
  if (test) {
    UI->Say(T("The order is correct."));
    return {};
  }
  UI->Ok();
  UI->Say(T("Order {{.OrderID}} was placed.", text::Map{{"OrderID", utils::FormatIntPointer(receipt->orderId)}}));
  UI->Say("");
  frame::PrintOrderCost(*UI, *receipt);
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = subnetId(ctx);
  if (!id) return std::unexpected(id.error());
  const text::Map values{{"ID", *id}};
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This will cancel the subnet: {{.ID}} and cannot be undone. Continue?",
                                       values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto cancelled = NetworkManager->CancelSubnet(*id); !cancelled) {
    return errs::Fail(frame::FailureOrNotFound("Failed to cancel subnet: {{.ID}}.\n",
                                               "Unable to find subnet with ID: {{.ID}}.\n", values, cancelled.error()));
  }
  frame::Succeed(*UI, "Subnet {{.ID}} was cancelled.", values);
  return {};
}

}  // namespace dravine::subnet
