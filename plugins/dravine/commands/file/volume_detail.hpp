// `dv file volume-detail`: one file volume, with its mount address.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_detail.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeDetailCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return block::RunVolumeDetail(block::Kind::File, *UI, *StorageManager, ctx);
  }
};

}  // namespace dravine::file
