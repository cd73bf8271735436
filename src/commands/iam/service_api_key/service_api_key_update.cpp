// The "iam service-api-key-update" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_api_key/helper.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_api_key {

// Changes the name, the description or both of one service API key. Run first makes sure there is
// something to change, then resolves the key, asks unless --force is given, and sends the update.
// The lookup supplies the UUID and version that the request needs, so it has to come before the
// update.
command_registry::CommandMetadata ServiceAPIKeyUpdate::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-key-update", T("Update a service API key"),
      "${COMMAND_NAME} iam service-api-key-update (APIKEY_NAME|APIKEY_UUID) (SERVICE_ID_NAME|SERVICE_ID_UUID)  [-n, "
      "--name NEW_NAME] [-d, --description DESCRIPTION] [-f, --force]",
      {command_registry::StringFlag("n, name", T("New name of the service API key")),
       command_registry::StringFlag("d, description", T("New description of the service API key")),
       command_registry::BoolFlag("f, force", T("Update without confirmation"))});
}

errs::Result<> ServiceAPIKeyUpdate::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  // Tested before the precondition, so a call without either option is reported even when no token
  // or account is present.
  if (!context.IsSet("name") && !context.IsSet("description")) {
    return errs::Fail(T("No content to update. Specify either name or description."));
  }
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  const bool force = context.Bool("force");
  // Only the options that were given are copied; a field not given stays as models::APIKey
  // initialises it.
  models::APIKey change;
  if (context.IsSet("name")) change.Name = context.String("name");
  if (context.IsSet("description")) change.Description = context.String("description");
  const std::string typedKey = context.Args()[0];
  const std::string typedService = context.Args()[1];
  // Comes before the question, so a key that cannot be found is reported without asking anything.
  auto key = AttemptToGetAPIKeyByNameOrUuidUnderServiceID(*ui_, *apiKeyRepo_, *serviceIDRepo_, *config_, typedKey,
                                                          typedService, force);
  if (!key) return errs::Fail(key.error());

  // NAME is the name found by the lookup, so after renaming k1 to k2 the closing message names k1.
  const text::Map data{{"APIKeyNameOrUUID", terminal::EntityNameColor(typedKey)},
                       {"serviceIDNameOrUUID", terminal::EntityNameColor(typedService)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())},
                       {"NAME", terminal::EntityNameColor(key->Name)},
                       {"UUID", terminal::EntityNameColor(key->UUID)}};
  ui_->Say(T("Updating API key {{.APIKeyNameOrUUID}} of service {{.serviceIDNameOrUUID}} as {{.UserEmail}}...", data));
  if (!force) {
    // The question's placeholder holds the typed key text.
    auto yes = ui_->ConfirmWithDefault(false, "%s",
                                       {T("Really update the service API key {{.serviceIDNameOrUUID}}? [y/N]",
                                          text::Map{{"serviceIDNameOrUUID", terminal::EntityNameColor(typedKey)}})});
    // A prompt that fails is an error, while a plain no gives a warning and a successful end.
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) {
      // The translated text is passed as an argument to "%s", so a percent sign in it is not read
      // as a format.
      ui_->Warn("%s", {T("Update cancelled")});
      return {};
    }
  }
  // Sends the version read by the lookup along with the UUID. The change is moved from here and
  // must not be used later.
  if (auto updated = apiKeyRepo_->Update(key->UUID, key->Version, std::move(change)); !updated) {
    return errs::Fail(updated.error());
  }
  ui_->Ok();
  ui_->Say(T("Service API key {{.NAME}} {{.UUID}} is updated successfully", data));
  return {};
}

std::shared_ptr<ServiceAPIKeyUpdate> NewServiceAPIKeyUpdate(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKeyUpdate>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
