// The firewall commands: built, not reachable from the command line (no slot is filled).
#pragma once

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::firewall {

/// Fills the slots of this folder's commands.
void Bind(ActionTable& table, const frame::Deps& deps);

}  // namespace dravine::firewall
