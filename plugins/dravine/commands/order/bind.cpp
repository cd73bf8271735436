// The slots of this folder's commands.
#include "plugins/dravine/commands/order/bind.hpp"

#include "plugins/dravine/commands/order/order.hpp"

namespace dravine::order {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["order-package-list"] = [deps](cliapp::Context& ctx) {
    return PackageListCommand{.UI = deps.UI, .OrderManager = deps.OrderManager}.Run(ctx);
  };
  table["order-category-list"] = [deps](cliapp::Context& ctx) {
    return CategoryListCommand{.UI = deps.UI, .OrderManager = deps.OrderManager}.Run(ctx);
  };
  table["order-item-list"] = [deps](cliapp::Context& ctx) {
    return ItemListCommand{.UI = deps.UI, .OrderManager = deps.OrderManager}.Run(ctx);
  };
  table["order-preset-list"] = [deps](cliapp::Context& ctx) {
    return PresetListCommand{.UI = deps.UI, .OrderManager = deps.OrderManager}.Run(ctx);
  };
  table["order-package-locations"] = [deps](cliapp::Context& ctx) {
    return PackageLocationCommand{.UI = deps.UI, .OrderManager = deps.OrderManager}.Run(ctx);
  };
  table["order-place"] = [deps](cliapp::Context& ctx) {
    return PlaceCommand{.UI = deps.UI, .OrderManager = deps.OrderManager, .Context = deps.Context}.Run(ctx);
  };
  table["order-place-quote"] = [deps](cliapp::Context& ctx) {
    return PlaceQuoteCommand{.UI = deps.UI, .OrderManager = deps.OrderManager, .Context = deps.Context}.Run(ctx);
  };
}

}  // namespace dravine::order
