// Cancelling a block or file volume.
#include "plugins/dravine/commands/block/volume_cancel.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::block {

errs::Result<> RunVolumeCancel(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const cliapp::Context& ctx) {
  const bool block = kind == Kind::Block;
  auto id = OneVolumeId(ctx);
  if (!id) return std::unexpected(id.error());
  const auto data = frame::IDValues("ID", *id);
  auto go = frame::ConfirmUnlessForced(
      ctx, ui,
      block ? "This will cancel the block volume: {{.ID}} and cannot be undone. Continue?"
            : "This will cancel the file volume: {{.ID}} and cannot be undone. Continue?",
      data);
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  const bool immediate = ctx.IsSet("immediate");
  auto cancelled = storage.CancelVolume(KindName(kind), *id, ctx.String("reason"), immediate);
  if (!cancelled) {
    return errs::Fail(frame::FailureOrNotFound(
        block ? "Failed to cancel block volume: {{.ID}}.\n" : "Failed to cancel file volume: {{.ID}}.\n",
        "Unable to find volume with ID {{.ID}}.\n", data, cancelled.error()));
  }
  const char* success =
      block ? (immediate ? "Block volume {{.VolumeId}} has been marked for immediate cancellation."
                         : "Block volume {{.VolumeId}} has been marked for cancellation.")
            : (immediate ? "File volume {{.VolumeId}} has been marked for immediate cancellation."
                         : "File volume {{.VolumeId}} has been marked for cancellation.");
  frame::Succeed(ui, success, frame::IDValues("VolumeId", *id));
  return {};
}

}  // namespace dravine::block
