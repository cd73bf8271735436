// `dv hardware reboot`: --soft alone a soft reboot, --hard alone a hard one, neither the default one.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::hardware {

errs::Result<> RebootCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const bool hard = ctx.IsSet("hard");
  const bool soft = ctx.IsSet("soft");
  if (hard && soft) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: Can only specify either --hard or --soft."), 1));
  }
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This will reboot hardware server: {{.ID}}. Continue?", values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  if (auto done = HardwareServerManager->Reboot(*id, soft, hard); !done) {
    return errs::Fail(frame::Failure("Failed to reboot hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Hardware server: {{.ID}} was rebooted.", values);
  return {};
}

}  // namespace dravine::hardware
