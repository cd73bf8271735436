// `dv hardware create`: the creation parameters from a template file or the options, the order built
// from the bare-metal package, then a verification (--test), an export (--export) or the order itself.
#include "plugins/dravine/commands/hardware/commands.hpp"

#include <filesystem>
#include <system_error>

#include "common/file_helpers/file_helpers.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/platform/utf8_path.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::hardware {
namespace {

jsonrec::Json toJson(const text::Value& value) {
  switch (value.kind()) {
    case text::Value::Kind::Bool:
      return value.AsBool();
    case text::Value::Kind::Int:
      return value.AsInt();
    case text::Value::Kind::Uint:
      return value.AsUint();
    case text::Value::Kind::Float:
      return value.AsFloat();
    case text::Value::Kind::String:
      return value.AsString();
    case text::Value::Kind::List: {
      jsonrec::Json array = jsonrec::Json::array();
      for (const auto& item : value.AsList()) array.push_back(toJson(item));
      return array;
    }
    case text::Value::Kind::Map: {
      jsonrec::Json object = jsonrec::Json::object();
      for (const auto& [key, item] : value.AsMap()) object[key] = toJson(item);
      return object;
    }
    case text::Value::Kind::Nil:
      break;
  }
  return nullptr;
}

text::Value fromJson(const jsonrec::Json& json) {
  if (json.is_boolean()) return json.get<bool>();
  if (json.is_number_unsigned()) return json.get<std::uint64_t>();
  if (json.is_number_integer()) return json.get<std::int64_t>();
  if (json.is_number_float()) return json.get<double>();
  if (json.is_string()) return json.get<std::string>();
  if (json.is_array()) {
    text::List list;
    for (const auto& item : json) list.push_back(fromJson(item));
    return list;
  }
  if (json.is_object()) {
    text::Map map;
    for (auto it = json.begin(); it != json.end(); ++it) map[it.key()] = fromJson(it.value());
    return map;
  }
  return nullptr;
}

/// A JSON whole number that fits a signed 64-bit number.
std::optional<std::int64_t> wholeNumber(const jsonrec::Json& json) {
  if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<std::int64_t>();
  if (json.is_number_unsigned() && json.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(json.get<std::uint64_t>());
  }
  return std::nullopt;
}

/// The file the user named: a new file gets 0644 as the umask lets it; a file already there keeps its
/// permission bits.
errs::Result<> writeFile(const std::string& path, const std::string& bytes) {
  return file_helpers::WriteFileAtomic(path, bytes, file_helpers::AtomicWrite::UserDocument(0644).NamedByUser());
}

/// The creation parameters of the options, the required ones checked in order.
errs::Result<text::Map> paramsOfOptions(const cliapp::Context& ctx) {
  struct Required {
    const char* option;
    const char* key;
    const char* usage;
  };
  static constexpr Required kRequired[] = {
      {"size", "size", "Incorrect Usage: -s|--size is required."},
      {"hostname", "hostname", "Incorrect Usage: -H|--hostname is required."},
      {"domain", "domain", "Incorrect Usage: -D|--domain is required."},
      {"os", "osName", "Incorrect Usage: -o|--os is required."},
      {"datacenter", "datacenter", "Incorrect Usage: -d|--datacenter is required."},
  };
  text::Map params;
  for (const auto& r : kRequired) {
    if (!ctx.IsSet(r.option)) return errs::Fail(frame::ExitError(i18n::T(r.usage), 1));
    params[r.key] = ctx.String(r.option);
  }
  if (!ctx.IsSet("port-speed")) {
    return errs::Fail(frame::ExitError(i18n::T("Incorrect Usage: -p|--port-speed is required."), 1));
  }
  params["portSpeed"] = ctx.Int("port-speed");
  std::string billing = "hourly";
  if (ctx.IsSet("billing")) {
    billing = ctx.String("billing");
    if (billing != "hourly" && billing != "monthly") {
      return errs::Fail(
          frame::ExitError(i18n::T("Incorrect Usage: -b|--billing has to be either hourly or monthly."), 1));
    }
  }
  params["billing"] = billing;
  params["noPublic"] = ctx.IsSet("no-public");
  params["postInstallURL"] = ctx.String("post-install");
  text::List keys;
  for (const auto key : ctx.IntSlice("key")) keys.emplace_back(key);
  params["sshKeys"] = std::move(keys);
  text::List extras;
  for (const auto& extra : ctx.StringSlice("extra")) extras.emplace_back(extra);
  params["extras"] = std::move(extras);
  return params;
}

errs::Result<text::Map> paramsOfTemplate(const std::string& path) {
  // Only a missing file is told apart; any other failure to reach it shows in the read.
  std::error_code unreached;
  if (std::filesystem::status(platform::PathFromUTF8(path), unreached).type() == std::filesystem::file_type::not_found) {
    return errs::Fail(frame::ExitError(
        i18n::T("Incorrect Usage: Template file: {{.Location}} does not exist.", text::Map{{"Location", path}}), 1));
  }
  const text::Value file = text::Map{{"File", path}};
  auto bytes = file_helpers::ReadUserText(path);
  if (!bytes) {
    return errs::Fail(
        frame::ExitError(i18n::T("Failed to read template file: {{.File}}.\n", file) + bytes.error().Text(), 1));
  }
  auto params = DecodeCreateTemplate(*bytes);
  if (!params) {
    return errs::Fail(
        frame::ExitError(i18n::T("Failed to unmarshal template file: {{.File}}.\n", file) + params.error().Text(), 1));
  }
  return params;
}

}  // namespace

std::string EncodeCreateTemplate(const text::Map& params) { return jsonrec::DumpSorted(toJson(params)); }

errs::Result<text::Map> DecodeCreateTemplate(std::string_view bytes) {
  auto parsed = jsonrec::Parse(bytes);
  if (!parsed) return errs::Fail(parsed.error());
  if (!parsed->is_object()) return errs::Fail("the template is not a JSON object");
  text::Map params;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    const std::string& key = it.key();
    const jsonrec::Json& value = it.value();
    auto wrongKind = [&](const char* kind) {
      return errs::Fail("member \"" + key + "\" must be " + kind);
    };
    if (key == "portSpeed") {
      const auto speed = wholeNumber(value);
      if (!speed) return wrongKind("a whole number");
      params[key] = *speed;
    } else if (key == "noPublic") {
      if (!value.is_boolean()) return wrongKind("true or false");
      params[key] = value.get<bool>();
    } else if (key == "sshKeys") {
      if (!value.is_array()) return wrongKind("an array of whole numbers");
      text::List keys;
      for (const auto& item : value) {
        const auto id = wholeNumber(item);
        if (!id) return wrongKind("an array of whole numbers");
        keys.emplace_back(*id);
      }
      params[key] = std::move(keys);
    } else if (key == "extras") {
      if (!value.is_array()) return wrongKind("an array of strings");
      text::List extras;
      for (const auto& item : value) {
        if (!item.is_string()) return wrongKind("an array of strings");
        extras.emplace_back(item.get<std::string>());
      }
      params[key] = std::move(extras);
    } else if (key == "size" || key == "hostname" || key == "domain" || key == "osName" || key == "datacenter" ||
               key == "billing" || key == "postInstallURL") {
      if (!value.is_string()) return wrongKind("a string");
      params[key] = value.get<std::string>();
    } else {
      params[key] = fromJson(value);
    }
  }
  for (const char* required : {"size", "hostname", "domain", "osName", "datacenter", "portSpeed", "billing"}) {
    if (!params.contains(required)) return errs::Fail("member \"" + std::string(required) + "\" is missing");
  }
  return params;
}

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  auto params = ctx.IsSet("template") ? paramsOfTemplate(ctx.String("template")) : paramsOfOptions(ctx);
  if (!params) return errs::Fail(params.error());

  auto package = HardwareServerManager->GetPackage();
  if (!package) {
    return errs::Fail(
        frame::Failure("Failed to get product package for hardware server.\n", text::Value(), package.error()));
  }
  auto order = HardwareServerManager->GenerateCreateTemplate(*package, *params);
  if (!order) return errs::Fail(frame::ExitError(order.error().Text(), 2));

  if (ctx.IsSet("test")) {
    auto verified = HardwareServerManager->VerifyOrder(*order);
    if (!verified) return errs::Fail(frame::Failure("Failed to verify this order.\n", text::Value(), verified.error()));
    PrintPriceTable(*UI, verified->prices ? *verified->prices : std::vector<datatypes::Product_Item_Price>(), true);
    UI->Say(i18n::T("Prices reflected here are retail and do not ake account level discounts and are not guaranteed."));
    return {};
  }

  if (ctx.IsSet("export")) {
    const std::string path = ctx.String("export");
    const text::Value values = text::Map{{"Template", path}};
    if (auto written = writeFile(path, EncodeCreateTemplate(*params)); !written) {
      return errs::Fail(frame::ExitError(
          i18n::T("Failed to write hardware server template file to: {{.Template}}.\n", values) +
              written.error().Text(),
          1));
    }
    frame::Succeed(*UI, "Hardware server template is exported to: {{.Template}}.", values);
    return {};
  }

  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!goOn) return errs::Fail(goOn.error());
  if (!*goOn) return {};
  auto receipt = HardwareServerManager->PlaceOrder(*order);
  if (!receipt) return errs::Fail(frame::Failure("Failed to place this order.\n", text::Value(), receipt.error()));
  const text::Value values = text::Map{{"OrderID", utils::FormatIntPointer(receipt->orderId)},
                                       {"CommandName", Context->CLIName()}};
  frame::Succeed(*UI, "Order {{.OrderID}} was placed.", values);
  UI->Say("");
  const auto& details = receipt->orderDetails;
  const bool hasPrices = details && details->prices && !details->prices->empty();
  PrintPriceTable(*UI, hasPrices ? *details->prices : std::vector<datatypes::Product_Item_Price>(),
                  hasPrices);
  UI->Say(i18n::T("Run '{{.CommandName}} dv hardware list --order {{.OrderID}}' to find this hardware srver after it "
                  "is ready.",
                  values));
  return {};
}

}  // namespace dravine::hardware
