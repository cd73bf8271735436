// The slots of this folder's commands.
#include "plugins/dravine/commands/image/bind.hpp"

namespace dravine::image {

void Bind(ActionTable& table, const frame::Deps& deps) {
  (void)table;
  (void)deps;
}

}  // namespace dravine::image
