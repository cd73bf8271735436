// The cost table of a placed order.
#include "plugins/dravine/commands/frame/order_cost.hpp"

#include <cstdio>

#include "infra/datatypes/records/product.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::frame {

std::string FormatCost(double fee) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", fee);
  return buffer;
}

std::vector<std::pair<std::string, std::string>> OrderCostRows(
    const datatypes::Container_Product_Order_Receipt& receipt) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto* details = receipt.orderDetails.get();
  if (details == nullptr || !details->prices || details->prices->empty()) return rows;
  double total = 0;
  for (const auto& price : *details->prices) {
    const double fee = price.recurringFee.value_or(0);
    total += fee;
    const auto* item = price.item.get();
    std::string description = item != nullptr && item->description ? *item->description : "-";
    rows.emplace_back(std::move(description), FormatCost(fee));
  }
  rows.emplace_back(i18n::T("Total monthly cost"), FormatCost(total));
  return rows;
}

void PrintOrderCost(terminal::UI& ui, const datatypes::Container_Product_Order_Receipt& receipt) {
  auto table = ui.Table({i18n::T("item"), i18n::T("cost")});
  for (auto& [item, cost] : OrderCostRows(receipt)) table->Add({item, cost});
  table->Print();
}

}  // namespace dravine::frame
