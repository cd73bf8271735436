// service-alias and service-aliases.
#include <map>

#include "commands/cf_wrapper.hpp"
#include "commands/requirements.hpp"
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/resource.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "helpers/uihelpers/pretty_json.hpp"
#include "models/resource/json.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::alias {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

}  // namespace

// Run reads these flags back by the same names, "id" and "output", so a rename here must be made
// there too. The texts merely announce that the two exclude each other; Run is what rejects the
// combination.
command_registry::CommandMetadata ServiceAlias::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-alias", T("Show details of a service alias"),
      "${COMMAND_NAME} resource service-alias ALIAS_NAME [-g RESOURCE_GROUP] [--id] [--output FORMAT]",
      {GroupFlag(),
       BoolFlag("id", T("Only display the given service alias's ID. All other output for the alias is suppressed.. "
                        "This option is exclusive with '--output'.")),
       StringFlag("output",
                  T("Specify output format, only JSON is supported now. This option is exclusive with '--id'."))});
}

// Checks that need no lookup come first, then the group, the alias and last the instance are
// resolved, each step feeding the next. The first failure is returned as it is and ends the
// command.
errs::Result<> ServiceAlias::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  // IsSet looks at presence, not value, so giving both flags is rejected whatever they hold.
  if (context.IsSet("id") && context.IsSet("output")) {
    return errs::Fail(errors::NewInvalidUsageError(T("'--id' and '--output' are exclusive")));
  }
  if (auto checked = CheckSpaceAndResourceGroupQueryRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  const auto space = config_->CFConfig()->CurrentSpace();
  const std::string name = context.Args()[0];
  const bool idOnly = context.Bool("id");
  // The progress line is held back for --id and for any requested format, so that the output
  // consists of just the ID or just the JSON and a script can read it directly.
  if (!idOnly && format->empty()) {
    ui_->Say(T("Retrieving info for service alias {{.ServiceAlias}} in {{.ResourceGroupDescription}} and space "
               "{{.Space}}...",
               text::Map{{"ServiceAlias", Entity(name)},
                         {"ResourceGroupDescription", GetResourceGroupDescription(context, *config_)},
                         {"Space", Entity(space.Name)}}));
  }
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());
  rcv2::ServiceAliasQuery query;
  query.Name = name;
  query.ResourceGroupID = *groupID;
  // The query carries the name and the group; the space is handed over separately by GUID because
  // an alias is looked up within one space.
  auto alias = GetSingleServiceAliasInSpace(space.GUID, query, *aliases_);
  if (!alias) return errs::Fail(alias.error());
  // Returning here spares the instance lookup, so --id still works for an alias whose instance
  // cannot be read.
  if (idOnly) {
    ui_->Say(alias->ID);
    return {};
  }
  // The alias holds just the instance's ID, and the text output needs its name. The lookup
  // precedes the format test, so a failed lookup ends the JSON form as well.
  auto instance = instances_->Get(alias->ServiceInstanceID);
  if (!instance) return errs::Fail(instance.error());
  if (*format == "JSON") return uihelpers::PrintPrettyJSON(*ui_, *alias);
  ui_->Ok();
  ui_->Say("");
  printServiceAliasWithInstance(*alias, instance->Name, space.Name, *ui_);
  return {};
}

command_registry::CommandMetadata ServiceAliases::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-aliases", T("List aliases for a service instance"),
      "${COMMAND_NAME} resource service-aliases [ --instance-id ID | --instance-name NAME ] [-g "
      "RESOURCE_GROUP] [--output FORMAT]",
      {StringFlag("instance-id", T("ID of the belonging service instance.")),
       StringFlag("instance-name", T("Name of the belonging service instance.")), GroupFlag(), commands::OutputFlag()});
}

// Works in two passes: the first resolves the instance names, the second fills the table. A failed
// lookup therefore returns before "OK" or any row has been printed.
errs::Result<> ServiceAliases::showAliases(const std::vector<Alias>& aliases) {
  // An empty list is a success with its own message, without the OK line or a table header.
  if (aliases.empty()) {
    ui_->Say(T("No service aliases was found."));
    return {};
  }
  // Maps instance ID to instance name so that each instance is fetched once. Three aliases on
  // instances A, A and B cost two Get calls, not three.
  std::map<std::string, std::string> instanceNames;
  for (const auto& alias : aliases) {
    if (instanceNames.contains(alias.ServiceInstanceID)) continue;
    auto instance = instances_->Get(alias.ServiceInstanceID);
    if (!instance) return errs::Fail(errs::Wrap(T("Could not get service instance of alias.\n"), instance.error()));
    instanceNames[alias.ServiceInstanceID] = instance->Name;
  }
  ui_->Ok();
  ui_->Say("");
  auto table = ui_->Table({T("Name"), T("State"), T("Service Instance"), T("Tags")});
  for (const auto& alias : aliases) {
    // The first loop has stored a name for every alias's instance ID, so operator[] finds an
    // existing entry here and inserts nothing. Tags "a" and "b" appear in one cell as "a,b".
    table->Add({alias.Name, alias.State, instanceNames[alias.ServiceInstanceID], text::Join(alias.Tags, ",")});
  }
  table->Print();
  return {};
}

// First settles which instances count, then collects the aliases of the current space, and finally
// keeps those that belong to the chosen instances. With neither instance option the instances of
// the group are used.
errs::Result<> ServiceAliases::Run(command_registry::Context& context) {
  if (context.NArg() != 0) return errs::Fail(errors::ErrInvalidUsage());
  const bool byID = context.IsSet("instance-id");
  const bool byName = context.IsSet("instance-name");
  if (byID && byName) {
    return errs::Fail(errors::NewInvalidUsageError(T("Specify either '--instance-id' or '--instance-name'.")));
  }
  if (auto checked = CheckSpaceAndResourceGroupQueryRequirement(*config_); !checked) return checked;
  auto format = OutputFormat(context, *ui_);
  if (!format) return errs::Fail(format.error());
  // This one flag steers both the progress line and the final output, which keeps the two
  // consistent: JSON output is not preceded by text.
  const bool json = *format == "JSON";
  const auto space = config_->CFConfig()->CurrentSpace();
  if (!json) {
    std::string instanceDescription = T("all service instances");
    if (byID || byName) {
      instanceDescription = T("service instance {{.NameOrID}}",
                              text::Map{{"NameOrID", Entity(context.String(byID ? "instance-id" : "instance-name"))}});
    }
    ui_->Say(T("Retrieving service aliases of the {{.ServiceInstanceDescription}} in {{.ResourceGroupDescription}} and "
               "space {{.Space}}...",
               text::Map{{"ServiceInstanceDescription", instanceDescription},
                         {"ResourceGroupDescription", GetResourceGroupDescription(context, *config_)},
                         {"Space", Entity(space.Name)}}));
  }
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());

  std::vector<Instance> instances;
  if (byID) {
    const std::string id = context.String("instance-id");
    auto instance = instances_->Get(id);
    if (!instance) return errs::Fail(instance.error());
    // The instance was fetched by ID alone, so its group has to be compared here. An instance of
    // group G2 asked for under G1 is reported as not found, with the ID that was given. An empty
    // group ID means no restriction and skips the test.
    if (!groupID->empty() && *groupID != instance->ResourceGroupId) {
      return errs::Fail(errors::NewModelNotFoundError(T("Service instance"), id));
    }
    instances.push_back(std::move(*instance));
  } else {
    // Serves both --instance-name and the case without an instance option; in the latter the unset
    // flag's value is passed on as the name.
    auto found = findServiceInstanceByNameInResourceGroup(context.String("instance-name"), *groupID, *instances_);
    // Without an instance option, a group without instances simply has no aliases.
    if (!found && (byName || !found.error().Is<errors::ModelNotFoundError>())) return errs::Fail(found.error());
    if (found) instances = std::move(*found);
  }

  std::vector<Alias> inSpace;
  // The listing call is not told the space, so the callback picks out the aliases scoped to it. It
  // returns true for each alias to keep the walk going to the end.
  auto walked = aliases_->ListWithCallback(nullptr, [&](const Alias& alias) {
    if (alias.ScopeSpaceID() == space.GUID) inSpace.push_back(alias);
    return true;
  });
  // If the walk fails, the aliases gathered so far are dropped instead of being shown as a
  // complete list.
  if (!walked) return walked;
  const std::vector<Alias> shown = filterAliasesByInstance(std::move(inSpace), instances);
  // This comes before showAliases, so an empty result is still printed as JSON and not as the "no
  // aliases" sentence.
  if (json) return uihelpers::PrintPrettyJSON(*ui_, shown);
  return showAliases(shown);
}

std::shared_ptr<ServiceAlias> NewServiceAlias(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::ResourceGroupRepository> groups,
                                              std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                              std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances) {
  return std::make_shared<ServiceAlias>(ui, std::move(config), std::move(groups), std::move(aliases),
                                        std::move(instances));
}

// Takes the instances before the aliases, the reverse of NewServiceAlias, and passes them to the
// constructor in swapped order.
std::shared_ptr<ServiceAliases> NewServiceAliases(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<api::ResourceGroupRepository> groups,
                                                  std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
                                                  std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases) {
  return std::make_shared<ServiceAliases>(ui, std::move(config), std::move(groups), std::move(aliases),
                                          std::move(instances));
}

}  // namespace commands::resource::alias
