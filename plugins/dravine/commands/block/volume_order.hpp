// `dv block volume-order`: a new volume of the storage-as-a-service product. The file twin runs the same
// steps with its own options and texts.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// Checks the options in order (storage type, size, OS type for block, datacenter, IOPS, tier, billing),
/// each refusal code 1 with the options hint; asks the charge question; orders; prints "OK", the order,
/// its items and the list hint. A failed order: code 2.
errs::Result<> RunVolumeOrder(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                              const plugin::PluginContext& context, const cliapp::Context& ctx);

struct VolumeOrderCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;
  std::shared_ptr<plugin::PluginContext> Context;

  errs::Result<> Run(cliapp::Context& ctx) const { return RunVolumeOrder(Kind::Block, *UI, *StorageManager, *Context, ctx); }
};

}  // namespace dravine::block
