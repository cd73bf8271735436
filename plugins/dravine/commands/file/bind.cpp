// The slots of this folder's commands.
#include "plugins/dravine/commands/file/bind.hpp"

namespace dravine::file {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::file
