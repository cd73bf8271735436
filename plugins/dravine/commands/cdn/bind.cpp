// The slots of this folder's commands.
#include "plugins/dravine/commands/cdn/bind.hpp"

namespace dravine::cdn {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::cdn
