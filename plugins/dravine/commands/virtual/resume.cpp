// `dv vs resume`.
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> ResumeCommand::Run(cliapp::Context& ctx) const {
  static constexpr PowerAction action{
      .Question = "This will resume virtual server instance: {{.VsId}}. Continue?",
      .Success = "Virtual server instance: {{.VsId}} was resumed.",
      .Failure = "Failed to resume virtual server instance: {{.VsID}}.\n",
  };
  return RunPowerAction(ctx, *UI, action, [&](std::int64_t id) { return VirtualServerManager->ResumeInstance(id); });
}

}  // namespace dravine::vs
