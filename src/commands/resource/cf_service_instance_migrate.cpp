// "resource cf-service-instance-migrate".
#include "commands/resource/cf_service_instance_migrate.hpp"

#include "commands/requirements.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands::resource {

using i18n::T;

command_registry::CommandMetadata CFServiceInstanceMigrate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "cf-service-instance-migrate", T("Migrate a Cloudfoundry service instance into resource group"),
      "${COMMAND_NAME} resource cf-service-instance-migrate (SERVICE_INSTANCE_NAME | SERVICE_INSTANCE_ID) "
      "[--resource-group-name RESOURCE_GROUP_NAME | --resource-group-id RESOURCE_GROUP_ID] [-f, --force]",
      {command_registry::StringFlag(
           "resource-group-name", T("Name of the resource group. This option is exclusive with '--resource-group-id'. "
                                    "If none of them is specified, default to currently targeted resource group.")),
       command_registry::StringFlag(
           "resource-group-id", T("ID of the resource group. This option is exclusive with'--resource-group-name'. If "
                                  "none of them is specified, default to currently targeted resource group.")),
       command_registry::BoolFlag("f, force", T("Migrate without confirmation"))});
}

errs::Result<models::ServiceInstance> CFServiceInstanceMigrate::getServiceInstance(const std::string& instance) {
  auto repo = locator_->CFServiceInstanceRepository();
  auto byGUID = repo->Get(instance);
  if (byGUID) return byGUID;
  if (!byGUID.error().Is<errors::ModelNotFoundError>()) return errs::Fail(byGUID.error());
  cloudcontroller::ServiceInstanceSearchQuery query;
  query.Name = instance;
  query.Region = config_->CurrentRegion().Name;
  auto listed = repo->List(config_->CFConfig()->CurrentSpace().GUID, query);
  if (!listed) return errs::Fail(listed.error());
  if (listed->empty()) return errs::Fail(errors::NewModelNotFoundError(T("Service instance"), instance));
  return std::move(listed->front());
}

errs::Result<models::resource::ServicePlan> CFServiceInstanceMigrate::getResourceCatalogPlan(
    const std::string& uniqueID, const std::string& planName) {
  auto catalog = locator_->ResourceCatalogRepository();
  auto service = catalog->GetService(uniqueID, false);
  if (!service) return errs::Fail(service.error());
  return catalog->FindServicePlanByName(planName, *service);
}

errs::Result<> CFServiceInstanceMigrate::checkRCMigratable(const models::resource::ServicePlan& plan,
                                                           const std::string& label) {
  auto deployments = locator_->ResourceCatalogRepository()->ListServiceDeployments(plan.ID);
  if (deployments.Error) return errs::Fail(*deployments.Error);
  const std::string region = config_->CurrentRegion().Name;
  for (const auto& d : deployments.Items) {
    if (d.Metadata.Deployment.Location == region && d.Metadata.Deployment.SupportsRCMigration) return {};
  }
  return errs::Fail(T("Cannot find suitable migration target for {{.ServiceName}} under plan {{.PlanName}}",
                      text::Map{{"ServiceName", Entity(label)}, {"PlanName", Entity(plan.Name)}}));
}

errs::Result<models::ResourceGroup> CFServiceInstanceMigrate::getResourceGroup(const std::string& name,
                                                                               const std::string& id) {
  auto repo = locator_->ResourceGroupRepository();
  if (name.empty()) return repo->Get(id);
  api::ResourceGroupQuery query;
  query.AccountID = config_->CurrentAccount().GUID;
  auto groups = repo->FindByName(query, name);
  if (!groups) return errs::Fail(groups.error());
  if (groups->empty()) return errs::Fail(errors::NewModelNotFoundError(T("Resource group"), name));
  if (groups->size() > 1) return errs::Fail(errors::NewModelDuplicatedNameError(T("Resource group"), name));
  return std::move(groups->front());
}

errs::Result<> CFServiceInstanceMigrate::Run(command_registry::Context& context) {
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto checked = Requirements{.PublicCloudOnly = true, .HasAccount = true, .PublicCFTargeted = true,
                                  .SpaceTargeted = true}
                         .Check(*config_);
      !checked) {
    return checked;
  }
  std::string name = context.String("resource-group-name");
  std::string id = context.String("resource-group-id");
  if (!name.empty() && !id.empty()) {
    return errs::Fail(
        T("'--resource-group-name' and '--resource-group-id' are exclusive. Only need to specify one of them."));
  }
  if (name.empty() && id.empty()) {
    const auto targeted = config_->CurrentResourceGroup();
    if (targeted.GUID.empty()) {
      return errs::Fail(T("No resource group specified. Specify one through '--resource-group-name' or "
                          "'--resource-group-id'. Or you can target to a resource group through '{{.COMMAND}}'",
                          text::Map{{"COMMAND", terminal::CommandColor(veltric::ClientName() + " target -g")}}));
    }
    id = targeted.GUID;
    ui_->Say(T("Migrate to currently targeted resource group {{.Name}}", text::Map{{"Name", Entity(targeted.Name)}}));
  }
  const std::string instanceText = context.Args()[0];
  const text::Map names{{"Instance", Entity(instanceText)}, {"Group", Entity(name.empty() ? id : name)},
                        {"UserEmail", Entity(config_->UserEmail())}};
  if (!context.Bool("force")) {
    auto yes = ui_->Confirm(T("Really migrate Cloudfoundry service instance {{.Instance}} into resource group "
                              "{{.Group}}?",
                              names));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      ui_->Warn(T("Migration cancelled"));
      return {};
    }
  }
  ui_->Say(T("Migrating Cloudfoundry service instance {{.Instance}} into resource group {{.Group}} as "
             "{{.UserEmail}}...",
             names));
  auto instance = getServiceInstance(instanceText);
  if (!instance) return errs::Fail(instance.error());
  auto service = locator_->CFServiceRepository()->Get(instance->ServiceGUID);
  if (!service) return errs::Fail(service.error());
  auto plan = locator_->CFServicePlanRepository()->Get(instance->ServicePlanGUID);
  if (!plan) return errs::Fail(plan.error());
  auto catalogPlan = getResourceCatalogPlan(service->UniqueID, plan->Name);
  if (!catalogPlan) return errs::Fail(catalogPlan.error());
  if (auto migratable = checkRCMigratable(*catalogPlan, service->Label); !migratable) return migratable;
  auto group = getResourceGroup(name, id);
  if (!group) return errs::Fail(group.error());
  cloudcontroller::ServiceInstanceMigrationRequest request;
  request.ServiceInstanceGUID = instance->GUID;
  request.ResourceGroupID = group->ID;
  request.Tags = instance->Tags;
  if (auto migrated = locator_->CFServiceInstanceRepository()->MigrateToResourceGroup(request); !migrated) {
    return migrated;
  }
  ui_->Ok();
  ui_->Say(T("Service instance {{.Instance}} was migrated into resource group {{.Group}} successfully", names));
  return {};
}

std::shared_ptr<CFServiceInstanceMigrate> NewCFServiceInstanceMigrate(terminal::UI& ui,
                                                                      std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<api::RepositoryLocator> locator) {
  return std::make_shared<CFServiceInstanceMigrate>(ui, std::move(config), std::move(locator));
}

}  // namespace commands::resource
