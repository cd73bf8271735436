// The hidden `security` node: "cert", "cert-add" and "cert-remove".
#include "cmd/security_deprecated/security.hpp"

#include "cmd/account/account.hpp"
#include "cmd/account/copies.hpp"
#include "i18n/i18n.hpp"

namespace cmd::security_deprecated {

using account::copy;

account::CommandPtr NewSecurityCommand(const account::DepPtr& dep) {
  auto command = std::make_shared<cmdtree::Command>();
  command->Use = "security";
  command->Short = i18n::T("Manage security settings");
  command->Hidden = true;
  const struct {
    const char* use;
    account::CommandPtr (*make)(const account::DepPtr&);
  } rows[] = {{"cert", account::NewCertCommand},
              {"cert-add", account::NewCertAddCommand},
              {"cert-remove", account::NewCertRemoveCommand}};
  for (const auto& row : rows) {
    command->AddCommand(copy(row.use, row.make(dep)));
  }
  return command;
}

}  // namespace cmd::security_deprecated
