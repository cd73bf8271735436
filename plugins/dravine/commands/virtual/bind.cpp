// The slots of this folder's commands.
#include "plugins/dravine/commands/virtual/bind.hpp"

#include "plugins/dravine/commands/virtual/vs.hpp"

namespace dravine::vs {
void Bind(ActionTable& table, const frame::Deps& deps) {
  table["vs-pause"] = frame::Slot<PauseCommand>(deps);
  table["vs-resume"] = frame::Slot<ResumeCommand>(deps);
  table["vs-power-on"] = frame::Slot<PowerOnCommand>(deps);
  table["vs-power-off"] = frame::Slot<PowerOffCommand>(deps);
  table["vs-reboot"] = frame::Slot<RebootCommand>(deps);
  table["vs-rescue"] = frame::Slot<RescueCommand>(deps);
  table["vs-ready"] = frame::Slot<ReadyCommand>(deps);
  table["vs-cancel"] = frame::Slot<CancelCommand>(deps);
  table["vs-reload"] = frame::Slot<ReloadCommand>(deps);
  table["vs-credentials"] = frame::Slot<CredentialsCommand>(deps);
  table["vs-list"] = frame::Slot<ListCommand>(deps);
  table["vs-detail"] = frame::Slot<DetailCommand>(deps);
  table["vs-edit"] = frame::Slot<EditCommand>(deps);
  table["vs-capture"] = frame::Slot<CaptureCommand>(deps);
  table["vs-upgrade"] = frame::Slot<UpgradeCommand>(deps);
  table["vs-dns-sync"] = frame::Slot<DnsSyncCommand>(deps);
  table["vs-options"] = frame::Slot<CreateOptionsCommand>(deps);
  table["vs-create"] = frame::Slot<CreateCommand>(deps);
}

}  // namespace dravine::vs
