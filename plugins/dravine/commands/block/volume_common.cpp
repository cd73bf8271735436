// The pieces the block and file volume commands share.
#include "plugins/dravine/commands/block/volume_common.hpp"

#include <cctype>
#include <sstream>

#include "common/text/strings.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "infra/datatypes/records/billing.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::block {

const char* KindName(Kind kind) { return kind == Kind::Block ? "block" : "file"; }

errs::Result<std::int64_t> OneVolumeId(const cliapp::Context& ctx) {
  if (auto count = frame::RequireArgs(ctx, 1); !count) return std::unexpected(count.error());
  return frame::ParseID(ctx.Args()[0], "Incorrect Usage: The volume ID has to be a positive integer.");
}

std::string OrderIdText(const datatypes::Container_Product_Order_Receipt& receipt) {
  return utils::FormatIntPointer(receipt.orderId);
}

void SayReceiptItems(terminal::UI& ui, const datatypes::Container_Product_Order_Receipt& receipt) {
  if (!receipt.placedOrder) return;
  for (const auto& item : Items(receipt.placedOrder->items)) {
    ui.Say(" > " + utils::FormatStringPointer(item.description));
    ui.Say("");
  }
}

void SayReceipt(Kind kind, terminal::UI& ui, const std::string& cliName,
                const datatypes::Container_Product_Order_Receipt& receipt, std::string_view placed) {
  const std::string orderId = OrderIdText(receipt);
  ui.Say(i18n::T(placed, text::Map{{"OrderID", orderId}}));
  SayReceiptItems(ui, receipt);
  ui.Say(VolumeListHint(kind, cliName, orderId));
}

std::string VolumeListHint(Kind kind, const std::string& cliName, const std::string& orderId) {
  const text::Map data{{"CommandName", cliName}, {"OrderID", orderId}};
  return kind == Kind::Block
             ? i18n::T("You may run '{{.CommandName}} dv block volume-list --order {{.OrderID}}' to find this block "
                       "volume after it is ready.",
                       data)
             : i18n::T("You may run '{{.CommandName}} dv file volume-list --order {{.OrderID}}' to find this file "
                       "volume after it is ready.",
                       data);
}

std::string NestedTable(std::vector<std::string> headers, const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream buffer;
  auto table = terminal::NewTable(buffer, std::move(headers));
  for (const auto& row : rows) table->Add(row);
  table->Print();
  return buffer.str();
}

}  // namespace dravine::block
