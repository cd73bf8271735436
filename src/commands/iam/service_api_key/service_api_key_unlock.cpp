// The "iam service-api-key-unlock" command.
#include "commands/iam/service_api_key/lock_change.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam::service_api_key {

// Describes the unlock command and passes its texts and direction to RunLockChange, where the
// arguments are checked, the question is asked and the request is sent. It differs from the lock
// command only in wording and in the lock field.
command_registry::CommandMetadata ServiceAPIKeyUnlock::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-key-unlock", T("Unlock service API key"),
      "${COMMAND_NAME} iam service-api-key-unlock (APIKEY_NAME|APIKEY_UUID) (SERVICE_ID_NAME|SERVICE_ID_UUID) [-f, "
      "--force]",
      {command_registry::BoolFlag("f, force", T("Force unlock without confirmation"))});
}

errs::Result<> ServiceAPIKeyUnlock::Run(command_registry::Context& context) {
  // A constant that is shared by all runs, as nothing in it depends on the arguments. Placeholders
  // must be among the names that RunLockChange puts in its map, such as UserEmail.
  static constexpr LockChange change{
      .questionMsg = "Really unlock the service API key {{.NameOrUUID}}? [y/N]",
      .cancelledMsg = "Unlock cancelled",
      .lock = false,
      .alreadyMsg = "API key {{.APIKeyNameOrUUID}} has already been unlocked, cancel operation.",
      .progressMsg = "Unlocking API key {{.APIKeyNameOrUUID}} of service {{.serviceIDNameOrUUID}} as {{.UserEmail}}...",
      .doneMsg = "Service API key {{.APIKeyNameOrUUID}} is unlocked",
  };
  // With lock false, a key that is not locked ends with the "already" message, and a locked one
  // goes on to the Unlock request.
  return RunLockChange(*ui_, *config_, *apiKeyRepo_, *serviceIDRepo_, context, change);
}

std::shared_ptr<ServiceAPIKeyUnlock> NewServiceAPIKeyUnlock(terminal::UI& ui,
                                                            std::shared_ptr<core_config::ReadWriter> config,
                                                            std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                            std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKeyUnlock>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
