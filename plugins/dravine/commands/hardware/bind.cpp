// The slots of this folder's commands.
#include "plugins/dravine/commands/hardware/bind.hpp"

#include "plugins/dravine/commands/hardware/commands.hpp"

namespace dravine::hardware {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["hardware-power-cycle"] = frame::Slot<PowerCycleCommand>(deps);
  table["hardware-power-off"] = frame::Slot<PowerOffCommand>(deps);
  table["hardware-power-on"] = frame::Slot<PowerOnCommand>(deps);
  table["hardware-reboot"] = frame::Slot<RebootCommand>(deps);
  table["hardware-rescue"] = frame::Slot<RescueCommand>(deps);
  table["hardware-update-firmware"] = frame::Slot<UpdateFirmwareCommand>(deps);
  table["hardware-cancel"] = frame::Slot<CancelCommand>(deps);
  table["hardware-cancel-reasons"] = frame::Slot<CancelReasonsCommand>(deps);
  table["hardware-reload"] = frame::Slot<ReloadCommand>(deps);
  table["hardware-credentials"] = frame::Slot<CredentialsCommand>(deps);
  table["hardware-list"] = frame::Slot<ListCommand>(deps);
  table["hardware-detail"] = frame::Slot<DetailCommand>(deps);
  table["hardware-edit"] = frame::Slot<EditCommand>(deps);
  table["hardware-create-options"] = frame::Slot<CreateOptionsCommand>(deps);
  table["hardware-create"] = frame::Slot<CreateCommand>(deps);
}

}  // namespace dravine::hardware
