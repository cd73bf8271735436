// The slots of this folder's commands.
#include "plugins/dravine/commands/firewall/bind.hpp"

namespace dravine::firewall {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::firewall
