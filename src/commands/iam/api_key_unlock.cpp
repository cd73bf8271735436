// The "iam api-key-unlock" command.
#include "commands/iam/api_key_change.hpp"
#include "commands/iam/api_keys.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam {

command_registry::CommandMetadata APIKeyUnlock::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "api-key-unlock", T("Unlock a platform API key"),
      T("${COMMAND_NAME} iam api-key-unlock (NAME|UUID) [-f, --force]"),
      {command_registry::BoolFlag("f, force", T("Unlock API key without confirmation"))});
}

errs::Result<> APIKeyUnlock::Run(command_registry::Context& context) {
  static const APIKeyChange change{
      .questionMsg = "Really unlock the API key {{.name}} ({{.UUID}})? [y/N]",
      .cancelledMsg = "Unlock cancelled",
      .skipWhenLocked = false,
      .alreadyMsg = "API key {{.NameorID}} has already been unlocked, cancel operation.",
      .progressMsg = "unlocking API key {{.APIKeyNameOrUUID}} as {{.UserEmail}}...",
      .doneMsg = "API key {{.APIKeyNameOrUUID}} was unlocked",
      .request = [](api::APIKeyRepository& repo, const std::string& uuid) { return repo.Unlock(uuid); },
  };
  return RunAPIKeyChange(*ui_, *config_, *apiKeyRepo_, context, change);
}

std::shared_ptr<APIKeyUnlock> NewAPIKeyUnlock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo) {
  return std::make_shared<APIKeyUnlock>(ui, std::move(config), std::move(apiKeyRepo));
}

}  // namespace commands::iam
