// Helpers shared by the resource commands.
#include "commands/resource/resource.hpp"

#include <optional>

#include "cliapp/flag_set.hpp"
#include "commands/requirements.hpp"
#include "commands/util/chooser.hpp"
#include "commands/util/home.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/jsonrec/extra_codecs.hpp"
#include "common/text/strconv.hpp"
#include "helpers/uihelpers/uihelpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::resource {
namespace {

constexpr std::string_view kServiceEndpoints = "service-endpoints";
constexpr std::string_view kInternal = "internal";
constexpr std::string_view kExternal = "external";
constexpr std::string_view kBoth = "external-and-internal";

// The boolean of a given endpoint flag; absent means off.
errs::Result<std::optional<bool>> endpointFlag(const command_registry::Context& context, std::string_view name) {
  if (!context.IsSet(name)) return std::optional<bool>();
  const std::string value = context.String(name);
  auto parsed = cliapp::ParseBool(value);
  if (!parsed) return errs::Fail("strconv.ParseBool: parsing " + text::Quote(value) + ": invalid syntax");
  return parsed;
}

void setEndpoints(text::Map& parameters, bool internal, bool external) {
  if (!internal && !external) {
    parameters.erase(std::string(kServiceEndpoints));
    return;
  }
  std::string_view value = internal && external ? kBoth : internal ? kInternal : kExternal;
  parameters[std::string(kServiceEndpoints)] = text::Value(value);
}

const std::string* endpointsText(const text::Map& parameters) {
  auto it = parameters.find(kServiceEndpoints);
  if (it == parameters.end() || it->second.kind() != text::Value::Kind::String) return nullptr;
  return &it->second.AsString();
}

errs::Error unrecognizedEndpoints(const std::string& value) {
  return errs::New(i18n::T("Unrecognized value of 'service-endpoints': {{.Value}}", text::Map{{"Value", value}}));
}

// The members of a JSON object, or `notObject` when the text is no JSON object (null gives none).
errs::Result<text::Map> objectMembers(std::string_view bytes, const std::function<errs::Error(errs::Error)>& notObject) {
  auto parsed = jsonrec::Parse(bytes);
  if (!parsed) return errs::Fail(notObject(parsed.error()));
  if (parsed->is_null()) return text::Map{};
  if (!parsed->is_object()) {
    return errs::Fail(notObject(
        errs::Make<jsonrec::UnmarshalTypeError>(std::string(parsed->type_name()), "map[string]interface {}")));
  }
  text::Map members;
  if (auto decoded = jsonrec::FromJson(*parsed, members); !decoded) return errs::Fail(notObject(decoded.error()));
  return members;
}

}  // namespace

command_registry::Namespace Namespace() {
  command_registry::Namespace ns;
  ns.Name = "resource";
  ns.Description = i18n::T("Manage resource groups and resources");
  return ns;
}

const command_registry::Flag& GroupFlag() {
  static const command_registry::Flag flag = command_registry::StringFlag("g", "Resource group name");
  return flag;
}

const command_registry::Flag& InternalServiceEndpointFlag() {
  static const command_registry::Flag flag = command_registry::Hidden(command_registry::StringFlag(
      "enable-internal-service-endpoint",
      "Enable or disable internal service endpoint. Accepted inputs are 'true' and 'false'."));
  return flag;
}

const command_registry::Flag& ExternalServiceEndpointFlag() {
  static const command_registry::Flag flag = command_registry::Hidden(command_registry::StringFlag(
      "enable-external-service-endpoint",
      "Enable or disable external service endpoint. Accepted inputs are 'true' and 'false'."));
  return flag;
}

errs::Result<std::string> Role::Name() const {
  static constexpr const char* kNames[] = {"Viewer", "Operator", "Editor", "Administrator"};
  if (Code < 1 || Code > 4) return errs::Fail("unrecognized role: " + std::to_string(Code));
  return std::string(kNames[Code - 1]);
}

errs::Result<std::string> OutputFormat(const command_registry::Context& context, terminal::UI& ui) {
  std::optional<std::string> value;
  if (context.IsSet("output")) value = context.String("output");
  return uihelpers::CheckOutputFormat(value, ui);
}

void PrintKeyValues(terminal::UI& ui, const std::vector<std::vector<std::string>>& rows) {
  auto table = ui.Table({"", ""});
  for (const auto& row : rows) table->Add(row);
  table->Print();
}

std::string Entity(std::string_view text) { return terminal::EntityNameColor(text); }

text::Map AccountAndUser(const core_config::Repository& config) {
  return text::Map{{"AccountName", Entity(config.CurrentAccount().Name)}, {"UserEmail", Entity(config.UserEmail())}};
}

std::string CreatedAtText(const std::optional<models::resource::MetadataType>& metadata) {
  if (!metadata || !metadata->CreatedAt) return {};
  return jsonrec::UnixDate(*metadata->CreatedAt);
}

std::string MetadataID(const std::optional<models::resource::MetadataType>& metadata) {
  return metadata ? metadata->Id : std::string();
}

errs::Result<models::resource::ServiceInstance> ChooseServiceInstance(
    const std::vector<models::resource::ServiceInstance>& instances, terminal::UI& ui) {
  using i18n::T;
  util::NumberedChoice choice;
  choice.Heading = "\n" + T("Multiple service instances found. Please select one:");
  choice.Columns = {"ID", T("Name"), T("Service Plan ID"), T("Created At")};
  for (const auto& instance : instances) {
    choice.Rows.push_back(
        {MetadataID(instance.MetadataType), instance.Name, instance.ServicePlanId, CreatedAtText(instance.MetadataType)});
  }
  choice.BlankLineAfterTable = true;
  return util::ChooseCandidate(ui, choice, instances);
}

errs::Result<cfadmin::KerrowInstance> GetCurrentKerrowInstance(cfadmin::KerrowInstanceRepository& repo,
                                                               const core_config::ReadWriter& config) {
  auto environments = repo.ListKerrowInstances();
  if (!environments) {
    return errs::Fail(
        errs::Wrap("An error occurred when retrieving the info of the targeted Kerrow instance: ", environments.error()));
  }
  const std::string endpoint = config.CFConfig()->APIEndpoint();
  for (auto& environment : *environments) {
    if (environment.APIEndpoint == endpoint) return std::move(environment);
  }
  return errs::Fail(
      i18n::T("Kerrow instance with API endpoint '{{.Endpoint}}' was not found.", text::Map{{"Endpoint", endpoint}}));
}

errs::Result<> CheckResourceGroupRequirement(const core_config::Repository& config) {
  return Requirements{.ResourceGroupTargeted = true}.Check(config);
}

errs::Result<> CheckSpaceAndResourceGroupRequirement(const core_config::Repository& config) {
  return Requirements{.ResourceGroupTargeted = true, .SpaceTargeted = true}.Check(config);
}

errs::Result<> CheckSpaceAndResourceGroupQueryRequirement(const core_config::Repository& config) {
  if (auto checked = CheckResourceGroupQueryRequirement(config); !checked) return checked;
  return Requirements{.SpaceTargeted = true}.Check(config);
}

errs::Result<models::ResourceGroup> GetSingleResourceGroupByName(const std::string& name,
                                                                 const std::string& accountID,
                                                                 api::ResourceGroupRepository& repo) {
  api::ResourceGroupQuery query;
  query.AccountID = accountID;
  auto groups = repo.FindByName(query, name);
  if (!groups) return errs::Fail(groups.error());
  if (groups->empty()) return errs::Fail(i18n::T("No resource group found"));
  if (groups->size() > 1) return errs::Fail(i18n::T("Multiple resource groups found"));
  return std::move(groups->front());
}

std::string GetResourceGroupDescription(const command_registry::Context& context,
                                        const core_config::Repository& config) {
  std::optional<std::string> name;
  if (context.IsSet("g")) {
    name = context.String("g");
  } else if (std::string targeted = config.CurrentResourceGroup().Name; !targeted.empty()) {
    name = targeted;
  }
  if (!name) return i18n::T("all resource groups");
  return i18n::T("resource group {{.Name}}", text::Map{{"Name", terminal::EntityNameColor(*name)}});
}

errs::Result<std::string> DetermineTargetedResourceGroupID(const command_registry::Context& context,
                                                           const core_config::Repository& config,
                                                           api::ResourceGroupRepository& repo) {
  if (!context.IsSet("g")) return config.CurrentResourceGroup().GUID;
  auto group = GetSingleResourceGroupByName(context.String("g"), config.CurrentAccount().GUID, repo);
  if (!group) return errs::Fail(group.error());
  return group->ID;
}

errs::Result<text::Map> ParseParametersFlag(const std::string& value) {
  using i18n::T;
  if (!value.starts_with('@')) {
    return objectMembers(value, [](const errs::Error&) {
      return errs::New(T("Parameters value is not a valid JSON string."));
    });
  }
  const std::string written = value.substr(1);
  auto path = util::ExpandHome(written);
  if (!path) return errs::Fail(errs::Wrap(T("Could not read file '{{.File}}': ", text::Map{{"File", written}}), path.error()));
  auto bytes = file_helpers::ReadUserText(*path);
  if (!bytes) return errs::Fail(errs::Wrap(T("Could not read file '{{.File}}': ", text::Map{{"File", *path}}), bytes.error()));
  return objectMembers(*bytes, [&](const errs::Error& cause) {
    return errs::Wrap(T("File '{{.File}}' is not a valid JSON file.\nError: ", text::Map{{"File", *path}}), cause);
  });
}

errs::Result<> ParseAndInitializeServiceEndpoints(const command_registry::Context& context, text::Map& parameters) {
  auto internal = endpointFlag(context, "enable-internal-service-endpoint");
  if (!internal) return errs::Fail(internal.error());
  auto external = endpointFlag(context, "enable-external-service-endpoint");
  if (!external) return errs::Fail(external.error());
  const bool in = internal->value_or(false);
  const bool ex = external->value_or(false);
  if (in || ex) setEndpoints(parameters, in, ex);
  return {};
}

command_registry::Flag ParametersFlag(std::string description) {
  return command_registry::StringFlag("p, parameters", std::move(description));
}

errs::Result<text::Map> ParametersOption(const command_registry::Context& context) {
  if (!context.IsSet("parameters")) return text::Map{};
  return ParseParametersFlag(context.String("parameters"));
}

errs::Result<text::Map> NewResourceParameters(const command_registry::Context& context) {
  auto parameters = ParametersOption(context);
  if (!parameters) return parameters;
  if (auto set = ParseAndInitializeServiceEndpoints(context, *parameters); !set) return errs::Fail(set.error());
  return parameters;
}

errs::Result<> ParseAndUpdateServiceEndpoints(const command_registry::Context& context, text::Map& parameters,
                                              const text::Value* current) {
  bool in = false;
  bool ex = false;
  if (current != nullptr && !current->IsNil()) {
    if (current->kind() != text::Value::Kind::String) return errs::Fail(unrecognizedEndpoints(current->String()));
    const std::string& value = current->AsString();
    if (value == kInternal) {
      in = true;
    } else if (value == kExternal) {
      ex = true;
    } else if (value == kBoth) {
      in = ex = true;
    } else if (!value.empty()) {
      return errs::Fail(unrecognizedEndpoints(value));
    }
  }
  auto internal = endpointFlag(context, "enable-internal-service-endpoint");
  if (!internal) return errs::Fail(internal.error());
  if (*internal) in = **internal;
  auto external = endpointFlag(context, "enable-external-service-endpoint");
  if (!external) return errs::Fail(external.error());
  if (*external) ex = **external;
  setEndpoints(parameters, in, ex);
  return {};
}

bool IsInternalServiceEndpointEnabled(const text::Map& parameters) {
  const std::string* value = endpointsText(parameters);
  return value != nullptr && (*value == kInternal || *value == kBoth);
}

bool IsExternalServiceEndpointEnabled(const text::Map& parameters) {
  const std::string* value = endpointsText(parameters);
  return value != nullptr && (*value == kExternal || *value == kBoth);
}

}  // namespace commands::resource
