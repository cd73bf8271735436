// What the block and file volume commands share: the volume kind, the volume id argument, the charge
// question, order receipts and nested tables. Every text still follows its own kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "terminal/ui.hpp"

namespace dravine::block {

enum class Kind { Block, File };

/// "block" or "file", as the storage manager takes it.
const char* KindName(Kind kind);

/// Exactly one positional argument, a decimal volume id; otherwise a usage error, code 1.
errs::Result<std::int64_t> OneVolumeId(const cliapp::Context& ctx);

/// The receipt's order number in decimal, "-" when it has none.
std::string OrderIdText(const datatypes::Container_Product_Order_Receipt& receipt);

/// T(placed) with the order number, the receipt's items and the kind's volume-list hint.
void SayReceipt(Kind kind, terminal::UI& ui, const std::string& cliName,
                const datatypes::Container_Product_Order_Receipt& receipt, std::string_view placed);

/// One " > description" line and an empty line per item of the placed order ("-" for an item without
/// a description); nothing without a placed order.
void SayReceiptItems(terminal::UI& ui, const datatypes::Container_Product_Order_Receipt& receipt);

/// "You may run '<cli> dv <kind> volume-list --order N' to find this <kind> volume after it is ready."
std::string VolumeListHint(Kind kind, const std::string& cliName, const std::string& orderId);

/// The text of a table printed into a buffer, header line included, to become one cell.
std::string NestedTable(std::vector<std::string> headers, const std::vector<std::vector<std::string>>& rows);

/// The items of an optional list; none when it is absent.
template <class T>
const std::vector<T>& Items(const datatypes::List<T>& list) {
  static const std::vector<T> none;
  return list ? *list : none;
}


}  // namespace dravine::block
