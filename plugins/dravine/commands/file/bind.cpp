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
  table["file-volume-order"] = [deps](cliapp::Context& ctx) {
    return VolumeOrderCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["file-volume-options"] = [deps](cliapp::Context& ctx) {
    return VolumeOptionsCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-volume-list"] = [deps](cliapp::Context& ctx) {
    return VolumeListCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-volume-detail"] = [deps](cliapp::Context& ctx) {
    return VolumeDetailCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-volume-count"] = [deps](cliapp::Context& ctx) {
    return VolumeCountCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-volume-cancel"] = [deps](cliapp::Context& ctx) {
    return VolumeCancelCommand{deps.UI, deps.StorageManager}.Run(ctx);
  };
  table["file-volume-duplicate"] = [deps](cliapp::Context& ctx) {
    return VolumeDuplicateCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
  table["file-volume-modify"] = [deps](cliapp::Context& ctx) {
    return VolumeModifyCommand{deps.UI, deps.StorageManager, deps.Context}.Run(ctx);
  };
}

}  // namespace dravine::file
