// `dv hardware power-cycle`.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> PowerCycleCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This will power cycle hardware server: {{.ID}}. Continue?", values);
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  if (auto done = HardwareServerManager->PowerCycle(*id); !done) {
    return errs::Fail(frame::Failure("Failed to power cycle hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Hardware server: {{.ID}} was power cycle.", values);
  return {};
}

}  // namespace dravine::hardware
