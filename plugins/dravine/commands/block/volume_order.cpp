// Ordering a block or file volume.
#include "plugins/dravine/commands/block/volume_order.hpp"

#include <array>
#include <string>
#include <string_view>

#include "common/text/strings.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::block {
namespace {

constexpr std::array<std::string_view, 7> kOsTypes = {"HYPER_V", "LINUX", "VMWARE", "WINDOWS_2008",
                                                      "WINDOWS_GPT", "WINDOWS", "XEN"};

bool isTier(double tier) { return tier == 0.25 || tier == 2 || tier == 4 || tier == 10; }

errs::Result<> usage(std::string message) { return errs::Fail(frame::ExitError(std::move(message), 1)); }

}  // namespace

errs::Result<> RunVolumeOrder(Kind kind, terminal::UI& ui, managers::StorageManager& storage,
                              const plugin::PluginContext& context, const cliapp::Context& ctx) {
  const bool block = kind == Kind::Block;
  const text::Map cli{{"CommandName", context.CLIName()}};

  const std::string storageType = ctx.String("storage-type");
  const bool performance = storageType == "performance";
  if (!ctx.IsSet("storage-type") || (!performance && storageType != "endurance")) {
    return usage(block ? i18n::T("Incorrect Usage: -t|--storage-type is required, must be either performance or "
                                 "endurance.\nRun '{{.CommandName}} dv block volume-options' to check available "
                                 "options.",
                                 cli)
                       : i18n::T("Incorrect Usage: -t|--storage-type is required, must be either performance or "
                                 "endurance.\nRun '{{.CommandName}} dv file volume-options' to check available "
                                 "options.",
                                 cli));
  }
  if (!ctx.IsSet("size")) {
    return usage(block ? i18n::T("Incorrect Usage: -s|--size is required, must be a positive integer.\nRun "
                                 "'{{.CommandName}} dv block volume-options' to check available options.",
                                 cli)
                       : i18n::T("Incorrect Usage: -s|--size is required, must be a positive integer.\nRun "
                                 "'{{.CommandName}} dv file volume-options' to check available options.",
                                 cli));
  }
  const std::int64_t size = ctx.Int("size");

  std::string osType;
  if (block) {
    osType = ctx.String("os-type");
    bool known = false;
    for (auto os : kOsTypes) known = known || os == osType;
    if (!ctx.IsSet("os-type") || !known) {
      return usage(i18n::T("Incorrect Usage: -o|--os-type is required, options are: "
                           "HYPER_V,LINUX,VMWARE,WINDOWS_2008,WINDOWS_GPT,WINDOWS,XEN.\nRun '{{.CommandName}} dv "
                           "block volume-options' to check available options.",
                           cli));
    }
  }

  // Block tests only that -d was given; file refuses an empty value as well.
  const std::string datacenter = ctx.String("datacenter");
  if (block ? !ctx.IsSet("datacenter") : datacenter.empty()) {
    return usage(block ? i18n::T("Incorrect Usage: -d|--datacenter is required.\nRun '{{.CommandName}} dv block "
                                 "volume-options' to check available options.",
                                 cli)
                       : i18n::T("Incorrect Usage: -d|--datacenter is required.\nRun '{{.CommandName}} dv file "
                                 "volume-options' to check available options.",
                                 cli));
  }

  const std::int64_t iops = ctx.Int("iops");
  if (performance) {
    if (iops == 0) {
      return usage(block ? i18n::T("Incorrect Usage: -i|--iops is required with performance volume.\nRun "
                                   "'{{.CommandName}} dv block volume-options' to check available options.",
                                   cli)
                         : i18n::T("Incorrect Usage: -i|--iops is required with performance volume.\nRun "
                                   "'{{.CommandName}} dv file volume-options' to check available options.",
                                   cli));
    }
    if (iops < 100 || iops > 6000) {
      return usage(block ? i18n::T("Incorrect Usage: -i|--iops must be between 100 and 6000, inclusive.\nRun "
                                   "'{{.CommandName}} dv block volume-options' to check available options.",
                                   cli)
                         : i18n::T("Incorrect Usage: -i|--iops must be between 100 and 6000, inclusive.\nRun "
                                   "'{{.CommandName}} dv file volume-options' to check available options.",
                                   cli));
    }
    if (iops % 100 != 0) {
      return usage(block ? i18n::T("Incorrect Usage: -i|--iops must be a multiple of 100.\nRun '{{.CommandName}} "
                                   "dv block volume-options' to check available options.",
                                   cli)
                         : i18n::T("Incorrect Usage: -i|--iops must be a multiple of 100.\nRun '{{.CommandName}} "
                                   "dv file volume-options' to check available options.",
                                   cli));
    }
  } else if (iops != 0) {
    return usage(i18n::T("Incorrect Usage: -i|--iops can only be specified with performance volume."));
  }

  const double tier = ctx.Float64("tier");
  if (performance) {
    if (tier != 0) return usage(i18n::T("Incorrect Usage: -e|--tier can only be specified with endurance volume."));
  } else if (!isTier(tier)) {
    return usage(block ? i18n::T("Incorrect Usage: -e|--tier is required with endurance volume in IOPS/GB, options "
                                 "are: 0.25, 2, 4, 10.\nRun '{{.CommandName}} dv block volume-options' to check "
                                 "available options.",
                                 cli)
                       : i18n::T("Incorrect Usage: -e|--tier is required with endurance volume in IOPS/GB, options "
                                 "are: 0.25, 2, 4, 10.\nRun '{{.CommandName}} dv file volume-options' to check "
                                 "available options.",
                                 cli));
  }

  // The billing value is checked with the other options, so nobody confirms a charge that is then refused.
  const std::string billing = text::ToLowerASCII(ctx.String("billing"));
  if (!billing.empty() && billing != "hourly" && billing != "monthly") {
    return usage(block ? i18n::T("Incorrect Usage: -b|--billing can only be either hourly or monthly.\nRun "
                                 "'{{.CommandName}} dv block volume-options' to check available options.",
                                 cli)
                       : i18n::T("Incorrect Usage: -b|--billing can only be either hourly or monthly.\nRun "
                                 "'{{.CommandName}} dv file volume-options' to check available options.",
                                 cli));
  }

  auto go = frame::ConfirmUnlessForced(ctx, ui, "This action will incur charges on your account. Continue?");
  if (!go) return std::unexpected(go.error());
  if (!*go) return {};

  auto receipt = storage.OrderVolume(KindName(kind), datacenter, storageType, osType, size, performance ? 0 : tier,
                                     performance ? iops : 0, ctx.Int("snapshot-size"), billing == "hourly");
  if (!receipt) {
    return errs::Fail(frame::Failure(block ? "Failed to order block volume.Please verify your options and try again.\n"
                                           : "Failed to order file volume.Please verify your options and try again.\n",
                                     {}, receipt.error()));
  }
  ui.Ok();
  SayReceipt(kind, ui, context.CLIName(), *receipt, "Order {{.OrderID}} was placed.");
  return {};
}

}  // namespace dravine::block
