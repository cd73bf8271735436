// Cancelling a block or file volume.
#include "plugins/dravine/commands/block/volume_cancel.hpp"

#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::block {

errs::Result<> RunVolumeCancel(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const cliapp::Context& ctx) {
  const bool block = kind == Kind::Block;
  auto id = OneVolumeId(ctx);
  if (!id) return std::unexpected(id.error());
  const text::Map data{{"ID", *id}};
  auto go = ConfirmUnlessForced(
      ctx, ui,
      block ? i18n::T("This will cancel the block volume: {{.ID}} and cannot be undone. Continue?", data)
            : i18n::T("This will cancel the file volume: {{.ID}} and cannot be undone. Continue?", data));
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  const bool immediate = ctx.IsSet("immediate");
  auto cancelled = storage.CancelVolume(KindName(kind), *id, ctx.String("reason"), immediate);
  if (!cancelled) {
    const std::string reason = cancelled.error().Text();
    if (reason.find("Dravine_Exception_ObjectNotFound") != std::string::npos) {
      return errs::Fail(ExitError(i18n::T("Unable to find volume with ID {{.ID}}.\n", data) + reason, 0));
    }
    return errs::Fail(ExitError((block ? i18n::T("Failed to cancel block volume: {{.ID}}.\n", data)
                                       : i18n::T("Failed to cancel file volume: {{.ID}}.\n", data)) +
                                    reason,
                                2));
  }
  const text::Map volume{{"VolumeId", *id}};
  ui.Ok();
  if (block) {
    ui.Say(immediate ? i18n::T("Block volume {{.VolumeId}} has been marked for immediate cancellation.", volume)
                     : i18n::T("Block volume {{.VolumeId}} has been marked for cancellation.", volume));
  } else {
    ui.Say(immediate ? i18n::T("File volume {{.VolumeId}} has been marked for immediate cancellation.", volume)
                     : i18n::T("File volume {{.VolumeId}} has been marked for cancellation.", volume));
  }
  return {};
}

}  // namespace dravine::block
