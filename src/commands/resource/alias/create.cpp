// service-alias-create.
#include "commands/requirements.hpp"
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/resource.hpp"
#include "commands/util/chooser.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::alias {
namespace {

using command_registry::StringFlag;
using i18n::T;

std::string getInstanceDescription(const command_registry::Context& context) {
  return context.IsSet("instance-id") ? context.String("instance-id") : context.String("instance-name");
}

// The chosen instance; none for an empty answer.
errs::Result<std::optional<Instance>> promptForInstances(terminal::UI& ui, const std::vector<Instance>& instances) {
  std::vector<std::string> choices;
  for (const auto& instance : instances) {
    choices.push_back(T("ID: {{.ID}}, Name: {{.Name}}, Service Plan ID: {{.PlanID}}",
                        text::Map{{"ID", MetadataID(instance.MetadataType)},
                                  {"Name", instance.Name},
                                  {"PlanID", instance.ServicePlanId}}));
  }
  auto chosen = util::ChooseListed(
      ui, {.Message = T("Multiple service instances found. Select one to continue:"), .Choices = choices});
  if (!chosen) return errs::Fail(chosen.error());
  if (*chosen >= 0) return instances[static_cast<size_t>(*chosen)];
  ui.Say("");
  return std::nullopt;
}

}  // namespace

std::string ServiceAliasCreate::generateResourceGroupDescription(const command_registry::Context& context) const {
  std::string name = config_->HasTargetedResourceGroup() ? config_->CurrentResourceGroup().Name : "";
  if (context.IsSet("g")) name = context.String("g");
  if (name.empty()) return {};
  return T(" from resource group {{.Name}}", text::Map{{"Name", Entity(name)}});
}

crn::CRN ServiceAliasCreate::generateScopeCRNForPublicCF(const std::string& spaceGUID) const {
  crn::CRN scope = crn::New(config_->CloudName(), config_->CloudType());
  scope.ServiceName = "cf";
  scope.Region = config_->CurrentRegion().Name;
  scope.ScopeType = "o";
  scope.Scope = config_->CFConfig()->CurrentOrganization().GUID;
  scope.ResourceType = "cf-space";
  scope.Resource = spaceGUID;
  return scope;
}

errs::Result<crn::CRN> ServiceAliasCreate::generateScopeCRNForKerrow(const std::string& spaceGUID) const {
  auto environment = GetCurrentKerrowInstance(*kerrowInstances_, *config_);
  if (!environment) return errs::Fail(environment.error());
  crn::CRN scope = crn::New(config_->CloudName(), config_->CloudType());
  scope.ServiceName = "kerrowsvc";
  scope.Region = environment->Location;
  scope.ScopeType = "a";
  scope.Scope = config_->CurrentAccount().GUID;
  scope.ServiceInstance = environment->ID;
  scope.ResourceType = "cf-space";
  scope.Resource = spaceGUID;
  return scope;
}

errs::Result<crn::CRN> ServiceAliasCreate::generateScopeCRN(const std::string& spaceGUID) const {
  if (config_->HasTargetedKerrow()) return generateScopeCRNForKerrow(spaceGUID);
  return generateScopeCRNForPublicCF(spaceGUID);
}

command_registry::CommandMetadata ServiceAliasCreate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-alias-create", T("Create an alias of a service instance"),
      "${COMMAND_NAME} resource service-alias-create ALIAS_NAME ( --instance-id ID | --instance-name NAME "
      ") [-g RESOURCE_GROUP] [-s SPACE_NAME] [-t, --tags TAGS] [-p, --parameters @JSON_FILE | JSON_TEXT]",
      {StringFlag("instance-id", T("ID of the belonging service instance.")),
       StringFlag("instance-name", T("Name of the belonging service instance.")), GroupFlag(),
       StringFlag("s", T("Name of the space in which the alias is created. Default is the current space.")),
       Hidden(command_registry::StringSliceFlag("t, tags", T("Tags list."))),
       Hidden(ParametersFlag(T("Parameters JSON file or JSON string.")))});
}

errs::Result<> ServiceAliasCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("instance-id") == context.IsSet("instance-name")) {
    return errs::Fail(errors::NewInvalidUsageError(T("Specify either '--instance-id' or '--instance-name'.")));
  }
  rcv2::CreateServiceAliasRequest request;
  if (context.IsSet("parameters")) {
    auto parsed = ParametersOption(context);
    if (!parsed) return errs::Fail(parsed.error());
    request.Parameters = std::move(*parsed);
  }
  if (auto checked = CheckSpaceAndResourceGroupQueryRequirement(*config_); !checked) return checked;
  auto cf = config_->CFConfig();
  auto space = cf->CurrentSpace();
  std::string spaceGUID = space.GUID;
  std::string spaceName = space.Name;
  if (context.IsSet("s")) {
    spaceName = context.String("s");
    auto found = spaces_->FindByNameInOrg(cf->CurrentOrganization().GUID, spaceName);
    if (!found) return errs::Fail(found.error());
    spaceGUID = found->GUID;
  }
  const std::string name = context.Args()[0];
  ui_->Say(T("Creating alias {{.AliasName}} of service instance {{.InstanceNameOrID}}{{.ResourceGroupDescription}} "
             "into space {{.SpaceName}}...",
             text::Map{{"AliasName", Entity(name)},
                       {"InstanceNameOrID", Entity(getInstanceDescription(context))},
                       {"ResourceGroupDescription", generateResourceGroupDescription(context)},
                       {"SpaceName", Entity(spaceName)}}));
  auto groupID = DetermineTargetedResourceGroupID(context, *config_, *groups_);
  if (!groupID) return errs::Fail(groupID.error());

  Instance instance;
  if (context.IsSet("instance-id")) {
    const std::string id = context.String("instance-id");
    auto got = instances_->Get(id);
    if (!got) return errs::Fail(got.error());
    if (!groupID->empty() && *groupID != got->ResourceGroupId) {
      return errs::Fail(errors::NewModelNotFoundError(T("Service instance"), id));
    }
    instance = std::move(*got);
  } else {
    auto found = findServiceInstanceByNameInResourceGroup(context.String("instance-name"), *groupID, *instances_);
    if (!found) return errs::Fail(found.error());
    if (found->size() == 1) {
      instance = std::move(found->front());
    } else {
      auto chosen = promptForInstances(*ui_, *found);
      if (!chosen) return errs::Fail(chosen.error());
      if (!*chosen) return {};
      instance = std::move(**chosen);
    }
  }
  auto scope = generateScopeCRN(spaceGUID);
  if (!scope) return errs::Fail(scope.error());
  request.Name = name;
  request.ServiceInstanceID = MetadataID(instance.MetadataType);
  request.Target = std::move(*scope);
  if (context.IsSet("tags")) request.Tags = context.StringSlice("tags");
  auto created = aliases_->Create(std::move(request));
  if (!created) return errs::Fail(created.error());
  ui_->Ok();
  ui_->Say(T("Service alias {{.Name}} was successfully created.", text::Map{{"Name", Entity(name)}}));
  printServiceAliasWithInstance(*created, instance.Name, spaceName, *ui_);
  return {};
}

std::shared_ptr<ServiceAliasCreate> NewServiceAliasCreate(
    terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<rcv2::V2ServiceAliasRepository> aliases,
    std::shared_ptr<api::ResourceGroupRepository> groups, std::shared_ptr<rcv2::V2ServiceInstanceRepository> instances,
    std::shared_ptr<cloudcontroller::SpaceRepository> spaces,
    std::shared_ptr<cfadmin::KerrowInstanceRepository> kerrowInstances) {
  return std::make_shared<ServiceAliasCreate>(ui, std::move(config), std::move(aliases), std::move(groups),
                                              std::move(instances), std::move(spaces), std::move(kerrowInstances));
}

}  // namespace commands::resource::alias
