// The `dv hardware` commands: one record per command, holding what its Run needs, made afresh for each
// run by the command's slot. Each Run returns an exit error or nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/product.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/hardware.hpp"
#include "terminal/ui.hpp"

namespace dravine::hardware {

inline constexpr const char* kHardwareIDUsage = "Incorrect Usage: The hardware server ID has to be a positive integer.";

/// One positional argument, a hardware server id; else the exit error of the frame (code 1).
errs::Result<std::int64_t> HardwareIDArg(const cliapp::Context& ctx);

/// A table of the prices that carry a recurring fee, an item and its description, "%.2f" each, then
/// the "Total monthly cost" row with their sum. `withTotal` false: the header only when no price shows.
void PrintPriceTable(terminal::UI& ui, const std::vector<datatypes::Product_Item_Price>& prices, bool withTotal);

#define TC_DV_HARDWARE_COMMAND(Name)                                        \
  struct Name {                                                             \
    std::shared_ptr<terminal::UI> UI;                                       \
    std::shared_ptr<managers::HardwareServerManager> HardwareServerManager; \
    errs::Result<> Run(cliapp::Context& ctx) const;                         \
  };

TC_DV_HARDWARE_COMMAND(PowerCycleCommand)
TC_DV_HARDWARE_COMMAND(PowerOffCommand)
TC_DV_HARDWARE_COMMAND(PowerOnCommand)
TC_DV_HARDWARE_COMMAND(RebootCommand)
TC_DV_HARDWARE_COMMAND(RescueCommand)
TC_DV_HARDWARE_COMMAND(UpdateFirmwareCommand)
TC_DV_HARDWARE_COMMAND(CancelCommand)
TC_DV_HARDWARE_COMMAND(CancelReasonsCommand)
TC_DV_HARDWARE_COMMAND(ReloadCommand)
TC_DV_HARDWARE_COMMAND(CredentialsCommand)
TC_DV_HARDWARE_COMMAND(ListCommand)
TC_DV_HARDWARE_COMMAND(DetailCommand)
TC_DV_HARDWARE_COMMAND(EditCommand)
TC_DV_HARDWARE_COMMAND(CreateOptionsCommand)
#undef TC_DV_HARDWARE_COMMAND

/// `dv hardware create`, which names the client in its closing hint.
struct CreateCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::HardwareServerManager> HardwareServerManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
};

/// The cancellation reason keys in the order `cancel-reasons` prints them.
const std::vector<std::string>& CancelReasonOrder();

/// The creation parameters as a template file holds them: one line of compact JSON, keys in byte
/// order, "<", ">" and "&" escaped, lists as arrays ([] when empty).
std::string EncodeCreateTemplate(const text::Map& params);
/// The creation parameters of a template file: a JSON object whose "portSpeed" is a whole number,
/// "noPublic" true or false, "sshKeys" an array of whole numbers, "extras" an array of strings and
/// the other known keys strings; members of other keys are carried along. Else an error whose text
/// says what is wrong.
errs::Result<text::Map> DecodeCreateTemplate(std::string_view bytes);

}  // namespace dravine::hardware
