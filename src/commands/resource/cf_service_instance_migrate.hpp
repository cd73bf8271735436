// "resource cf-service-instance-migrate": moves a service instance of the targeted public Cloud Foundry
// space into a resource group, after checking that its plan has a deployment in the targeted region that
// supports the migration.
#pragma once

#include <memory>
#include <string>

#include "api/repository_locator.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::resource {

class CFServiceInstanceMigrate final : public command_registry::Command {
 public:
  /// The UI and the locator must outlive the command; repositories are taken from the locator when run.
  CFServiceInstanceMigrate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                           std::shared_ptr<api::RepositoryLocator> locator)
      : ui_(&ui), config_(std::move(config)), locator_(std::move(locator)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<models::ServiceInstance> getServiceInstance(const std::string& instance);
  errs::Result<models::resource::ServicePlan> getResourceCatalogPlan(const std::string& uniqueID,
                                                                     const std::string& planName);
  errs::Result<> checkRCMigratable(const models::resource::ServicePlan& plan, const std::string& label);
  errs::Result<models::ResourceGroup> getResourceGroup(const std::string& name, const std::string& id);

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::RepositoryLocator> locator_;
};

std::shared_ptr<CFServiceInstanceMigrate> NewCFServiceInstanceMigrate(terminal::UI& ui,
                                                                      std::shared_ptr<core_config::ReadWriter> config,
                                                                      std::shared_ptr<api::RepositoryLocator> locator);

}  // namespace commands::resource
