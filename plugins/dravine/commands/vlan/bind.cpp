// The slots of this folder's commands.
#include "plugins/dravine/commands/vlan/bind.hpp"

#include "plugins/dravine/commands/vlan/vlan.hpp"

namespace dravine::vlan {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["vlan-list"] = frame::Slot<ListCommand>(deps);
  table["vlan-detail"] = frame::Slot<DetailCommand>(deps);
  table["vlan-create"] = frame::Slot<CreateCommand>(deps);
  table["vlan-edit"] = frame::Slot<EditCommand>(deps);
  table["vlan-cancel"] = frame::Slot<CancelCommand>(deps);
  table["vlan-options"] = frame::Slot<OptionsCommand>(deps);
}

}  // namespace dravine::vlan
