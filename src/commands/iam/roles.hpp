// The "iam roles" command: the system-defined roles, or the roles of one service.
#pragma once

#include <memory>

#include "api/service_roles.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

// A command object that keeps the terminal, configuration and role repository from construction
// until Run uses them.
class Roles final : public command_registry::Command {
 public:
  Roles(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
        std::shared_ptr<api::ServiceRoleRepository> roleRepo)
      : ui_(&ui), config_(std::move(config)), roleRepo_(std::move(roleRepo)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  // Not owned: it points at the UI passed to the constructor, which must outlive the command.
  terminal::UI* ui_;
  // Run dereferences this and the repository without a test, so neither may be null.
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<api::ServiceRoleRepository> roleRepo_;
};

std::shared_ptr<Roles> NewRoles(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                std::shared_ptr<api::ServiceRoleRepository> roleRepo);

}  // namespace commands::iam
