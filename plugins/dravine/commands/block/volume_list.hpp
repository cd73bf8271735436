// `dv block volume-list` with its column check, and the columns of both kinds' volume lists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "infra/datatypes/records/network.hpp"
#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/managers/storage.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

/// The columns a storage list prints. A sort key that is no sortable column fails with "--sortby
/// '<key>' is not supported."; no requested columns give the defaults; otherwise the requested ones as
/// given (repeats kept) unless one is neither a default nor an optional column, which fails with
/// "--columns '<column>' is not supported." naming the first such. Comparisons are exact.
errs::Result<std::vector<std::string>> validateColumns(std::string_view sortby, const std::vector<std::string>& columns,
                                                       const std::vector<std::string>& defaultColumns,
                                                       const std::vector<std::string>& optionalColumns,
                                                       const std::vector<std::string>& sortColumns);

struct VolumeColumns {
  std::vector<std::string> defaults;
  std::vector<std::string> optional;
  std::vector<std::string> sortable;
};
/// The kind's fixed column lists: block shows "lunId", file "mount_addr".
const VolumeColumns& VolumeListColumns(Kind kind);

/// The cell of one column for a volume: "-" for an absent value, the empty text where the record on the
/// way to it (service resource, storage type, the order's user record) is absent.
std::string VolumeCell(const managers::ListedVolume& volume, std::string_view column);

/// Columns checked before anything is sent (code 1); a failed listing code 2; the table's headers are the
/// column names themselves.
errs::Result<> RunVolumeList(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                             const cliapp::Context& ctx);

struct VolumeListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::StorageManager> StorageManager;

  errs::Result<> Run(cliapp::Context& ctx) const { return RunVolumeList(Kind::Block, *UI, *StorageManager, ctx); }
};

}  // namespace dravine::block
