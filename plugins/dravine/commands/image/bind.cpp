// The slots of this folder's commands.
#include "plugins/dravine/commands/image/bind.hpp"

#include "plugins/dravine/commands/image/commands.hpp"

namespace dravine::image {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["image-list"] = frame::Slot<ListCommand>(deps);
  table["image-detail"] = frame::Slot<DetailCommand>(deps);
  table["image-edit"] = frame::Slot<EditCommand>(deps);
  table["image-delete"] = frame::Slot<DeleteCommand>(deps);
  table["image-export"] = frame::Slot<ExportCommand>(deps);
  table["image-import"] = frame::Slot<ImportCommand>(deps);
}

}  // namespace dravine::image
