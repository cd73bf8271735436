// The slots of this folder's commands.
#include "plugins/dravine/commands/cdn/bind.hpp"

#include "plugins/dravine/commands/cdn/cdn.hpp"

namespace dravine::cdn {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["cdn-list"] = frame::Slot<ListCommand>(deps);
  table["cdn-detail"] = frame::Slot<DetailCommand>(deps);
  table["cdn-options"] = frame::Slot<OptionsCommand>(deps);
  table["cdn-cancel"] = frame::Slot<CancelCommand>(deps);
  table["cdn-origin-add"] = frame::Slot<AddOriginCommand>(deps);
  table["cdn-origin-list"] = frame::Slot<ListOriginCommand>(deps);
  table["cdn-origin-remove"] = frame::Slot<RemoveOriginCommand>(deps);
  table["cdn-load"] = frame::Slot<LoadCommand>(deps);
  table["cdn-purge"] = frame::Slot<PurgeCommand>(deps);
  table["cdn-order"] = frame::Slot<OrderCommand>(deps);
}

}  // namespace dravine::cdn
