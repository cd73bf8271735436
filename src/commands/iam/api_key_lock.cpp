// The "iam api-key-lock" command.
#include "commands/iam/api_key_change.hpp"
#include "commands/iam/api_keys.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam {

command_registry::CommandMetadata APIKeyLock::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn("iam", "api-key-lock", T("Lock a platform API key"),
                                      T("${COMMAND_NAME} iam api-key-lock (NAME|UUID) [-f, --force]"),
                                      {command_registry::BoolFlag("f, force", T("Lock API key without confirmation"))});
}

errs::Result<> APIKeyLock::Run(command_registry::Context& context) {
  static const APIKeyChange change{
      .questionMsg = "Really lock the API key {{.name}} ({{.UUID}})? [y/N]",
      .cancelledMsg = "Lock cancelled",
      .skipWhenLocked = true,
      .alreadyMsg = "API key {{.NameorID}} has already been locked, cancel operation.",
      .progressMsg = "Locking API key {{.APIKeyNameorUUID}} as {{.UserEmail}}...",
      .doneMsg = "API key {{.APIKeyNameorUUID}} was locked",
      .request = [](api::APIKeyRepository& repo, const std::string& uuid) { return repo.Lock(uuid); },
  };
  return RunAPIKeyChange(*ui_, *config_, *apiKeyRepo_, context, change);
}

std::shared_ptr<APIKeyLock> NewAPIKeyLock(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                          std::shared_ptr<api::APIKeyRepository> apiKeyRepo) {
  return std::make_shared<APIKeyLock>(ui, std::move(config), std::move(apiKeyRepo));
}

}  // namespace commands::iam
