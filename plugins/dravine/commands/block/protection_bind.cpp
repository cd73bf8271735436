// The slots of the access, replica, snapshot and schedule commands.
#include "plugins/dravine/commands/block/bind.hpp"

namespace dravine::block {

void BindProtection(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::block
