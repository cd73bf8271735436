// The `dv vs` commands in their slots of the action table.
#pragma once

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::vs {

/// Fills the slots of this folder's commands.
void Bind(ActionTable& table, const frame::Deps& deps);
/// The dedicated-host commands (`dv vs host-*`).
void BindHosts(ActionTable& table, const frame::Deps& deps);

}  // namespace dravine::vs
