// `dv vs upgrade`: an order for more cores, memory or port speed, after the charge question.
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {

errs::Result<> UpgradeCommand::Run(cliapp::Context& ctx) const {
  using i18n::T;
  auto id = ServerID(ctx);
  if (!id) return std::unexpected(id.error());
  if (ctx.IsSet("private") && !ctx.IsSet("cpu")) {
    return errs::Fail(frame::ExitError(T("Incorrect Usage: Must specify [--cpu] when using [--private]."), 1));
  }
  if (!ctx.IsSet("cpu") && !ctx.IsSet("memory") && !ctx.IsSet("network")) {
    return errs::Fail(
        frame::ExitError(T("Incorrect Usage: Must provide [--cpu], [--memory], or [--network] to upgrade."), 1));
  }
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!goOn) return std::unexpected(goOn.error());
  if (!*goOn) return {};
  auto receipt = VirtualServerManager->UpgradeInstance(*id, ctx.Int("cpu"), ctx.Int("memory"), ctx.Int("network"),
                                                       ctx.Bool("private"));
  if (!receipt) {
    return errs::Fail(
        frame::Failure("Failed to upgrade virtual server instance: {{.VsID}}.\n", ServerValues(*id), receipt.error()));
  }
  // A receipt without an order number names the order "-".
  frame::Succeed(*UI, "Order {{.OrderId}} to upgrade virtual server instance: {{.VsId}} was placed.",
                 text::Map{{"OrderId", utils::FormatIntPointer(receipt->orderId)}, {"VsId", *id}});
  return {};
}

}  // namespace dravine::vs
