// The slots of this folder's commands.
#include "plugins/dravine/commands/vlan/bind.hpp"

namespace dravine::vlan {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::vlan
