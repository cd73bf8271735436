// `dv vs pause`.
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> PauseCommand::Run(cliapp::Context& ctx) const {
  static constexpr PowerAction action{
      .Question = "This will pause virtual server instance: {{.VsId}}. Continue?",
      .Success = "Virtual server instance: {{.VsId}} was paused.",
      .Failure = "Failed to pause virtual server instance: {{.VsID}}.\n",
  };
  return RunPowerAction(ctx, *UI, action, [&](std::int64_t id) { return VirtualServerManager->PauseInstance(id); });
}

}  // namespace dravine::vs
