// `dv vs reboot`.
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {

errs::Result<> RebootCommand::Run(cliapp::Context& ctx) const {
  static constexpr PowerAction action{
      .Question = "This will reboot virtual server instance: {{.VsId}}. Continue?",
      .Success = "Virtual server instance: {{.VsId}} was rebooted.",
      .Failure = "Failed to reboot virtual server instance: {{.VsID}}.\n",
      .HardSoft = true,
  };
  return RunPowerAction(ctx, *UI, action, [&](std::int64_t id) {
    return VirtualServerManager->RebootInstance(id, ctx.IsSet("soft"), ctx.IsSet("hard"));
  });
}

}  // namespace dravine::vs
