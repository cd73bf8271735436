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
  table["block-volume-order"] = [deps](cliapp::Context& ctx) {
    return VolumeOrderCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["block-volume-options"] = [deps](cliapp::Context& ctx) {
    return VolumeOptionsCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-volume-list"] = [deps](cliapp::Context& ctx) {
    return VolumeListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-volume-detail"] = [deps](cliapp::Context& ctx) {
    return VolumeDetailCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-volume-count"] = [deps](cliapp::Context& ctx) {
    return VolumeCountCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-volume-cancel"] = [deps](cliapp::Context& ctx) {
    return VolumeCancelCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["block-volume-duplicate"] = [deps](cliapp::Context& ctx) {
    return VolumeDuplicateCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["block-volume-modify"] = [deps](cliapp::Context& ctx) {
    return VolumeModifyCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["block-volume-set-lun-id"] = [deps](cliapp::Context& ctx) {
    return VolumeLunCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
}

}  // namespace dravine::block
