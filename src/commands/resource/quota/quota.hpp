// The quota-definition commands: quota (one definition by name) and quotas (all of them).
#pragma once

#include <memory>

#include "api/quota_definitions.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::quota {

class Quota final : public command_registry::Command {
 public:
  /// The UI must outlive the command.
  Quota(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
        std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo)
      : ui_(&ui), config_(std::move(config)), quotaDefinitionRepo_(std::move(quotaDefinitionRepo)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo_;
};

class Quotas final : public command_registry::Command {
 public:
  /// The UI must outlive the command.
  Quotas(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
         std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo)
      : ui_(&ui), config_(std::move(config)), quotaDefinitionRepo_(std::move(quotaDefinitionRepo)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo_;
};

std::shared_ptr<Quota> NewQuota(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo);
std::shared_ptr<Quotas> NewQuotas(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::QuotaDefinitionRepository> quotaDefinitionRepo);

}  // namespace commands::resource::quota
