// `dv hardware power-on`: no question, no options.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::hardware {

errs::Result<> PowerOnCommand::Run(cliapp::Context& ctx) const {
  auto id = HardwareIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ID", *id);
  if (auto done = HardwareServerManager->PowerOn(*id); !done) {
    return errs::Fail(frame::Failure("Failed to power on hardware server: {{.ID}}.\n", values, done.error()));
  }
  frame::Succeed(*UI, "Hardware server: {{.ID}} is power on.", values);
  return {};
}

}  // namespace dravine::hardware
