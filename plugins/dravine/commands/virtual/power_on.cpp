// `dv vs power-on`.
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> PowerOnCommand::Run(cliapp::Context& ctx) const {
  static constexpr PowerAction action{
      .Question = "This will power on virtual server instance: {{.VsId}}. Continue?",
      .Success = "Virtual server instance: {{.VsId}} was power on.",
      .Failure = "Failed to power on virtual server instance: {{.VsID}}.\n",
  };
  return RunPowerAction(ctx, *UI, action, [&](std::int64_t id) { return VirtualServerManager->PowerOnInstance(id); });
}

}  // namespace dravine::vs
