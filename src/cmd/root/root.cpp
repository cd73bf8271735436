// The command-tree root.
#include "cmd/root/root.hpp"

#include "cmd/account/account.hpp"
#include "cmd/app/app.hpp"
#include "cmd/cli/root.hpp"
#include "cmd/iam/iam.hpp"
#include "cmd/kerrow/kerrow.hpp"
#include "cmd/security_deprecated/security.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cmd::root {

std::shared_ptr<cmdtree::Command> GetRootCmd(std::shared_ptr<dependency::Dependency> dep) {
  cmdtree::EnableCommandSorting() = false;
  auto root = std::make_shared<cmdtree::Command>();
  root->Use = veltric::ClientName();
  root->Short = i18n::T("A command line tool to interact with {{.Cloud}}", text::Map{{"Cloud", "Talvane Cloud"}});
  root->Version = veltric::ClientVersionText();
  root->SilenceErrors = true;
  root->SilenceUsage = true;
  root->SetOut(&dep->UI().Writer());
  root->SetFlagErrorFunc(
      [](cmdtree::Command&, const errs::Error& err) { return errors::NewInvalidUsageError(err.Text()); });
  root->PersistentPreRunE = [dep](cmdtree::Command& command, const std::vector<std::string>&) {
    return cli::rootPreRun(*dep, command);
  };
  root->AddCommand(kerrow::NewKerrowCommand(dep));
  root->AddCommand(account::NewAccountCommand(dep));
  root->AddCommand(iam::NewIAMCommand(dep));
  root->AddCommand(app::NewAppCommand(dep));
  root->AddCommand(security_deprecated::NewSecurityCommand(dep));
  return root;
}

}  // namespace cmd::root
