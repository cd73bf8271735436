// The slots of this folder's commands.
#include "plugins/dravine/commands/securitygroup/bind.hpp"

namespace dravine::securitygroup {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::securitygroup
