// `dv hardware update-firmware`.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> UpdateFirmwareCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn = frame::ConfirmUnlessForced(
      ctx, *UI, "This will power off hardware server: {{.ID}} and update device firmware. Continue?", values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  if (auto done = HardwareServerManager->UpdateFirmware(*id, true, true, true, true); !done) {
    return errs::Fail(
        frame::Failure("Failed to update firmware for hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Started to update firmware for hardware server: {{.ID}}.", values);
  return {};
}

}  // namespace dravine::hardware
