// The "iam api-key-update" command.
#include "commands/iam/api_key_helper.hpp"
#include "commands/iam/api_keys.hpp"
#include "commands/requirements.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

command_registry::CommandMetadata APIKeyUpdate::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "api-key-update", T("Update a platform API key"),
                                      T("${COMMAND_NAME} iam api-key-update (NAME|UUID) [-n name] [-d description]"),
                                      {command_registry::StringFlag("n", T("New name of the API key")),
                                       command_registry::StringFlag("d", T("New description of the API key"))});
}

errs::Result<> APIKeyUpdate::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 1) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = Requirements{.HasIAMToken = true}.Check(*config_); !met) return met;

  models::APIKey change;
  change.Name = context.String("n");
  change.Description = context.String("d");
  if (change.Name.empty() && change.Description.empty()) return errs::Fail(errors::ErrInvalidUsage());

  const std::string typed = context.Args()[0];
  auto key = attemptToFindAPIKeyByNameOrUUID(*ui_, *apiKeyRepo_, typed, false);
  if (!key) return errs::Fail(key.error());

  const text::Map data{{"APIKeyNameOrUUID", terminal::EntityNameColor(typed)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())}};
  ui_->Say(T("Updating API key {{.APIKeyNameOrUUID}} as {{.UserEmail}}...", data));
  if (auto updated = apiKeyRepo_->Update(key->UUID, key->Version, std::move(change)); !updated) {
    return errs::Fail(updated.error());
  }
  ui_->Ok();
  ui_->Say(T("API key {{.APIKeyNameOrUUID}} was updated", data));
  return {};
}

std::shared_ptr<APIKeyUpdate> NewAPIKeyUpdate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo) {
  return std::make_shared<APIKeyUpdate>(ui, std::move(config), std::move(apiKeyRepo));
}

}  // namespace commands::iam
