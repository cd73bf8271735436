// The slots of this folder's commands.
#include "plugins/dravine/commands/order/bind.hpp"

namespace dravine::order {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::order
