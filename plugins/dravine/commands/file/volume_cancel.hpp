// `dv file volume-cancel`: cancels a file volume.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_cancel.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeCancelCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return block::RunVolumeCancel(block::Kind::File, *UI, *StorageManager, ctx);
  }
};

}  // namespace dravine::file
