// The slots of this folder's commands.
#include "plugins/dravine/commands/hardware/bind.hpp"

namespace dravine::hardware {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::hardware
