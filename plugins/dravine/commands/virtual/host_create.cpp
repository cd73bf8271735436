// `dv vs host-create`: the options checked in order, the private VLAN read for its router, then the
// order of one dedicated host after the charge question.
#include "plugins/dravine/commands/virtual/host_commands.hpp"

#include <limits>
#include <string>

#include "common/text/strconv.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
namespace {

/// The VLAN's default mask with the primary router's id, which the order needs.
std::string vlanMask() {
  std::string mask = managers::kVlanDefaultMask;
  const std::string router = "primaryRouter[";
  if (const auto at = mask.find(router); at != std::string::npos) {
    mask.insert(at + router.size(), "id,");
  } else {
    mask += ",primaryRouter.id";
  }
  return mask;
}

}  // namespace

std::int64_t HostNumberOption(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The magnitude, up to the one of the most negative number.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  const ::text::ParsedUint parsed = ::text::ParseCUint(text);
  if (parsed.ec != std::errc() || parsed.value > limit) return 0;
  const std::uint64_t value = parsed.value;
  if (!negative) return static_cast<std::int64_t>(value);
  return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
}

errs::Result<> CreateHostCommand::Run(cliapp::Context& ctx) const {
  const std::string size = ctx.IsSet("size") ? ctx.String("size") : "56_CORES_X_242_RAM_X_1_4_TB";
  auto usage = [](const char* text) { return errs::Fail(frame::ExitError(i18n::T(text), 1)); };
  const std::string hostname = ctx.String("hostname");
  if (hostname.empty()) return usage("Incorrect Usage: [-H|--hostname] is required.");
  const std::string domain = ctx.String("domain");
  if (domain.empty()) return usage("Incorrect Usage: [-D|--domain] is required.");
  const std::string datacenter = ctx.String("datacenter");
  if (datacenter.empty()) return usage("Incorrect Usage: [-d|--datacenter] is required.");
  std::string billing = "hourly";
  if (ctx.IsSet("billing")) {
    billing = ctx.String("billing");
    if (billing != "hourly" && billing != "monthly") {
      return usage("Incorrect Usage: [-b|--billing] has to be either hourly or monthly.");
    }
  }
  const std::int64_t vlanId = HostNumberOption(ctx.String("vlan-private"));
  if (vlanId == 0) return usage("Incorrect Usage: [-v|--vlan-private] is required.");

  const text::Value vlanValues = frame::IDValues("VlanId", vlanId);
  auto vlan = NetworkManager->GetVlan(vlanId, vlanMask());
  if (!vlan) return errs::Fail(frame::Failure("Failed to get vlan {{.VlanId}}.\n", vlanValues, vlan.error()));
  if (!vlan->primaryRouter || !vlan->primaryRouter->id) {
    return errs::Fail(frame::ExitError(i18n::T("Failed to get vlan {{.VlanId}}.\n", vlanValues) +
                                           i18n::T("The VLAN {{.VlanId}} has no primary router.", vlanValues),
                                       2));
  }

  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  auto receipt = VirtualServerManager->CreateDedicatedHost(size, hostname, domain, datacenter, billing,
                                                           *vlan->primaryRouter->id);
  if (!receipt) return errs::Fail(frame::Failure("Failed to create dedicated host.\n", text::Value(), receipt.error()));
  const text::Value values = text::Map{{"OrderID", utils::FormatIntPointer(receipt->orderId)},
                                       {"CommandName", Context->CLIName()}};
  frame::Succeed(*UI, "The order {{.OrderID}} was placed.", values);
  UI->Say(i18n::T("You may run '{{.CommandName}} dv vs host-list --order {{.OrderID}}' to find this dedicated host "
                  "after it is ready.",
                  values));
  return {};
}

}  // namespace dravine::vs
