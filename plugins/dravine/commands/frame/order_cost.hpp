// The cost table printed after a placed subnet or global IP order: one row per price of the order
// with its item and monthly fee, then the total.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "infra/datatypes/records/container.hpp"
#include "terminal/ui.hpp"

namespace dravine::frame {

/// A fee in fixed point with two decimals, no sign of currency, no grouping: 5 gives "5.00".
std::string FormatCost(double fee);

/// The rows under "item" and "cost": per price, in the receipt's order, the item's description ("-"
/// without item or description) and the recurring fee (an absent fee counts 0); then, when there was
/// at least one price, "Total monthly cost" with the fees summed in that order. No price, no row.
std::vector<std::pair<std::string, std::string>> OrderCostRows(
    const datatypes::Container_Product_Order_Receipt& receipt);

/// Prints the table of OrderCostRows under the headers "item" and "cost" (the header alone without
/// prices).
void PrintOrderCost(terminal::UI& ui, const datatypes::Container_Product_Order_Receipt& receipt);

}  // namespace dravine::frame
