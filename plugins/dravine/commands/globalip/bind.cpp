// The slots of this folder's commands.
#include "plugins/dravine/commands/globalip/bind.hpp"

#include "plugins/dravine/commands/globalip/globalip.hpp"

namespace dravine::globalip {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["globalip-list"] = frame::Slot<ListCommand>(deps);
  table["globalip-create"] = frame::Slot<CreateCommand>(deps);
  table["globalip-assign"] = frame::Slot<AssignCommand>(deps);
  table["globalip-unassign"] = frame::Slot<UnassignCommand>(deps);
  table["globalip-cancel"] = frame::Slot<CancelCommand>(deps);
}

}  // namespace dravine::globalip
