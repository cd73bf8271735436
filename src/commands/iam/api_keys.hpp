// The user's own platform API keys: list, create, update, delete, lock and unlock.
#pragma once

#include <memory>

#include "api/api_keys.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

/// What the six commands hold; the UI must outlive them.
class APIKeyCommand : public command_registry::Command {
 public:
  APIKeyCommand(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                std::shared_ptr<api::APIKeyRepository> apiKeyRepo)
      : ui_(&ui), config_(std::move(config)), apiKeyRepo_(std::move(apiKeyRepo)) {}

 protected:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::APIKeyRepository> apiKeyRepo_;
};

class APIKeys final : public APIKeyCommand {
 public:
  using APIKeyCommand::APIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<APIKeys> NewAPIKeys(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                    std::shared_ptr<api::APIKeyRepository> apiKeyRepo);

class APIKeyCreate final : public APIKeyCommand {
 public:
  using APIKeyCommand::APIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<APIKeyCreate> NewAPIKeyCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo);

class APIKeyUpdate final : public APIKeyCommand {
 public:
  using APIKeyCommand::APIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<APIKeyUpdate> NewAPIKeyUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo);

class APIKeyDelete final : public APIKeyCommand {
 public:
  using APIKeyCommand::APIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<APIKeyDelete> NewAPIKeyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo);

class APIKeyLock final : public APIKeyCommand {
 public:
  using APIKeyCommand::APIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<APIKeyLock> NewAPIKeyLock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::APIKeyRepository> apiKeyRepo);

class APIKeyUnlock final : public APIKeyCommand {
 public:
  using APIKeyCommand::APIKeyCommand;
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;
};
std::shared_ptr<APIKeyUnlock> NewAPIKeyUnlock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo);

}  // namespace commands::iam
