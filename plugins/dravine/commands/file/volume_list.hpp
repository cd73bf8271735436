// `dv file volume-list`: the account's file volumes, with the mount address column.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_list.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::file {

struct VolumeListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const {
    return block::RunVolumeList(block::Kind::File, *UI, *StorageManager, ctx);
  }
};

}  // namespace dravine::file
