// Setting the LUN ID of a block volume.
#include "plugins/dravine/commands/block/volume_set_lun_id.hpp"

#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::block {

errs::Result<> VolumeLunCommand::Run(cliapp::Context& ctx) const {
  if (auto count = frame::RequireArgs(ctx, 2, "Incorrect Usage: This command requires two arguments."); !count) {
    return std::unexpected(count.error());
  }
  auto id = frame::ParseID(ctx.Args()[0], "Incorrect Usage: The volume ID has to be a positive integer.");
  if (!id) return std::unexpected(id.error());
  auto lun = frame::ParseID(ctx.Args()[1], "Incorrect Usage: The LUN ID has to be a positive integer.");
  if (!lun) return std::unexpected(lun.error());

  auto property = StorageManager->SetLunId(*id, *lun);
  if (!property) {
    return errs::Fail(
        frame::Failure("Failed to set LUN ID for volume {{.VolumeID}}.\n", frame::IDValues("VolumeID", *id), property.error()));
  }
  const text::Map volume{{"VolumeId", *id}, {"LunID", *lun}};
  if (property->value) {
    auto reported = managers::ParseDecimal(*property->value);
    if (reported && *reported == *lun) {
      frame::Succeed(*UI, "Block volume {{.VolumeId}} is reporting LUN ID {{.LunID}}.", volume);
      return {};
    }
  }
  UI->Failed(i18n::T("Failed to confirm the new LUN ID on volume {{.VolumeId}}.", volume));
  return {};
}

}  // namespace dravine::block
