// `dv vs power-off`.
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> PowerOffCommand::Run(cliapp::Context& ctx) const {
  static constexpr PowerAction action{
      .Question = "This will power off virtual server instance: {{.VsId}}. Continue?",
      .Success = "Virtual server instance: {{.VsId}} was power off.",
      .Failure = "Failed to power off virtual server instance: {{.VsID}}.\n",
      .HardSoft = true,
  };
  return RunPowerAction(ctx, *UI, action, [&](std::int64_t id) {
    return VirtualServerManager->PowerOffInstance(id, ctx.IsSet("soft"), ctx.IsSet("hard"));
  });
}

}  // namespace dravine::vs
