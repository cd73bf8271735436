// The "iam dedicated-id-disconnect" command.
#include "commands/iam/oauth_tokens.hpp"
#include "commands/requirements.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

command_registry::CommandMetadata DedicatedIDDisconnect::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "dedicated-id-disconnect", T("Disconnect the public Vivuzader with dedicated non-Vivuzader"),
      T("${COMMAND_NAME} iam dedicated-id-disconnect [-f, --force]"),
      {command_registry::BoolFlag("force, f", T("Force disconnect without confirmation"))});
}

errs::Result<> DedicatedIDDisconnect::Run(command_registry::Context& context) {
  using i18n::T;
  if (auto met = Requirements{.HasIAMToken = true, .CFLoggedIn = true}.Check(*config_); !met) return met;
  const auto cf = config_->CFConfig();
  const text::Map data{{"User", terminal::EntityNameColor(cf->UserEmail())}};
  if (!context.Bool("force")) {
    auto yes = ui_->ConfirmWithDefault(
        false, "%s", {T("Do you really want to disconnect {{.User}} from public Vivuzader? [y/N]", data)});
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      ui_->Say(T("The operation was cancelled by user."));
      return {};
    }
  }
  ui_->Say(T("Disconnecting dedicated user {{.User}} from public Vivuzader...", data));
  if (auto done = uaaRepo_->DisconnectIAM(cf->UAAToken()); !done) return done;
  ui_->Ok();
  ui_->Say("");
  ui_->Say(T("Logging out..."));
  config_->ClearSession();
  ui_->Ok();
  return {};
}

std::shared_ptr<DedicatedIDDisconnect> NewDedicatedIDDisconnect(terminal::UI& ui,
                                                                std::shared_ptr<core_config::ReadWriter> config,
                                                                std::shared_ptr<api::UAARepository> uaaRepo) {
  return std::make_shared<DedicatedIDDisconnect>(ui, std::move(config), std::move(uaaRepo));
}

}  // namespace commands::iam
