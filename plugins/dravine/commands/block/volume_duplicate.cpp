// Ordering a duplicate of a block or file volume.
#include "plugins/dravine/commands/block/volume_duplicate.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::block {

errs::Result<> RunVolumeDuplicate(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                                  const plugin::PluginContext& context, const cliapp::Context& ctx) {
  auto id = OneVolumeId(ctx);
  if (!id) return std::unexpected(id.error());
  auto go = frame::ConfirmUnlessForced(ctx, ui, "This action will incur charges on your account. Continue?");
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  auto receipt = storage.OrderDuplicateVolume(KindName(kind), *id, ctx.Int("origin-snapshot-id"),
                                              ctx.Int("duplicate-size"), ctx.Int("duplicate-iops"),
                                              ctx.Float64("duplicate-tier"), ctx.Int("duplicate-snapshot-size"));
  if (!receipt) {
    return errs::Fail(frame::Failure(
        "Failed to order duplicate volume from {{.VolumeID}}.Please verify your options and try again.\n",
        frame::IDValues("VolumeID", *id), receipt.error()));
  }
  ui.Ok();
  SayReceipt(kind, ui, context.CLIName(), *receipt, "Order {{.OrderID}} was placed.");
  return {};
}

}  // namespace dravine::block
