// The slots of this folder's commands.
#include "plugins/dravine/commands/order/bind.hpp"

#include "plugins/dravine/commands/order/order.hpp"

namespace dravine::order {

void Bind(ActionTable& table, const frame::Deps& deps) {
  auto manager = [session = deps.Session] { return managers::NewOrderManager(session); };
  table["order-package-list"] = [deps, manager](cliapp::Context& ctx) {
    return PackageListCommand{.UI = deps.UI, .OrderManager = manager()}.Run(ctx);
  };
  table["order-category-list"] = [deps, manager](cliapp::Context& ctx) {
    return CategoryListCommand{.UI = deps.UI, .OrderManager = manager()}.Run(ctx);
  };
  table["order-item-list"] = [deps, manager](cliapp::Context& ctx) {
    return ItemListCommand{.UI = deps.UI, .OrderManager = manager()}.Run(ctx);
  };
  table["order-preset-list"] = [deps, manager](cliapp::Context& ctx) {
    return PresetListCommand{.UI = deps.UI, .OrderManager = manager()}.Run(ctx);
  };
  table["order-package-locations"] = [deps, manager](cliapp::Context& ctx) {
    return PackageLocationCommand{.UI = deps.UI, .OrderManager = manager()}.Run(ctx);
  };
  table["order-place"] = [deps, manager](cliapp::Context& ctx) {
    return PlaceCommand{.UI = deps.UI, .OrderManager = manager(), .Context = deps.Context}.Run(ctx);
  };
  table["order-place-quote"] = [deps, manager](cliapp::Context& ctx) {
    return PlaceQuoteCommand{.UI = deps.UI, .OrderManager = manager(), .Context = deps.Context}.Run(ctx);
  };
}

}  // namespace dravine::order
