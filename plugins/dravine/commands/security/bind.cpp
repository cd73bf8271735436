// The slots of this folder's commands.
#include "plugins/dravine/commands/security/bind.hpp"

namespace dravine::security {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::security
