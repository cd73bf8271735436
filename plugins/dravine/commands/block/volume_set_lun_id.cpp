// Setting the LUN ID of a block volume.
#include "plugins/dravine/commands/block/volume_set_lun_id.hpp"

#include "plugins/dravine/commands/block/volume_common.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::block {

errs::Result<> VolumeLunCommand::Run(cliapp::Context& ctx) const {
  if (ctx.NArg() != 2) {
    return errs::Fail(ExitError(i18n::T("Incorrect Usage: This command requires two arguments."), 1));
  }
  auto id = utils::ResolveVirtualGuestId(ctx.Args()[0]);
  if (!id) return errs::Fail(ExitError(i18n::T("Incorrect Usage: The volume ID has to be a positive integer."), 1));
  auto lun = utils::ResolveVirtualGuestId(ctx.Args()[1]);
  if (!lun) return errs::Fail(ExitError(i18n::T("Incorrect Usage: The LUN ID has to be a positive integer."), 1));

  auto property = StorageManager->SetLunId(*id, *lun);
  if (!property) {
    return errs::Fail(ExitError(
        i18n::T("Failed to set LUN ID for volume {{.VolumeID}}.\n", text::Map{{"VolumeID", *id}}) +
            property.error().Text(),
        2));
  }
  const text::Map volume{{"VolumeId", *id}, {"LunID", *lun}};
  if (property->value) {
    auto reported = managers::ParseDecimal(*property->value);
    if (reported && *reported == *lun) {
      UI->Ok();
      UI->Say(i18n::T("Block volume {{.VolumeId}} is reporting LUN ID {{.LunID}}.", volume));
      return {};
    }
  }
  UI->Failed(i18n::T("Failed to confirm the new LUN ID on volume {{.VolumeId}}.", volume));
  return {};
}

}  // namespace dravine::block
