// service-key and service-keys.
#include "commands/cf_wrapper.hpp"
#include "commands/requirements.hpp"
#include "commands/resource/key/key.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "models/resource/json.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::key {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

text::Map progress(const command_registry::Context& context, const core_config::ReadWriter& config) {
  return text::Map{{"ResourceGroupDescription", GetResourceGroupDescription(context, config)},
                   {"AccountName", Entity(config.CurrentAccount().Name)},
                   {"UserEmail", Entity(config.UserEmail())}};
}

}  // namespace

command_registry::CommandMetadata ServiceKey::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-key", T("Show details of a service key"),
      "${COMMAND_NAME} resource service-key NAME [-g RESOURCE_GROUP] [--id] [--output FORMAT]",
      {GroupFlag(), BoolFlag("id", T("Display the ID of service key. This option is exclusive with '--output'.")),
       StringFlag("output", T("Specify output format, only JSON is supported now. This option is "
                              "exclusive with '--id'."))});
}

errs::Result<> ServiceKey::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("id") && context.IsSet("output")) {
    return errs::Fail(errors::NewInvalidUsageError(T("'--id' and '--output' are exclusive")));
  }
  if (auto checked = CheckResourceGroupQueryRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  const std::string name = context.Args()[0];
  const bool idOnly = context.Bool("id");
  if (!idOnly && format->empty()) {
    text::Map values = progress(context, *config_);
    values["Name"] = Entity(name);
    ui_->Say(T("Retrieving service key {{.Name}} in {{.ResourceGroupDescription}} under account {{.AccountName}} as "
               "{{.UserEmail}}...",
               values));
  }
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());
  rcv2::ServiceKeySearchQuery query;
  query.Name = name;
  query.ResourceGroupID = *groupID;
  auto keys = keys_->List(query);
  if (!keys) return errs::Fail(keys.error());
  if (keys->empty()) return errs::Fail(T("Service key {{.Name}} was not found", text::Map{{"Name", Entity(name)}}));
  if (idOnly) {
    for (const auto& k : *keys) ui_->Say(MetadataID(k.MetadataType));
  } else if (*format == "JSON") {
    return uihelpers::PrintPrettyJSON(*ui_, *keys);
  } else {
    printKeys(*keys, *ui_);
  }
  return {};
}

command_registry::CommandMetadata ServiceKeys::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-keys", T("List service keys of service instance or service alias"),
      "${COMMAND_NAME} resource service-keys [ --instance-id ID | --instance-name NAME | --alias-id ID | "
      "--alias-name NAME ] [-g RESOURCE_GROUP] [--output FORMAT]",
      {StringFlag("instance-id", T("Service Instance ID")), StringFlag("instance-name", T("Service Instance Name")),
       StringFlag("alias-id", T("Service Alias ID")), StringFlag("alias-name", T("Service Alias Name")), GroupFlag(),
       commands::OutputFlag()});
}

void ServiceKeys::printServiceKeys(const std::vector<Key>& keys) {
  if (keys.empty()) {
    ui_->Say(T("No service key found"));
    return;
  }
  ui_->Ok();
  auto table = ui_->Table({T("Name"), T("State"), T("Created At")});
  for (const auto& k : keys) table->Add({k.Name, k.State, CreatedAtText(k.MetadataType)});
  table->Print();
}

errs::Result<> ServiceKeys::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  if (countFlagNum(context) > 1) {
    ui_->Say(T("Specify one flag in '--instance-id', '--instance-name', '--alias-id' and '--alias-name'."));
    return errs::Fail(errors::ErrInvalidUsage());
  }
  if (auto checked = CheckResourceGroupQueryRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  if (format->empty()) {
    ui_->Say(T("Retrieving all service keys in {{.ResourceGroupDescription}} under account {{.AccountName}} as "
               "{{.UserEmail}}...",
               progress(context, *config_)));
  }
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());
  rcv2::ServiceKeySearchQuery query;
  query.ResourceGroupID = *groupID;
  auto keys = keys_->List(query);
  if (!keys) return errs::Fail(keys.error());
  bool filtered = false;
  for (const char* flag : {"instance-id", "instance-name", "alias-id", "alias-name"}) {
    if (!context.IsSet(flag)) continue;
    filtered = true;
    auto source = getCRN(*instances_, *aliases_, *ui_, *config_, context.String(flag), flag);
    if (!source) return errs::Fail(source.error());
    if (!*source) return {};
    std::vector<Key> kept;
    for (auto& k : *keys) {
      if (k.SourceCRN == **source) kept.push_back(std::move(k));
    }
    *keys = std::move(kept);
    break;
  }
  if (*format == "JSON") {
    // The listing goes out as it came: no keys at all is no list. The kept keys of a filter are a list.
    if (!filtered && keys->empty()) return uihelpers::PrintPrettyJSON(*ui_, jsonrec::Json(nullptr));
    return uihelpers::PrintPrettyJSON(*ui_, *keys);
  }
  printServiceKeys(*keys);
  return {};
}

std::shared_ptr<ServiceKey> NewServiceKey(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::ResourceGroupRepository> groups,
                                          std::shared_ptr<rcv2::V2ServiceKeyRepository> keys) {
  return std::make_shared<ServiceKey>(ui, std::move(config), std::move(groups), std::move(keys));
}

std::shared_ptr<ServiceKeys> NewServiceKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::ResourceGroupRepository> groups,
                                            std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
                                            std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                            std::shared_ptr<rcv2::V2ServiceKeyRepository> keys) {
  return std::make_shared<ServiceKeys>(ui, std::move(config), std::move(groups), std::move(instances),
                                       std::move(aliases), std::move(keys));
}

}  // namespace commands::resource::key
