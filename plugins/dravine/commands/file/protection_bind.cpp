// The slots of the access, replica, snapshot and schedule commands.
#include "plugins/dravine/commands/file/bind.hpp"

namespace dravine::file {

void BindProtection(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::file
