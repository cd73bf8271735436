// `dv file volume-order`: a new file volume; no OS type, and an empty datacenter is refused.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_order.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeOrderCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return block::RunVolumeOrder(block::Kind::File, *UI, *StorageManager, *Context, ctx);
  }
};

}  // namespace dravine::file
