// The "iam service-api-key-delete" command.
#include "commands/iam/requirement.hpp"
#include "commands/iam/service_api_key/helper.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::service_api_key {

// Deletes one key of a service ID, after a question unless --force is given. Run resolves the key
// before asking, so the question shows the name and UUID of the key found instead of the typed
// text. The progress line, the delete request and the closing message follow only after consent.
command_registry::CommandMetadata ServiceAPIKeyDelete::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-key-delete", T("Delete a service API key"),
      "${COMMAND_NAME} iam service-api-key-delete (APIKEY_NAME|APIKEY_UUID) (SERVICE_ID_NAME|SERVICE_ID_UUID) [-f, "
      "--force]",
      {command_registry::BoolFlag("f, force", T("Delete without confirmation"))});
}

errs::Result<> ServiceAPIKeyDelete::Run(command_registry::Context& context) {
  using i18n::T;
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  if (auto met = CheckAccountAndIAMRequirement(*config_); !met) return met;

  // One flag serves twice: it is passed to the lookup and it skips the question below.
  const bool force = context.Bool("force");
  const std::string typedKey = context.Args()[0];
  const std::string typedService = context.Args()[1];
  auto key = AttemptToGetAPIKeyByNameOrUuidUnderServiceID(*ui_, *apiKeyRepo_, *serviceIDRepo_, *config_, typedKey,
                                                          typedService, force);
  if (!key) return errs::Fail(key.error());

  // Holds the typed texts for the progress line and the resolved name and UUID for the question
  // and the closing message. If a UUID was typed, NAME still shows the key's name.
  const text::Map data{{"serviceAPIKeyNameOrUUID", terminal::EntityNameColor(typedKey)},
                       {"serviceIDNameOrUUID", terminal::EntityNameColor(typedService)},
                       {"UserEmail", terminal::EntityNameColor(config_->UserEmail())},
                       {"NAME", terminal::EntityNameColor(key->Name)},
                       {"UUID", terminal::EntityNameColor(key->UUID)}};
  if (!force) {
    auto yes = util::ConfirmDelete(*ui_, T("Really delete the service API key {{.NAME}} ({{.UUID}})? [y/N]", data));
    if (!yes) return errs::Fail(yes.error());
    // A refusal ends the command successfully, before the progress line and the request.
    if (!*yes) return {};
  }
  ui_->Say(
      T("Deleting API key {{.serviceAPIKeyNameOrUUID}} of service {{.serviceIDNameOrUUID}} as {{.UserEmail}}..", data));
  // Uses the resolved UUID, so the key deleted is the one named in the question, even when a name
  // was typed.
  if (auto done = apiKeyRepo_->Delete(key->UUID); !done) return done;
  ui_->Ok();
  // The texts were put in the map before the deletion, so no further lookup is needed.
  ui_->Say(T("Service API key {{.NAME}} {{.UUID}} is deleted", data));
  return {};
}

std::shared_ptr<ServiceAPIKeyDelete> NewServiceAPIKeyDelete(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKeyDelete>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
