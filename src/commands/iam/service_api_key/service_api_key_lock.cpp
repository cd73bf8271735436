// The "iam service-api-key-lock" command.
#include "commands/iam/service_api_key/lock_change.hpp"
#include "commands/iam/service_api_key/service_api_keys.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam::service_api_key {

// Describes the lock command and supplies the texts and direction for RunLockChange, which does
// all the work, including the argument count check. The command itself adds no step of its own.
command_registry::CommandMetadata ServiceAPIKeyLock::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "service-api-key-lock", T("Lock service API key"),
      "${COMMAND_NAME} iam service-api-key-lock (APIKEY_NAME|APIKEY_UUID) (SERVICE_ID_NAME|SERVICE_ID_UUID) [-f, "
      "--force]",
      {command_registry::BoolFlag("f, force", T("Force lock without confirmation"))});
}

errs::Result<> ServiceAPIKeyLock::Run(command_registry::Context& context) {
  // The ids are left untranslated here because RunLockChange translates them with its own values.
  // The views point at string literals, which live as long as the program. Designated initialisers
  // must follow the order of the fields in LockChange.
  static constexpr LockChange change{
      .questionMsg = "Really lock the service API key {{.NameOrUUID}}? [y/N]",
      .cancelledMsg = "Lock cancelled",
      .lock = true,
      .alreadyMsg = "API key {{.APIKeyNameOrUUID}} has already been locked, cancel operation.",
      .progressMsg = "Locking API key {{.APIKeyNameOrUUID}} of service {{.serviceIDNameOrUUID}} as {{.UserEmail}}...",
      .doneMsg = "Service API key {{.APIKeyNameOrUUID}} is locked",
  };
  // The value true of the lock field both selects the Lock request and marks an already locked key
  // as needing none.
  return RunLockChange(*ui_, *config_, *apiKeyRepo_, *serviceIDRepo_, context, change);
}

std::shared_ptr<ServiceAPIKeyLock> NewServiceAPIKeyLock(terminal::UI& ui,
                                                        std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<api::APIKeyRepository> apiKeyRepo,
                                                        std::shared_ptr<api::ServiceIDRepository> serviceIDRepo) {
  return std::make_shared<ServiceAPIKeyLock>(ui, std::move(config), std::move(apiKeyRepo), std::move(serviceIDRepo));
}

}  // namespace commands::iam::service_api_key
