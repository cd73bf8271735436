// `dv file volume-count`: the account's file volumes per datacenter.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_count.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeCountCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return block::RunVolumeCount(block::Kind::File, *UI, *StorageManager, ctx);
  }
};

}  // namespace dravine::file
