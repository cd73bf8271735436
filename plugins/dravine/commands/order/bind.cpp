// The slots of this folder's commands.
#include "plugins/dravine/commands/order/bind.hpp"

#include "plugins/dravine/commands/order/order.hpp"

namespace dravine::order {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["order-package-list"] = frame::Slot<PackageListCommand>(deps);
  table["order-category-list"] = frame::Slot<CategoryListCommand>(deps);
  table["order-item-list"] = frame::Slot<ItemListCommand>(deps);
  table["order-preset-list"] = frame::Slot<PresetListCommand>(deps);
  table["order-package-locations"] = frame::Slot<PackageLocationCommand>(deps);
  table["order-place"] = frame::Slot<PlaceCommand>(deps);
  table["order-place-quote"] = frame::Slot<PlaceQuoteCommand>(deps);
}

}  // namespace dravine::order
