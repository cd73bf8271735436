// `dv hardware cancel`: the reason key, the comment and --immediate go to the billing cancellation.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> CancelCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "This will cancel the hardare server: {{.ID}} and cannot be undone. Continue?", values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  auto done = HardwareServerManager->CancelHardware(*id, ctx.String("reason"), ctx.String("comment"), ctx.IsSet("immediate"));
  if (!done) {
    return errs::Fail(frame::FailureOrNotFound("Failed to cancel hardware server: {{.ID}}.\n",
                                               "Unable to find hardware server with ID: {{.ID}}.\n", values,
                                               done.error()));
  }
  frame::Succeed(*UI, "Hardware server {{.ID}} was cancelled.", values);
  return {};
}

}  // namespace dravine::hardware
