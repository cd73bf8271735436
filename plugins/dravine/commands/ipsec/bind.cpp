// The slots of this folder's commands.
#include "plugins/dravine/commands/ipsec/bind.hpp"

namespace dravine::ipsec {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::ipsec
