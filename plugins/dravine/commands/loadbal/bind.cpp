// The slots of this folder's commands.
#include "plugins/dravine/commands/loadbal/bind.hpp"

namespace dravine::loadbal {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::loadbal
