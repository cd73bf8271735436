// The slots of this folder's commands.
#include "plugins/dravine/commands/user/bind.hpp"

namespace dravine::user {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::user
