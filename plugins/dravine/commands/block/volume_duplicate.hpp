// `dv block volume-duplicate VOLUME_ID`: a new volume copied from an existing one; the file twin is the
// same but for its list hint.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// Checks no option itself: the manager does, after the charge question. A failed order: code 2.
errs::Result<> RunVolumeDuplicate(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                                  const plugin::PluginContext& context, const cliapp::Context& ctx);

struct VolumeDuplicateCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return RunVolumeDuplicate(Kind::Block, *UI, *StorageManager, *Context, ctx);
  }
};

}  // namespace dravine::block
