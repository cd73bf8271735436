// The slots of this folder's commands.
#include "plugins/dravine/commands/virtual/bind.hpp"

namespace dravine::vs {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::vs
