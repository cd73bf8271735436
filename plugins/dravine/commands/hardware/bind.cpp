// The slots of this folder's commands.
#include "plugins/dravine/commands/hardware/bind.hpp"

#include "plugins/dravine/commands/hardware/commands.hpp"

namespace dravine::hardware {
namespace {

/// The slot of a command that holds the terminal UI and a hardware manager.
template <class Command>
cliapp::ActionFunc slot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    return Command{.UI = deps.UI, .HardwareManager = deps.HardwareServerManager}.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["hardware-power-cycle"] = slot<PowerCycleCommand>(deps);
  table["hardware-power-off"] = slot<PowerOffCommand>(deps);
  table["hardware-power-on"] = slot<PowerOnCommand>(deps);
  table["hardware-reboot"] = slot<RebootCommand>(deps);
  table["hardware-rescue"] = slot<RescueCommand>(deps);
  table["hardware-update-firmware"] = slot<UpdateFirmwareCommand>(deps);
  table["hardware-cancel"] = slot<CancelCommand>(deps);
  table["hardware-cancel-reasons"] = slot<CancelReasonsCommand>(deps);
  table["hardware-reload"] = slot<ReloadCommand>(deps);
  table["hardware-credentials"] = slot<CredentialsCommand>(deps);
  table["hardware-list"] = slot<ListCommand>(deps);
  table["hardware-detail"] = slot<DetailCommand>(deps);
  table["hardware-edit"] = slot<EditCommand>(deps);
  table["hardware-create-options"] = slot<CreateOptionsCommand>(deps);
  table["hardware-create"] = [deps](cliapp::Context& ctx) {
    return CreateCommand{.UI = deps.UI,
                         .HardwareManager = deps.HardwareServerManager,
                         .Context = deps.Context}
        .Run(ctx);
  };
}

}  // namespace dravine::hardware
