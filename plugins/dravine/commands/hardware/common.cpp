// What several `dv hardware` commands share: the server id argument and the price table of an order.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::hardware {

errs::Result<std::int64_t> HardwareIDArg(const cliapp::Context& ctx) {
  if (auto counted = frame::RequireArgs(ctx, 1); !counted) return errs::Fail(counted.error());
  return frame::ParseID(ctx.Args()[0], kHardwareIDUsage);
}

void PrintPriceTable(terminal::UI& ui, const std::vector<datatypes::Product_Item_Price>& prices, bool withTotal) {
  auto table = ui.Table({i18n::T("item"), i18n::T("cost")});
  datatypes::Float64 total = 0;
  for (const auto& price : prices) {
    if (!price.recurringFee || !price.item || !price.item->description) continue;
    table->Add({*price.item->description, utils::FormatDVFloatPointerToFloat(price.recurringFee)});
    total += *price.recurringFee;
  }
  if (withTotal) table->Add({i18n::T("Total monthly cost"), utils::FormatDVFloatPointerToFloat(total)});
  table->Print();
}

}  // namespace dravine::hardware
