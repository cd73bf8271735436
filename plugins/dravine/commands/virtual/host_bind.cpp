// The slots of the dedicated-host commands.
#include "plugins/dravine/commands/virtual/bind.hpp"

namespace dravine::vs {

void BindHosts(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::vs
