// `dv block volume-set-lun-id VOLUME_ID LUN_ID`: the LUN under which hosts see a block volume.
#pragma once

#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

struct VolumeLunCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  /// A refused change ends with code 2; a change whose LUN the service does not report back as asked
  /// prints the failure mark and still ends with 0.
  errs::Result<> Run(cliapp::Context& ctx) const;
};

}  // namespace dravine::block
