// `dv block volume-modify VOLUME_ID`: an upgrade order of size, IOPS or tier; the file twin is the same
// but for its list hint.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// Checks no option itself; a failed order ends with code 1 and the error's text alone; success prints
/// no "OK".
errs::Result<> RunVolumeModify(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const plugin::PluginContext& context, const cliapp::Context& ctx);

struct VolumeModifyCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return RunVolumeModify(Kind::Block, *UI, *StorageManager, *Context, ctx);
  }
};

}  // namespace dravine::block
