// Ordering a change of a block or file volume.
#include "plugins/dravine/commands/block/volume_modify.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::block {

errs::Result<> RunVolumeModify(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                               const plugin::PluginContext& context, const cliapp::Context& ctx) {
  auto id = OneVolumeId(ctx);
  if (!id) return std::unexpected(id.error());
  const double tier = ctx.Float64("new-tier");
  const std::int64_t size = ctx.Int("new-size");
  const std::int64_t iops = ctx.Int("new-iops");
  auto go = frame::ConfirmUnlessForced(ctx, ui, "This action will incur charges on your account. Continue?");
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  auto receipt = storage.OrderModifiedVolume(KindName(kind), *id, tier, size, iops);
  if (!receipt) return errs::Fail(frame::ExitError(receipt.error().Text(), 1));
  SayReceipt(kind, ui, context.CLIName(), *receipt, "Order {{.OrderID}} was placed successfully!.");
  return {};
}

}  // namespace dravine::block
