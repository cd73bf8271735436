// The service IDs of the targeted account: list, show, create, update, delete, lock and unlock.
#pragma once

#include <memory>

#include "api/service_ids.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_id {

/// What the seven commands hold; the UI must outlive them.
class ServiceIDCommand : public command_registry::Command {
 public:
  ServiceIDCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                   std::shared_ptr<api::ServiceIDRepository> serviceIDRepo)
      : ui_(&ui), config_(std::move(config)), serviceIDRepo_(std::move(serviceIDRepo)) {}

 protected:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::ServiceIDRepository> serviceIDRepo_;
};

class ServiceIDs final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceIDs> NewServiceIDs(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceID final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceID> NewServiceID(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                        std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceIDCreate final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceIDCreate> NewServiceIDCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceIDUpdate final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceIDUpdate> NewServiceIDUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceIDDelete final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceIDDelete> NewServiceIDDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceIDLock final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceIDLock> NewServiceIDLock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceIDUnlock final : public ServiceIDCommand {
 public:
  using ServiceIDCommand::ServiceIDCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceIDUnlock> NewServiceIDUnlock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

}  // namespace commands::iam::service_id
