// The slots of this folder's commands.
#include "plugins/dravine/commands/subnet/bind.hpp"

namespace dravine::subnet {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::subnet
