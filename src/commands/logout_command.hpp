// The "logout" command: forgets the tokens and the session's targets; endpoints and region stay.
#pragma once

#include <memory>

#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands {

class Logout final : public command_registry::Command {
 public:
  /// The UI must outlive the command.
  Logout(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config) : ui_(&ui), config_(std::move(config)) {}

  command_registry::CommandMetadata GetMetadata() const override;
  /// Always succeeds.
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
};

std::shared_ptr<Logout> NewLogout(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config);

}  // namespace commands
