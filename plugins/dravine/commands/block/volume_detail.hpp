// `dv block volume-detail VOLUME_ID`: one volume as a Name/Value table; the file twin shows the mount
// address in place of the LUN.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "infra/datatypes/records/network.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// The IOPS per GB of an endurance tier key name: "0.25" for exactly a quarter, else the whole number
/// ("2", "4", "10"), "0" for a key name the table lacks.
std::string TierPerIops(std::string_view tierLevel);

/// The label and value rows of the detail table (nested tables already printed into their cells).
std::vector<std::vector<std::string>> VolumeDetailRows(Kind kind, const datatypes::Network_Storage& volume);

errs::Result<> RunVolumeDetail(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const cliapp::Context& ctx);

struct VolumeDetailCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const { return RunVolumeDetail(Kind::Block, *UI, *StorageManager, ctx); }
};

}  // namespace dravine::block
