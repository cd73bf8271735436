// `dv hardware power-off`.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> PowerOffCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This will power off hardware server: {{.ID}}. Continue?", values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  if (auto done = HardwareServerManager->PowerOff(*id); !done) {
    return errs::Fail(frame::Failure("Failed to power off hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Hardware server: {{.ID}} was power off.", values);
  return {};
}

}  // namespace dravine::hardware
