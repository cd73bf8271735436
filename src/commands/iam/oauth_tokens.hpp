// Commands over the current login: refresh and print its OAuth tokens, and disconnect a dedicated user ID.
#pragma once

#include <memory>

#include "api/authentication.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

/// "iam oauth-tokens". The UI must outlive the command.
class OAuthTokens final : public command_registry::Command {
 public:
  OAuthTokens(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
              std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory, std::shared_ptr<api::UAARepository> uaaRepo)
      : ui_(&ui),
        config_(std::move(config)),
        iamRepoFactory_(std::move(iamRepoFactory)),
        uaaRepo_(std::move(uaaRepo)) {}

  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  errs::Result<> refreshAndPrintIAMToken();
  errs::Result<> refreshAndPrintUAAToken();

  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory_;
  std::shared_ptr<api::UAARepository> uaaRepo_;
};

std::shared_ptr<OAuthTokens> NewOAuthTokens(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<api::IAMRepositoryFactory> iamRepoFactory,
                                            std::shared_ptr<api::UAARepository> uaaRepo);

/// "iam dedicated-id-disconnect". The UI must outlive the command.
class DedicatedIDDisconnect final : public command_registry::Command {
 public:
  DedicatedIDDisconnect(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                        std::shared_ptr<api::UAARepository> uaaRepo)
      : ui_(&ui), config_(std::move(config)), uaaRepo_(std::move(uaaRepo)) {}

  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::UAARepository> uaaRepo_;
};

std::shared_ptr<DedicatedIDDisconnect> NewDedicatedIDDisconnect(terminal::UI& ui,
                                                                std::shared_ptr<core_config::ReadWriter> config,
                                                                std::shared_ptr<api::UAARepository> uaaRepo);

}  // namespace commands::iam
