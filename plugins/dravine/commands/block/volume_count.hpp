// `dv block volume-count`: the account's volumes per datacenter; the file twin is the same.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// One row per datacenter name in byte order with its count; volumes without a datacenter name are in
/// no row. A failed listing: code 2.
errs::Result<> RunVolumeCount(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                              const cliapp::Context& ctx);

struct VolumeCountCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const { return RunVolumeCount(Kind::Block, *UI, *StorageManager, ctx); }
};

}  // namespace dravine::block
