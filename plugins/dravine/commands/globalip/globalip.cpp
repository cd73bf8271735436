// The global IP commands.
#include "plugins/dravine/commands/globalip/globalip.hpp"

#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/virtual.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/frame/network.hpp"
#include "plugins/dravine/commands/frame/order_cost.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/network.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::globalip {
namespace {

using i18n::T;

errs::Result<std::int64_t> globalIpId(const cliapp::Context& ctx, std::size_t args, std::string_view countUsage) {
  if (auto ok = frame::RequireArgs(ctx, args, countUsage); !ok) return std::unexpected(ok.error());
  auto id = utils::ResolveGloablIPId(ctx.Args()[0]);
  if (!id) return errs::Fail(frame::ExitError(T("Incorrect Usage: The globalip ID has to be a positive integer."), 1));
  return *id;
}

// The destination address, directly followed by "(name)" of its virtual server or else its hardware.
std::string targetCell(const datatypes::Network_Subnet_IpAddress& destination) {
  std::string cell = utils::FormatStringPointer(destination.ipAddress);
  if (const auto* guest = destination.virtualGuest.get()) {
    cell += "(" + utils::FormatStringPointer(guest->fullyQualifiedDomainName) + ")";
  } else if (const auto* hardware = destination.hardware.get()) {
    cell += "(" + utils::FormatStringPointer(hardware->fullyQualifiedDomainName) + ")";
  }
  return cell;
}

}  // namespace

errs::Result<> ListCommand::Run(cliapp::Context& ctx) const {
  const bool v4 = ctx.IsSet("v4");
  const bool v6 = ctx.IsSet("v6");
  if (v4 && v6) return errs::Fail(frame::ExitError(T("Incorrect Usage: [--v4] is not allowed with [--v6]."), 1));
  auto ips = NetworkManager->ListGlobalIPs(v6 ? 6 : v4 ? 4 : 0, ctx.Int("order"));
  if (!ips) return errs::Fail(frame::Failure("Failed to list global IPs on your account.\n", {}, ips.error()));

  auto table = UI->Table({T("ID"), T("ip"), T("assigned"), T("target")});
  for (const auto& ip : *ips) {
    const auto* address = ip.ipAddress.get();
    const auto* destination = ip.destinationIpAddress.get();
    table->Add({utils::FormatIntPointer(ip.id),
                address == nullptr ? std::string() : utils::FormatStringPointer(address->ipAddress),
                destination != nullptr ? T("Yes") : T("No"),
                destination != nullptr ? targetCell(*destination) : T("None")});
  }
  table->Print();
  return {};
}

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  const bool test = ctx.IsSet("test");
  if (!test) {
    auto go = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
    if (!go) return std::unexpected(go.error());
    if (!*go) return {};
  }
  auto receipt = NetworkManager->AddGlobalIP(ctx.IsSet("v6") ? 6 : 4, test);
  if (!receipt) return errs::Fail(frame::Failure("Failed to add global IP.\n", {}, receipt.error()));
  UI->Ok();
  if (test) {
    UI->Say(T("The order is correct."));
    return {};
  }
  UI->Say(T("Order {{.OrderID}} was placed.", text::Map{{"OrderID", utils::FormatIntPointer(receipt->orderId)}}));
  UI->Say("");
  frame::PrintOrderCost(*UI, *receipt);
  return {};
}

errs::Result<> AssignCommand::Run(cliapp::Context& ctx) const {
  auto id = globalIpId(ctx, 2, "Incorrect Usage: This command requires two arguments.");
  if (!id) return std::unexpected(id.error());
  const std::string& target = ctx.Args()[1];
  if (auto routed = NetworkManager->AssignGlobalIP(*id, target); !routed) {
    return errs::Fail(frame::Failure("Failed to assign global IP {{.IpID}} to target {{.Target}}.\n",
                                     text::Map{{"IpID", *id}, {"Target", target}}, routed.error()));
  }
  frame::Succeed(
      *UI, "The transaction to modify a global IP route is created, routes will be updated in one or two minutes.");
  return {};
}

errs::Result<> UnassignCommand::Run(cliapp::Context& ctx) const {
  auto id = globalIpId(ctx, 1, "Incorrect Usage: This command requires one argument.");
  if (!id) return std::unexpected(id.error());
  if (auto unrouted = NetworkManager->UnassignGlobalIP(*id); !unrouted) {
    return errs::Fail(
        frame::Failure("Failed to unassign global IP {{.ID}}.\n", text::Map{{"ID", *id}}, unrouted.error()));
  }
  frame::Succeed(*UI,
                 "The transaction to unroute a global IP address is created, routes will be updated in one or two "
                 "minutes.");
  return {};
}

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = globalIpId(ctx, 1, "Incorrect Usage: This command requires one argument.");
  if (!id) return std::unexpected(id.error());
  const text::Map values{{"ID", *id}};
  auto go = frame::ConfirmUnlessForced(
      ctx, *UI, "This will cancel the IP address: {{.ID}} and cannot be undone. Continue?", values);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};
  if (auto cancelled = NetworkManager->CancelGlobalIP(*id); !cancelled) {
    return errs::Fail(frame::FailureOrNotFound("Failed to cancel global IP: {{.ID}}.\n",
                                               "Unable to find global IP with ID: {{.ID}}.\n", values,
                                               cancelled.error()));
  }
  frame::Succeed(*UI, "IP address {{.ID}} was cancelled.", values);
  return {};
}

}  // namespace dravine::globalip
