// The `dv order` commands.
#include "plugins/dravine/commands/order/order.hpp"

#include <algorithm>
#include <map>

#include "common/file_helpers/file_helpers.hpp"
#include "common/text/format.hpp"
#include "common/text/strings.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/location.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::order {
namespace {

constexpr const char* kOneArgument = "Incorrect Usage: This command requires one argument.";
constexpr const char* kThreeArguments = "Incorrect Usage: This command requires three arguments.";

std::string categoryCodeOf(const managers::ListedItem& item) {
  return item.itemCategory && item.itemCategory->member ? *item.itemCategory->member : std::string();
}

// The item key names of the third argument: split at every comma, nothing trimmed or dropped.
// Exit code 1 with the error's own text.
std::unexpected<errs::Error> plain(const errs::Error& err) { return errs::Fail(frame::ExitError(err.Text(), 1)); }

// The order as the three arguments and the shared flags give it.
errs::Result<managers::GenericOrder> orderOf(const cliapp::Context& ctx) {
  managers::GenericOrder order;
  order.PackageKeyName = ctx.Args()[0];
  order.Location = ctx.Args()[1];
  order.ItemKeyNames = text::SplitCopy(ctx.Args()[2], ',');
  order.PresetKeyName = ctx.String("preset");
  order.ComplexType = ctx.String("complex-type");
  return order;
}

}  // namespace

std::vector<std::vector<managers::ListedItem>> sortItems(std::vector<managers::ListedItem> items) {
  std::map<std::string, std::vector<managers::ListedItem>> groups;
  for (auto& item : items) groups[categoryCodeOf(item)].push_back(std::move(item));
  std::vector<std::vector<managers::ListedItem>> sorted;
  sorted.reserve(groups.size());
  for (auto& [code, group] : groups) sorted.push_back(std::move(group));
  return sorted;
}

errs::Result<datatypes::Container_Product_Order> ReadExtras(const std::string& extras) {
  datatypes::Container_Product_Order container;
  std::string text = extras;
  if (extras.starts_with("@")) {
    auto contents = file_helpers::ReadUserText(extras.substr(1));
    if (!contents) {
      return errs::Fail(frame::ExitError(
          i18n::T("failed reading file") + " " + extras + ": " + contents.error().Text(), 1));
    }
    text = std::move(*contents);
  }
  if (text.empty()) return container;
  auto unmarshalFailed = [](const errs::Error& err) {
    return errs::Fail(frame::ExitError(
        text::SprintfValues(i18n::T("Unable to unmarshal extras json: %s\n"), text::List{text::Value(err.Text())}), 1));
  };
  auto document = datatypes::ReadJSON(text);
  if (!document) return unmarshalFailed(document.error());
  datatypes::DecodeState state("json");
  datatypes::DecodeRecord(document->Root(), container, state);
  if (auto decoded = state.Result(); !decoded) return unmarshalFailed(decoded.error());
  return container;
}

errs::Result<> PackageListCommand::Run(cliapp::Context& ctx) const {
  auto packages = OrderManager->ListPackage(ctx.String("keyword"), ctx.String("package-type"));
  if (!packages) return errs::Fail(frame::Failure("Failed to list packages.\n", {}, packages.error()));
  Print(*packages);
  return {};
}

void PackageListCommand::Print(const std::vector<datatypes::Product_Package>& packages) const {
  auto table = UI->Table({i18n::T("id"), i18n::T("name"), i18n::T("keyName"), i18n::T("type")});
  for (const auto& p : packages) {
    table->Add({utils::FormatIntPointer(p.id), utils::FormatStringPointer(p.name), utils::FormatStringPointer(p.keyName),
                utils::FormatStringPointer(p.type ? p.type->keyName : std::nullopt)});
  }
  table->Print();
}

errs::Result<> CategoryListCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, kOneArgument); !args) return args;
  auto categories = OrderManager->ListCategories(ctx.Args()[0]);
  if (!categories) return errs::Fail(frame::Failure("Failed to list categories.\n", {}, categories.error()));
  if (ctx.Bool("required")) {
    std::erase_if(*categories, [](const auto& c) { return c.isRequired.value_or(0) == 0; });
  }
  Print(*categories);
  return {};
}

void CategoryListCommand::Print(const std::vector<datatypes::Product_Package_Order_Configuration>& categories) const {
  auto table = UI->Table({i18n::T("Name"), i18n::T("Category Code"), i18n::T("Is Required")});
  for (const auto& c : categories) {
    const auto* category = c.itemCategory ? &*c.itemCategory : nullptr;
    table->Add({utils::FormatStringPointer(category ? category->name : std::nullopt),
                utils::FormatStringPointer(category ? category->categoryCode : std::nullopt),
                c.isRequired.value_or(0) != 0 ? "Y" : "N"});
  }
  table->Print();
}

errs::Result<> ItemListCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, kOneArgument); !args) return args;
  std::vector<managers::ListedItem> items;
  auto read = OrderManager->ListItems(ctx.Args()[0], ctx.String("keyword"), ctx.String("category"),
                                      [&items](managers::ListedItem& item) { items.push_back(std::move(item)); });
  if (!read) return errs::Fail(frame::Failure("Failed to list items.\n", {}, read.error()));
  Print(std::move(items));
  return {};
}

void ItemListCommand::Print(std::vector<managers::ListedItem> items) const {
  auto table = UI->Table({i18n::T("category"), i18n::T("Key Name"), i18n::T("Description")});
  for (const auto& group : sortItems(std::move(items))) {
    for (const auto& item : group) {
      table->Add({utils::FormatStringPointer(item.itemCategory ? item.itemCategory->member : std::nullopt),
                  utils::FormatStringPointer(item.keyName), utils::FormatStringPointer(item.description)});
    }
  }
  table->Print();
}

errs::Result<> PresetListCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, kOneArgument); !args) return args;
  auto presets = OrderManager->ListPreset(ctx.Args()[0], ctx.String("keyword"));
  if (!presets) return errs::Fail(frame::Failure("Failed to list presets.\n", {}, presets.error()));
  Print(*presets);
  return {};
}

void PresetListCommand::Print(const std::vector<datatypes::Product_Package_Preset>& presets) const {
  auto table = UI->Table({i18n::T("Name"), i18n::T("Key Name"), i18n::T("Description")});
  for (const auto& p : presets) {
    table->Add({utils::FormatStringPointer(p.name), utils::FormatStringPointer(p.keyName),
                utils::FormatStringPointer(p.description)});
  }
  table->Print();
}

errs::Result<> PackageLocationCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 1, kOneArgument); !args) return args;
  auto regions = OrderManager->PackageLocation(ctx.Args()[0]);
  if (!regions) return errs::Fail(frame::Failure("Failed to list package locations.\n", {}, regions.error()));
  Print(*regions);
  return {};
}

void PackageLocationCommand::Print(const std::vector<datatypes::Location_Region>& regions) const {
  auto table = UI->Table({i18n::T("id"), i18n::T("dc"), i18n::T("description"), i18n::T("keyName")});
  for (const auto& region : regions) {
    if (!region.locations) continue;
    for (const auto& entry : *region.locations) {
      const auto* location = entry.location ? &*entry.location : nullptr;
      table->Add({utils::FormatIntPointer(location ? location->id : std::nullopt),
                  utils::FormatStringPointer(location ? location->name : std::nullopt),
                  utils::FormatStringPointer(region.description), utils::FormatStringPointer(region.keyname)});
    }
  }
  table->Print();
}

errs::Result<> PlaceCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 3, kThreeArguments); !args) return args;
  auto order = orderOf(ctx);
  if (!order) return errs::Fail(order.error());
  const std::string billing = text::ToLowerASCII(ctx.String("billing"));
  if (billing.empty() || billing == "hourly") {
    order->Hourly = true;
  } else if (billing != "monthly") {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: --billing can only be either hourly or monthly."), 1));
  }
  auto extras = ReadExtras(ctx.String("extras"));
  if (!extras) return errs::Fail(extras.error());
  order->Extras = std::move(*extras);

  if (ctx.Bool("verify")) {
    auto verified = OrderManager->VerifyPlaceOrder(*order);
    if (!verified) return plain(verified.error());
    PrintOrderVerify(*verified, order->Hourly);
    return {};
  }
  auto go = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!go) return errs::Fail(go.error());
  if (!*go) return {};
  auto receipt = OrderManager->PlaceOrder(*order);
  if (!receipt) return plain(receipt.error());
  PrintOrder(*receipt);
  return {};
}

void PlaceCommand::PrintOrderVerify(const datatypes::Container_Product_Order& verified, bool hourly) const {
  auto table = UI->Table({i18n::T("keyName"), i18n::T("description"), i18n::T("cost")});
  if (verified.orderContainers && !verified.orderContainers->empty()) {
    const auto& first = verified.orderContainers->front();
    if (first.prices) {
      for (const auto& price : *first.prices) {
        const auto* item = price.item ? &*price.item : nullptr;
        table->Add({utils::FormatStringPointer(item ? item->keyName : std::nullopt),
                    utils::FormatStringPointer(item ? item->description : std::nullopt),
                    utils::FormatDVFloatPointerToFloat(hourly ? price.hourlyRecurringFee : price.recurringFee)});
      }
    }
  }
  table->Print();
}

void PlaceCommand::PrintOrder(const datatypes::Container_Product_Order_Receipt& receipt) const {
  auto table = UI->Table({"", ""});
  table->Add({"ID", utils::FormatIntPointer(receipt.orderId)});
  table->Add({"Created", utils::FormatDVTimePointer(receipt.orderDate)});
  table->Add({"Status", utils::FormatStringPointer(receipt.placedOrder ? receipt.placedOrder->status : std::nullopt)});
  table->Print();
}

errs::Result<> PlaceQuoteCommand::Run(cliapp::Context& ctx) const {
  if (auto args = frame::RequireArgs(ctx, 3, kThreeArguments); !args) return args;
  auto order = orderOf(ctx);
  if (!order) return errs::Fail(order.error());
  auto extras = ReadExtras(ctx.String("extras"));
  if (!extras) return errs::Fail(extras.error());
  order->Extras = std::move(*extras);
  auto receipt = OrderManager->PlaceQuote(*order, ctx.String("name"), ctx.Bool("send-email"));
  if (!receipt) return plain(receipt.error());
  Print(*receipt);
  return {};
}

void PlaceQuoteCommand::Print(const datatypes::Container_Product_Order_Receipt& receipt) const {
  const auto* quote = receipt.quote ? &*receipt.quote : nullptr;
  auto table = UI->Table({"", ""});
  table->Add({"ID", utils::FormatIntPointer(quote ? quote->id : std::nullopt)});
  table->Add({"Name", utils::FormatStringPointer(quote ? quote->name : std::nullopt)});
  table->Add({"Created", utils::FormatDVTimePointer(receipt.orderDate)});
  table->Add({"Expires", utils::FormatDVTimePointer(quote ? quote->expirationDate : std::nullopt)});
  table->Add({"Status", utils::FormatStringPointer(quote ? quote->status : std::nullopt)});
  table->Print();
}

}  // namespace dravine::order
