// The slots of this folder's commands.
#include "plugins/dravine/commands/block/bind.hpp"

namespace dravine::block {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::block
