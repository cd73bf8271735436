// The `dv file` commands in their slots of the action table.
#pragma once

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::file {

/// Fills the slots of this folder's commands.
void Bind(ActionTable& table, const frame::Deps& deps);

}  // namespace dravine::file
