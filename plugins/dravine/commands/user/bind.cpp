// The slots of this folder's commands.
#include "plugins/dravine/commands/user/bind.hpp"

#include "plugins/dravine/commands/user/user.hpp"

namespace dravine::user {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["user-create"] = frame::Slot<CreateCommand>(deps);
  table["user-list"] = frame::Slot<ListCommand>(deps);
  table["user-delete"] = frame::Slot<DeleteCommand>(deps);
  table["user-detail"] = frame::Slot<DetailsCommand>(deps);
  table["user-edit-details"] = frame::Slot<EditCommand>(deps);
  table["user-edit-permissions"] = frame::Slot<EditPermissionCommand>(deps);
  table["user-permissions"] = frame::Slot<PermissionsCommand>(deps);
}

}  // namespace dravine::user
