// `dv block volume-options`: the catalogue that volume-order's messages point to; the file twin has no
// OS type row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// The rows of the options table, label and value, for the datacenter names in the given order.
std::vector<std::vector<std::string>> VolumeOptionsRows(Kind kind, const std::vector<std::string>& datacenters);

/// The table "name"/"value" of VolumeOptionsRows; a failed datacenter look-up prints nothing, code 2.
errs::Result<> RunVolumeOptions(Kind kind, terminal::UI& ui, managers::StorageManager& storage);

struct VolumeOptionsCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context&) const { return RunVolumeOptions(Kind::Block, *UI, *StorageManager); }
};

}  // namespace dravine::block
