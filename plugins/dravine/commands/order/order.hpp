// `dv order`: the product catalogue of the infrastructure (packages, categories, items, presets,
// locations) and generic orders and quotes built from item key names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/dravine/managers/order.hpp"
#include "terminal/ui.hpp"

namespace dravine::order {

struct PackageListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void Print(const std::vector<datatypes::Product_Package>& packages) const;
};

struct CategoryListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void Print(const std::vector<datatypes::Product_Package_Order_Configuration>& categories) const;
};

struct ItemListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void Print(std::vector<managers::ListedItem> items) const;
};

struct PresetListCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void Print(const std::vector<datatypes::Product_Package_Preset>& presets) const;
};

struct PackageLocationCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void Print(const std::vector<datatypes::Location_Region>& regions) const;
};

struct PlaceCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void PrintOrderVerify(const datatypes::Container_Product_Order& verified, bool hourly) const;
  void PrintOrder(const datatypes::Container_Product_Order_Receipt& receipt) const;
};

struct PlaceQuoteCommand {
  std::shared_ptr<terminal::UI> UI;
  std::shared_ptr<managers::OrderManager> OrderManager;
  std::shared_ptr<plugin::PluginContext> Context;
  errs::Result<> Run(cliapp::Context& ctx) const;
  void Print(const datatypes::Container_Product_Order_Receipt& receipt) const;
};

/// The items grouped by the category code of their item category, groups in ascending byte order of
/// the code, each group in the order given (an item without category code is in the group "").
std::vector<std::vector<managers::ListedItem>> sortItems(std::vector<managers::ListedItem> items);

/// The order extras of the `--extras` text: "@name" reads the file; empty text is an empty order.
/// Failures are exit errors of code 1.
errs::Result<datatypes::Container_Product_Order> ReadExtras(const std::string& extras);

}  // namespace dravine::order
