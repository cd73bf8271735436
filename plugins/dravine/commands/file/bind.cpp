// The slots of this folder's commands.
#include "plugins/dravine/commands/file/bind.hpp"

#include "plugins/dravine/commands/file/volume_cancel.hpp"
#include "plugins/dravine/commands/file/volume_count.hpp"
#include "plugins/dravine/commands/file/volume_detail.hpp"
#include "plugins/dravine/commands/file/volume_duplicate.hpp"
#include "plugins/dravine/commands/file/volume_list.hpp"
#include "plugins/dravine/commands/file/volume_modify.hpp"
#include "plugins/dravine/commands/file/volume_options.hpp"
#include "plugins/dravine/commands/file/volume_order.hpp"

namespace dravine::file {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["file-volume-order"] = frame::Slot<VolumeOrderCommand>(deps);
  table["file-volume-options"] = frame::Slot<VolumeOptionsCommand>(deps);
  table["file-volume-list"] = frame::Slot<VolumeListCommand>(deps);
  table["file-volume-detail"] = frame::Slot<VolumeDetailCommand>(deps);
  table["file-volume-count"] = frame::Slot<VolumeCountCommand>(deps);
  table["file-volume-cancel"] = frame::Slot<VolumeCancelCommand>(deps);
  table["file-volume-duplicate"] = frame::Slot<VolumeDuplicateCommand>(deps);
  table["file-volume-modify"] = frame::Slot<VolumeModifyCommand>(deps);
}

}  // namespace dravine::file
