// The "update" command.
#include "commands/update_command.hpp"

#include "cli_installer/cli_installer.hpp"
#include "commands/version_check.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {

command_registry::CommandMetadata Update::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "", "update", T("Update CLI to the latest version"), T("${COMMAND_NAME} update [-f]"),
      {
          command_registry::BoolFlag("f", T("Force update without confirmation. Root privilege is required.")),
      });
}

errs::Result<> Update::Run(command_registry::Context& context) {
  using i18n::T;
  ui_->Say(T("Checking for updates..."));
  auto found = getCLIInfoAndLatestCLI(*config_, *cliInfoRepo_);
  if (!found) return errs::Fail(errs::Wrap(T("An error occurred when fetching latest CLI info:\n"), found.error()));
  const cli_installer::CLI& latest = found->second;

  if (helpers::CompareVersion(veltric::kClientVersion, latest.Version) >= 0) {
    ui_->Say(T("No update required. Your CLI is already up-to-date."));
    return {};
  }

  ui_->Say(terminal::WarningColor(T("New version {{.Version}} is available.", text::Map{{"Version", latest.Version}})));
  if (!latest.ReleaseNotesLink.empty()) ui_->Say(T("Release notes: ") + latest.ReleaseNotesLink + "\n");

  const bool force = context.Bool("f");
  if (!force) {
    auto confirmed = ui_->ConfirmWithDefault(true, T("Do you want to update now? [Y/n]"));
    if (!confirmed) return errs::Fail(confirmed.error());
    if (!*confirmed) {
      ui_->Say(T("Update was canceled."));
      return {};
    }
  }
  ui_->Say("");
  return cli_installer::NewCLIInstaller(*ui_, config_, executable_)->Update(latest, force);
}

std::shared_ptr<Update> NewUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<api::CLIInfoRepository> cliInfoRepo, std::string executable) {
  return std::make_shared<Update>(ui, std::move(config), std::move(cliInfoRepo), std::move(executable));
}

}  // namespace commands
