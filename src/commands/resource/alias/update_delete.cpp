// service-alias-update and service-alias-delete.
#include "commands/requirements.hpp"
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::alias {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// The alias of the argument's name in the current space, within the -g or targeted group.
errs::Result<Alias> findAlias(const command_registry::Context& context, const core_config::ReadWriter& config,
                              api::ResourceGroupRepository& groups, rcv2::V2ServiceAliasRepository& aliases,
                              const std::string& spaceGUID) {
  // The group is settled before the query is built, since its ID is one of the two search fields.
  // A failure here means that no alias lookup is made.
  auto groupID = DetermineTargetedResourceGroupID(context, config, groups);
  if (!groupID) return errs::Fail(groupID.error());
  rcv2::ServiceAliasQuery query;
  // Reads the first argument without checking that it exists, so a caller must have verified the
  // argument count. Both Run methods do so at their start.
  query.Name = context.Args()[0];
  query.ResourceGroupID = *groupID;
  return GetSingleServiceAliasInSpace(spaceGUID, query, aliases);
}

}  // namespace

// A flag such as "n, name" has a short and a long form, and Run asks for the long one. Tags and
// parameters are wrapped in Hidden, yet Run accepts them like the other attributes.
command_registry::CommandMetadata ServiceAliasUpdate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-alias-update", T("Update an service alias"),
      "${COMMAND_NAME} resource service-alias-update ALIAS_NAME [-n, --name NEW_NAME] [-t, --tags TAGS] "
      "[-p, --parameters @JSON_FILE | JSON_STRING ] [-g RESOURCE_GROUP] [-f, --force]",
      {StringFlag("n, name", T("New name of the service alias.")),
       Hidden(command_registry::StringSliceFlag("t, tags", T("Tags list."))),
       Hidden(ParametersFlag(T("Parameters JSON file or JSON string."))), GroupFlag(),
       BoolFlag("f, force", T("Force update without confirmation"))});
}

// Usage, target and parameters are checked before the progress line, so malformed input fails
// before anything is announced or looked up. Then the alias is found by name and updated by ID.
errs::Result<> ServiceAliasUpdate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  // Just the name, the tags and the parameters count as changes. A call with nothing but -g or -f
  // is turned down, as there would be nothing to update.
  if (!context.IsSet("name") && !context.IsSet("tags") && !context.IsSet("parameters")) {
    ui_->Failed(T("Specify at least one attribute to be updated"));
    return errs::Fail(errors::ErrInvalidUsage());
  }
  if (auto checked = CheckSpaceAndResourceGroupQueryRequirement(*config_); !checked) return checked;
  rcv2::UpdateServiceAliasRequest request;
  // When the option is absent, request.Parameters keeps its initial state. A parse error returns
  // before any repository is called.
  if (context.IsSet("parameters")) {
    auto parsed = ParametersOption(context);
    if (!parsed) return errs::Fail(parsed.error());
    request.Parameters = std::move(*parsed);
  }
  const auto space = config_->CFConfig()->CurrentSpace();
  const std::string name = context.Args()[0];
  ui_->Say(T("Updating service alias {{.Name}} in space {{.Space}}...",
             text::Map{{"Name", Entity(name)}, {"Space", Entity(space.Name)}}));
  // The user gives a name but Update addresses the alias by ID, so the lookup has to come first.
  auto alias = findAlias(context, *config_, *groups_, *aliases_, space.GUID);
  if (!alias) return errs::Fail(alias.error());
  request.Name = context.String("name");
  // Without -t the request carries no tags (null), so a rename keeps them.
  if (context.IsSet("tags")) request.Tags = context.StringSlice("tags");
  // The request is moved into the call and must not be read afterwards; what follows uses the
  // returned record instead.
  auto updated = aliases_->Update(alias->ID, std::move(request));
  if (!updated) return errs::Fail(updated.error());
  ui_->Ok();
  // The message names the alias as the user typed it, while the details below come from the
  // updated record. Renaming a to b thus reports that a was updated and then prints the record
  // returned for it.
  ui_->Say(T("Service alias {{.Name}} was successfully updated.", text::Map{{"Name", Entity(name)}}));
  printServiceAlias(*updated, space.Name, *ui_);
  return {};
}

command_registry::CommandMetadata ServiceAliasDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-alias-delete", T("Delete a service alias"),
      "${COMMAND_NAME} resource service-alias-delete ALIAS_NAME [-g RESOURCE_GROUP] [-f, --force]",
      {GroupFlag(), BoolFlag("f, force", T("Force deletion without confirmation"))});
}

// The alias is looked up before the question is asked, so nobody has to confirm the removal of an
// alias that does not exist. The ID found then is the one deleted after the answer.
errs::Result<> ServiceAliasDelete::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = CheckSpaceAndResourceGroupQueryRequirement(*config_); !checked) return checked;
  const auto space = config_->CFConfig()->CurrentSpace();
  const std::string name = context.Args()[0];
  ui_->Say(T("Deleting service alias {{.Name}} in space {{.Space}}...",
             text::Map{{"Name", Entity(name)}, {"Space", Entity(space.Name)}}));
  auto alias = findAlias(context, *config_, *groups_, *aliases_, space.GUID);
  if (!alias) return errs::Fail(alias.error());
  // Without --force the user must agree. Declining is a regular outcome: the command returns
  // success and makes no delete call.
  if (!context.Bool("force")) {
    ui_->Say("");
    // Starts as false, and the result of Resolve is ignored, so a prompt that leaves the variable
    // untouched counts as a refusal and nothing is deleted.
    bool yes = false;
    (void)ui_->Prompt(T("Do you really want to remove service alias '{{.Name}}'?", text::Map{{"Name", Entity(name)}}))
        .Resolve(&yes);
    if (!yes) {
      ui_->Say(T("The operation was cancelled by user."));
      return {};
    }
  }
  // "OK" and the success message follow this call, so they are printed after the deletion has gone
  // through.
  if (auto deleted = aliases_->Delete(alias->ID); !deleted) return deleted;
  ui_->Ok();
  ui_->Say(T("Service alias {{.Name}} was successfully removed.", text::Map{{"Name", Entity(name)}}));
  return {};
}

std::shared_ptr<ServiceAliasUpdate> NewServiceAliasUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                          std::shared_ptr<api::ResourceGroupRepository> groups,
                                                          std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
                                                          std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances) {
  return std::make_shared<ServiceAliasUpdate>(ui, std::move(config), std::move(groups), std::move(aliases),
                                              std::move(instances));
}

// Needs no instance repository, unlike the update command, because deleting requires just the
// group and the alias.
std::shared_ptr<ServiceAliasDelete> NewServiceAliasDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                          std::shared_ptr<api::ResourceGroupRepository> groups,
                                                          std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases) {
  return std::make_shared<ServiceAliasDelete>(ui, std::move(config), std::move(groups), std::move(aliases));
}

}  // namespace commands::resource::alias
