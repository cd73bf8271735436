// The `dv block` commands in their slots of the action table.
#pragma once

#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::block {

/// Fills the slots of this folder's commands.
void Bind(ActionTable& table, const frame::Deps& deps);
/// The access, replica, snapshot and schedule commands of the kind (slots named "block-..." or "file-...";
/// block has access-password).
void BindProtection(Kind kind, ActionTable& table, const frame::Deps& deps);

}  // namespace dravine::block
