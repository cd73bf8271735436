// `dv vs rescue`.
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> RescueCommand::Run(cliapp::Context& ctx) const {
  static constexpr PowerAction action{
      .Question = "This will reboot virtual server instance: {{.VsId}}. Continue?",
      .Success = "Virtual server instance: {{.VsId}} was rebooted.",
      .Failure = "Failed to rescue virtual server instance: {{.VsID}}.\n",
  };
  return RunPowerAction(ctx, *UI, action, [&](std::int64_t id) { return VirtualServerManager->RescueInstance(id); });
}

}  // namespace dravine::vs
