// `dv file volume-duplicate`: a new file volume copied from an existing one.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_duplicate.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "plugin/plugin_context.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeDuplicateCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return block::RunVolumeDuplicate(block::Kind::File, *UI, *StorageManager, *Context, ctx);
  }
};

}  // namespace dravine::file
