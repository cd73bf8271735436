// service-instance-update and service-instance-delete.
#include "commands/requirements.hpp"
#include "commands/resource/instance/instance.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::instance {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// The requirement with or without -g and the group's name for the progress line.
errs::Result<std::string> checkGroup(const command_registry::Context& context, const core_config::ReadWriter& config) {
  // With -g the targeted group is not needed, so a different requirement is checked, and the name
  // comes back just as it was typed. It is not looked up here; findInstance does that later, so an
  // unknown group name fails only after the progress line has been printed.
  if (context.IsSet("g")) {
    if (auto checked = CheckResourceGroupQueryRequirement(config); !checked) return errs::Fail(checked.error());
    return context.String("g");
  }
  // Without -g the name is read from the configuration, so the requirement check has to pass
  // before CurrentResourceGroup() is used.
  if (auto checked = CheckResourceGroupRequirement(config); !checked) return errs::Fail(checked.error());
  return config.CurrentResourceGroup().Name;
}

// The group's ID, then the instance named by the argument.
errs::Result<Instance> findInstance(const command_registry::Context& context, const InstanceDeps& d) {
  // The targeted group's GUID is the default and stands when -g is absent.
  std::string groupID = d.config->CurrentResourceGroup().GUID;
  if (context.IsSet("g")) {
    // A group name is resolved within the current account, and the ID found replaces the default.
    // A failed lookup ends the command here instead of falling back to the targeted group.
    auto group = GetSingleResourceGroupByName(context.String("g"), d.config->CurrentAccount().GUID, *d.resourceGroupRepo);
    if (!group) return errs::Fail(group.error());
    groupID = group->ID;
  }
  // Args()[0] relies on the caller having checked that exactly one argument was given. The force
  // flag goes into the lookup too, so for both commands it affects more than the confirmation
  // prompt.
  return getServiceInstanceByNameOrID(context.Args()[0], groupID, context.Bool("force"), *d.v2ServiceInstanceRepo,
                                      *d.ui);
}

// Fills the placeholders shared by the update and delete progress messages. The name is the raw
// argument, because the instance has not been looked up yet when the line is printed; if the user
// passes an ID, the ID is shown as the name.
text::Map progress(const command_registry::Context& context, const core_config::ReadWriter& config,
                   const std::string& groupName) {
  return text::Map{{"Name", Entity(context.Args()[0])},
                   {"GroupName", Entity(groupName)},
                   {"AccountName", Entity(config.CurrentAccount().Name)},
                   {"UserEmail", Entity(config.UserEmail())}};
}

// Unlike progress, this takes the name and ID from the instance that was found, so the closing
// message shows the real name even when the argument was an ID.
text::Map nameAndID(const Instance& instance) {
  return text::Map{{"Name", Entity(instance.Name)}, {"ID", Entity(MetadataID(instance.MetadataType))}};
}

}  // namespace

// ---- service-instance-update ----

command_registry::CommandMetadata ServiceInstanceUpdate::GetMetadata() const {
  // Each flag string holds the short and long forms together, and Run asks for the long one, as in
  // "name" for "n, name". The tags flag is wrapped in Hidden and left out of the usage text, yet
  // Run still reads it, so it has to stay declared here.
  return command_registry::MetadataIn(
      "resource", "service-instance-update", T("Update service instance"),
      "${COMMAND_NAME} resource service-instance-update ( NAME | ID ) [-n, --name NEW_NAME] "
      "[--service-plan-id SERVICE_PLAN_ID] [-p, --parameters @JSON_FILE | JSON_STRING ] [-g RESOURCE_GROUP] "
      "[-f, --force]",
      {StringFlag("n, name", T("New service instance name")), Hidden(StringFlag("t, tags", T("New tags"))),
       StringFlag("service-plan-id", T("New service plan ID")), InternalServiceEndpointFlag(),
       ExternalServiceEndpointFlag(),
       ParametersFlag(T("JSON file or JSON string of parameters to create service instance")), GroupFlag(),
       BoolFlag("f, force", T("Force update without confirmation"))});
}

// The steps run from cheap to costly: arguments and flags, group requirement, parameters, progress
// line, lookup, then the update itself. An error at any step returns before the instance is
// changed.
errs::Result<> ServiceInstanceUpdate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  // At least one of these four flags has to be present. For example, NAME with only -g or -f stops
  // here with the message and the usage error, before the configuration is consulted.
  if (!context.IsSet("name") && !context.IsSet("tags") && !context.IsSet("service-plan-id") &&
      !context.IsSet("parameters")) {
    d_.ui->Failed(T("Specify at least one attribute to be updated"));
    return errs::Fail(errors::ErrInvalidUsage());
  }
  auto& config = *d_.config;
  auto groupName = checkGroup(context, config);
  if (!groupName) return errs::Fail(groupName.error());
  // The parameters are read before the progress line and the lookup, so malformed input is
  // reported without searching for the instance.
  auto given = ParametersOption(context);
  if (!given) return errs::Fail(given.error());
  text::Map parameters = std::move(*given);
  d_.ui->Say(T("Updating service instance {{.Name}} in resource group {{.GroupName}} under account {{.AccountName}} "
               "as {{.UserEmail}}...",
               progress(context, config, *groupName)));
  // The instance is fetched first for two reasons: the update is addressed by ID while the
  // argument may be a name, and its present parameters are needed for the endpoint step below.
  auto instance = findInstance(context, d_);
  if (!instance) return errs::Fail(instance.error());

  rcv2::UpdateServiceInstanceRequest request;
  // A field is assigned only when its flag was given; the others keep the request's defaults,
  // which separates "not mentioned" from a new value.
  if (context.IsSet("name")) request.Name = context.String("name");
  if (context.IsSet("service-plan-id")) request.ServicePlanID = context.String("service-plan-id");
  if (context.IsSet("tags")) request.Tags = splitTags(context.String("tags"));
  // The current endpoint setting is passed as a pointer, null when the instance has none. It
  // points into instance->Parameters, so the instance must stay alive and unmodified until the
  // call below returns.
  const auto endpoints = instance->Parameters.find("service-endpoints");
  const text::Value* current = endpoints == instance->Parameters.end() ? nullptr : &endpoints->second;
  // This works on the same map that -p filled, so it has to come before the map is moved into the
  // request; after the move, changes to it would not be sent.
  if (auto set = ParseAndUpdateServiceEndpoints(context, parameters, current); !set) return set;
  request.Parameters = std::move(parameters);

  auto updated = d_.v2ServiceInstanceRepo->Update(MetadataID(instance->MetadataType), std::move(request));
  if (!updated) return errs::Fail(updated.error());
  d_.ui->Ok();
  // The message uses the instance as it was before the update, while the view below uses the
  // repository's answer. After renaming "old" to "new", this line therefore says "old" and the
  // view is printed from the updated record.
  d_.ui->Say(T("Service instance {{.Name}} with ID {{.ID}} is updated successfully", nameAndID(*instance)));
  d_.ui->Say("");
  printInstance(*d_.ui, *updated);
  return {};
}

// ---- service-instance-delete ----

command_registry::CommandMetadata ServiceInstanceDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-instance-delete", T("Delete service instance"),
      "${COMMAND_NAME} resource service-instance-delete ( NAME | ID ) [-g RESOURCE_GROUP] [-f, --force] "
      "[--recursive]",
      {GroupFlag(), BoolFlag("f, force", T("Force deletion without confirmation")),
       BoolFlag("recursive", T("Delete all belonging resources"))});
}

// Follows the same path as the update up to the lookup, then asks for confirmation before
// deleting. The lookup comes before the question so that the prompt can show the ID that is about
// to be removed.
errs::Result<> ServiceInstanceDelete::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  auto& config = *d_.config;
  auto groupName = checkGroup(context, config);
  if (!groupName) return errs::Fail(groupName.error());
  d_.ui->Say(T("Deleting service instance {{.Name}} in resource group {{.GroupName}} under account {{.AccountName}} "
               "as {{.UserEmail}}...",
               progress(context, config, *groupName)));
  auto instance = findInstance(context, d_);
  if (!instance) return errs::Fail(instance.error());
  // Kept in a variable so that the ID the user confirms is the very one passed to Delete.
  const std::string id = MetadataID(instance->MetadataType);
  if (!context.Bool("force")) {
    // The default answer is false, matching the capital N in the prompt. The name shown is the
    // argument as typed, so calling the command with ID "abc" asks about instance "abc" with ID
    // "abc".
    auto yes = d_.ui->ConfirmWithDefault(
        false, T("Really delete the service instance {{.Name}} with ID {{.ID}} ? [y/N]",
                 text::Map{{"Name", Entity(context.Args()[0])}, {"ID", Entity(id)}}));
    // A prompt that fails is an error, whereas a declined one is a normal outcome: it prints a
    // warning and returns success with nothing deleted.
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      d_.ui->Warn(T("Delete cancelled"));
      return {};
    }
  }
  if (auto deleted = d_.v2ServiceInstanceRepo->Delete(id, context.Bool("recursive")); !deleted) return deleted;
  d_.ui->Ok();
  // The local copy of the instance still supplies the name and ID after the deletion, so no
  // further lookup is needed.
  d_.ui->Say(T("Service instance {{.Name}} with ID {{.ID}} is deleted successfully", nameAndID(*instance)));
  return {};
}

// ---- constructors ----

std::shared_ptr<command_registry::Command> NewServiceInstance(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances, std::shared_ptr<api::ResourceCatalogRepository> catalog,
    std::shared_ptr<api::ResourceGroupRepository> groups) {
  // InstanceDeps is filled by position: UI, configuration, instances, catalog, groups. The UI is
  // held as a plain pointer, so it must outlive the command, while the rest is shared.
  return std::make_shared<ServiceInstance>(
      InstanceDeps{&ui, std::move(config), std::move(instances), std::move(catalog), std::move(groups)});
}

std::shared_ptr<command_registry::Command> NewServiceInstances(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances, std::shared_ptr<api::ResourceCatalogRepository> catalog,
    std::shared_ptr<api::ResourceGroupRepository> groups) {
  return std::make_shared<ServiceInstances>(
      InstanceDeps{&ui, std::move(config), std::move(instances), std::move(catalog), std::move(groups)});
}

// The parameters here run groups then catalog, the reverse of the two functions above, but the
// braces below still follow the order of InstanceDeps.
std::shared_ptr<command_registry::Command> NewServiceInstanceCreate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances, std::shared_ptr<api::ResourceGroupRepository> groups,
    std::shared_ptr<api::ResourceCatalogRepository> catalog) {
  return std::make_shared<ServiceInstanceCreate>(
      InstanceDeps{&ui, std::move(config), std::move(instances), std::move(catalog), std::move(groups)});
}

std::shared_ptr<command_registry::Command> NewServiceInstanceUpdate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<api::ResourceGroupRepository> groups,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances) {
  // The update needs no catalog, so that slot is null. Code added to this command must not
  // dereference it unless a repository is passed in here first.
  return std::make_shared<ServiceInstanceUpdate>(
      InstanceDeps{&ui, std::move(config), std::move(instances), nullptr, std::move(groups)});
}

std::shared_ptr<command_registry::Command> NewServiceInstanceDelete(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<api::ResourceGroupRepository> groups,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances) {
  // The catalog slot is null here as well, since deletion uses only the instance and group
  // repositories.
  return std::make_shared<ServiceInstanceDelete>(
      InstanceDeps{&ui, std::move(config), std::move(instances), nullptr, std::move(groups)});
}

}  // namespace commands::resource::instance
