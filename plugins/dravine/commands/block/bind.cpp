// The slots of this folder's commands.
#include "plugins/dravine/commands/block/bind.hpp"

#include "plugins/dravine/commands/block/volume_cancel.hpp"
#include "plugins/dravine/commands/block/volume_count.hpp"
#include "plugins/dravine/commands/block/volume_detail.hpp"
#include "plugins/dravine/commands/block/volume_duplicate.hpp"
#include "plugins/dravine/commands/block/volume_list.hpp"
#include "plugins/dravine/commands/block/volume_modify.hpp"
#include "plugins/dravine/commands/block/volume_options.hpp"
#include "plugins/dravine/commands/block/volume_order.hpp"
#include "plugins/dravine/commands/block/volume_set_lun_id.hpp"

namespace dravine::block {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["block-volume-order"] = frame::Slot<VolumeOrderCommand>(deps);
  table["block-volume-options"] = frame::Slot<VolumeOptionsCommand>(deps);
  table["block-volume-list"] = frame::Slot<VolumeListCommand>(deps);
  table["block-volume-detail"] = frame::Slot<VolumeDetailCommand>(deps);
  table["block-volume-count"] = frame::Slot<VolumeCountCommand>(deps);
  table["block-volume-cancel"] = frame::Slot<VolumeCancelCommand>(deps);
  table["block-volume-duplicate"] = frame::Slot<VolumeDuplicateCommand>(deps);
  table["block-volume-modify"] = frame::Slot<VolumeModifyCommand>(deps);
  table["block-volume-set-lun-id"] = frame::Slot<VolumeLunCommand>(deps);
}

}  // namespace dravine::block
