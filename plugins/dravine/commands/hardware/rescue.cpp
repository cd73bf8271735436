// `dv hardware rescue`.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> RescueCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This will reboot hardware server: {{.ID}}. Continue?", values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  if (auto done = HardwareServerManager->Rescure(*id); !done) {
    return errs::Fail(frame::Failure("Failed to rescue hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Hardware server: {{.ID}} was rebooted to a rescue image.", values);
  return {};
}

}  // namespace dravine::hardware
