// The slots of this folder's commands.
#include "plugins/dravine/commands/security/bind.hpp"

#include "plugins/dravine/commands/security/security.hpp"

namespace dravine::security {

void Bind(ActionTable& table, const frame::Deps& deps) {
  table["security-sshkey-add"] = [deps](cliapp::Context& ctx) {
    return KeyAddCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-sshkey-edit"] = [deps](cliapp::Context& ctx) {
    return KeyEditCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-sshkey-list"] = [deps](cliapp::Context& ctx) {
    return KeyListCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-sshkey-print"] = [deps](cliapp::Context& ctx) {
    return KeyPrintCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-sshkey-remove"] = [deps](cliapp::Context& ctx) {
    return KeyRemoveCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-cert-add"] = [deps](cliapp::Context& ctx) {
    return CertAddCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-cert-download"] = [deps](cliapp::Context& ctx) {
    return CertDownloadCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-cert-edit"] = [deps](cliapp::Context& ctx) {
    return CertEditCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-cert-list"] = [deps](cliapp::Context& ctx) {
    return CertListCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
  table["security-cert-remove"] = [deps](cliapp::Context& ctx) {
    return CertRemoveCommand{.UI = deps.UI, .SecurityManager = deps.SecurityManager}.Run(ctx);
  };
}

}  // namespace dravine::security
