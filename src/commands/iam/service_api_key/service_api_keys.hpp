// The API keys of a service ID: list, show, create, update, delete, lock and unlock.
#pragma once

#include <memory>

#include "api/api_keys.hpp"
#include "api/service_ids.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_api_key {

/// What the seven commands hold; the UI must outlive them.
class ServiceAPIKeyCommand : public command_registry::Command {
 public:
  ServiceAPIKeyCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                       std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                       std::shared_ptr<api::ServiceIDRepository> serviceIDRepo)
      : ui_(&ui),
        config_(std::move(config)),
        apiKeyRepo_(std::move(apiKeyRepo)),
        serviceIDRepo_(std::move(serviceIDRepo)) {}

 protected:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::APIKeyRepository> apiKeyRepo_;
  std::shared_ptr<api::ServiceIDRepository> serviceIDRepo_;
};

class ServiceAPIKeys final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKeys> NewServiceAPIKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                  std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                  std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceAPIKey final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKey> NewServiceAPIKey(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceAPIKeyCreate final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKeyCreate> NewServiceAPIKeyCreate(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceAPIKeyUpdate final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKeyUpdate> NewServiceAPIKeyUpdate(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceAPIKeyDelete final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKeyDelete> NewServiceAPIKeyDelete(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceAPIKeyLock final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKeyLock> NewServiceAPIKeyLock(terminal::UI& ui,
                                                        std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                        std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

class ServiceAPIKeyUnlock final : public ServiceAPIKeyCommand {
 public:
  using ServiceAPIKeyCommand::ServiceAPIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<ServiceAPIKeyUnlock> NewServiceAPIKeyUnlock(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo);

}  // namespace commands::iam::service_api_key
