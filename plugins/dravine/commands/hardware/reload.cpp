// `dv hardware reload`: both upgrade choices always go with the reload.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> ReloadCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn =
      frame::ConfirmUnlessForced(ctx, *UI, "This will reload operating system for hardware server: {{.ID}}. Continue?",
                                 values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  auto done = HardwareServerManager->Reload(*id, ctx.String("postinstall"), ctx.IntSlice("key"), ctx.IsSet("upgrade-bios"),
                                      ctx.IsSet("upgrade-firmware"));
  if (!done) {
    return errs::Fail(
        frame::Failure("Failed to reload operating system for hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Started to reload operating system for hardware server: {{.ID}}.", values);
  return {};
}

}  // namespace dravine::hardware
