// The slots of the firewall commands (no command record declares the group, so no command line
// reaches them).
#pragma once

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::firewall {

/// Fills the slots of this folder's commands.
void Bind(ActionTable& table, const frame::Deps& deps);

}  // namespace dravine::firewall
