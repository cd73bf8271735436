// The `app` node and its hidden copies of the domain certificate commands.
#include "cmd/app/app.hpp"

#include "cmd/account/account.hpp"
#include "cmd/account/copies.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cmd::app {

using account::copy;

account::CommandPtr NewAppCommand(const account::DepPtr& dep) {
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = "app";
  command->Short = i18n::T("Manage Cloud Foundry applications and application related domains and routes. "
                           "(Deprecated, use '{{.cmdName}} cf' commands.)",
                           text::Map{{"cmdName", veltric::ClientName()}});
  for (auto make : {account::NewCertCommand, account::NewCertAddCommand, account::NewCertRemoveCommand}) {
    command->AddCommand(copy("", make(dep)));
  }
  return command;
}

}  // namespace cmd::app
