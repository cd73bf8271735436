// The slots of this folder's commands.
#include "plugins/dravine/commands/subnet/bind.hpp"

#include "plugins/dravine/commands/subnet/subnet.hpp"

namespace dravine::subnet {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["subnet-list"] = frame::Slot<ListCommand>(deps);
  table["subnet-detail"] = frame::Slot<DetailCommand>(deps);
  table["subnet-lookup"] = frame::Slot<LookupCommand>(deps);
  table["subnet-create"] = frame::Slot<CreateCommand>(deps);
  table["subnet-cancel"] = frame::Slot<CancelCommand>(deps);
}

}  // namespace dravine::subnet
