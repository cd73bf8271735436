// The "logout" command.
#include "commands/logout_command.hpp"

#include "i18n/i18n.hpp"

namespace commands {

command_registry::CommandMetadata Logout::GetMetadata() const {
  return command_registry::MetadataIn("", "logout", i18n::T("Log user out"), i18n::T("${COMMAND_NAME} logout"));
}

errs::Result<> Logout::Run(command_registry::Context&) {
  ui_->Say(i18n::T("Logging out..."));
  config_->ClearSession();
  ui_->Ok();
  return {};
}

std::shared_ptr<Logout> NewLogout(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config) {
  return std::make_shared<Logout>(ui, std::move(config));
}

}  // namespace commands
