// Ordering a duplicate of a block or file volume.
#include "plugins/dravine/commands/block/volume_duplicate.hpp"

#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::block {

errs::Result<> RunVolumeDuplicate(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                                  const plugin::PluginContext& context, const cliapp::Context& ctx) {
  auto id = OneVolumeId(ctx);
  if (!id) return std::unexpected(id.error());
  auto go = ConfirmUnlessForced(ctx, ui, i18n::T("This action will incur charges on your account. Continue?"));
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  auto receipt = storage.OrderDuplicateVolume(KindName(kind), *id, ctx.Int("origin-snapshot-id"),
                                              ctx.Int("duplicate-size"), ctx.Int("duplicate-iops"),
                                              ctx.Float64("duplicate-tier"), ctx.Int("duplicate-snapshot-size"));
  if (!receipt) {
    return errs::Fail(ExitError(i18n::T("Failed to order duplicate volume from {{.VolumeID}}.Please verify your "
                                        "options and try again.\n",
                                        text::Map{{"VolumeID", *id}}) +
                                    receipt.error().Text(),
                                2));
  }
  const std::string orderId = OrderIdText(*receipt);
  ui.Ok();
  ui.Say(i18n::T("Order {{.OrderID}} was placed.", text::Map{{"OrderID", orderId}}));
  SayReceiptItems(ui, *receipt);
  ui.Say(VolumeListHint(kind, context.CLIName(), orderId));
  return {};
}

}  // namespace dravine::block
