// The slots of this folder's commands.
#include "plugins/dravine/commands/image/bind.hpp"

#include "plugins/dravine/commands/image/commands.hpp"

namespace dravine::image {
namespace {

template <class Command>
cliapp::ActionFunc slot(const frame::Deps& deps) {
  return [deps](cliapp::Context& ctx) {
    return Command{.UI = deps.UI, .ImageManager = deps.ImageManager}.Run(ctx);
  };
}

}  // namespace

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["image-list"] = slot<ListCommand>(deps);
  table["image-detail"] = slot<DetailCommand>(deps);
  table["image-edit"] = slot<EditCommand>(deps);
  table["image-delete"] = slot<DeleteCommand>(deps);
  table["image-export"] = slot<ExportCommand>(deps);
  table["image-import"] = slot<ImportCommand>(deps);
}

}  // namespace dravine::image
