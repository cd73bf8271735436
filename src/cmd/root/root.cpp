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

namespace {

std::shared_ptr<cmdtree::Command> newRoot(const std::shared_ptr<dependency::Dependency>& dep) {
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
  return root;
}

// The root's children, in listing order.
struct child {
  std::string_view name;
  std::shared_ptr<cmdtree::Command> (*make)(const std::shared_ptr<dependency::Dependency>& dep);
  std::optional<std::span<const std::string_view>> childWords = std::nullopt;
};
constexpr child kChildren[] = {
    {"kerrow", [](const std::shared_ptr<dependency::Dependency>& dep) { return kerrow::NewKerrowCommand(dep); }},
    {"account", [](const std::shared_ptr<dependency::Dependency>& dep) { return account::NewAccountCommand(dep); }},
    {"iam", [](const std::shared_ptr<dependency::Dependency>& dep) { return iam::NewIAMCommand(dep); },
     iam::kChildNames},
    {"app", [](const std::shared_ptr<dependency::Dependency>& dep) { return app::NewAppCommand(dep); }},
    {"security",
     [](const std::shared_ptr<dependency::Dependency>& dep) { return security_deprecated::NewSecurityCommand(dep); }},
};

}  // namespace

std::shared_ptr<cmdtree::Command> GetRootCmd(std::shared_ptr<dependency::Dependency> dep) {
  auto root = newRoot(dep);
  for (const auto& c : kChildren) root->AddCommand(c.make(dep));
  return root;
}

std::shared_ptr<cmdtree::Command> GetRootBranch(std::shared_ptr<dependency::Dependency> dep, std::string_view name) {
  auto root = newRoot(dep);
  for (const auto& c : kChildren) {
    if (c.name == name) root->AddCommand(c.make(dep));
  }
  return root;
}

std::optional<std::span<const std::string_view>> BranchChildWords(std::string_view name) {
  for (const auto& c : kChildren) {
    if (c.name == name) return c.childWords;
  }
  return std::nullopt;
}

}  // namespace cmd::root
