// The slots of this folder's commands.
#include "plugins/dravine/commands/dns/bind.hpp"

namespace dravine::dns {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::dns
