// The slots of this folder's commands.
#include "plugins/dravine/commands/firewall/bind.hpp"

#include "plugins/dravine/commands/firewall/firewall.hpp"

namespace dravine::firewall {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["firewall-add"] = frame::Slot<AddCommand>(deps);
  table["firewall-cancel"] = frame::Slot<CancelCommand>(deps);
  table["firewall-detail"] = frame::Slot<DetailCommand>(deps);
  table["firewall-edit"] = frame::Slot<EditCommand>(deps);
  table["firewall-list"] = frame::Slot<ListCommand>(deps);
}

}  // namespace dravine::firewall
