// The slots of this folder's commands.
#include "plugins/dravine/commands/globalip/bind.hpp"

namespace dravine::globalip {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::globalip
