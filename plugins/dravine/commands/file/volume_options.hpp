// `dv file volume-options`: the catalogue of volume-order, without the OS types.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_options.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeOptionsCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context&) const {
    return block::RunVolumeOptions(block::Kind::File, *UI, *StorageManager);
  }
};

}  // namespace dravine::file
