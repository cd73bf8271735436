// `dv block volume-cancel VOLUME_ID`: cancels a volume now or at its billing anniversary; the file twin
// names the file volume.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// Asks unless forced; a volume the service does not find ends with code 0 and the not-found message,
/// any other failure with code 2.
errs::Result<> RunVolumeCancel(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const cliapp::Context& ctx);

struct VolumeCancelCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const { return RunVolumeCancel(Kind::Block, *UI, *StorageManager, ctx); }
};

}  // namespace dravine::block
