// The "iam api-key-delete" command.
#include "commands/iam/api_key_change.hpp"
#include "commands/iam/api_keys.hpp"
#include "i18n/i18n.hpp"

namespace commands::iam {

command_registry::CommandMetadata APIKeyDelete::GetMetadata() const {
  using i18n::T;
  return command_registry::MetadataIn(
      "iam", "api-key-delete", T("Delete a platform API key"),
      T("${COMMAND_NAME} iam api-key-delete (NAME|UUID) [-f, --force]"),
      {command_registry::BoolFlag("f, force", T("Force deletion without confirmation"))});
}

errs::Result<> APIKeyDelete::Run(command_registry::Context& context) {
  static const APIKeyChange change{
      .questionMsg = "Really delete the API key {{.name}} ({{.UUID}})? [y/N]",
      .cancelledMsg = "Delete cancelled",
      .skipWhenLocked = std::nullopt,
      .alreadyMsg = "",
      .progressMsg = "Deleting API key {{.APIKeyNameorUUID}} as {{.UserEmail}}...",
      .doneMsg = "API key {{.APIKeyNameorUUID}} was deleted",
      .request = [](api::APIKeyRepository& repo, const std::string& uuid) { return repo.Delete(uuid); },
  };
  return RunAPIKeyChange(*ui_, *config_, *apiKeyRepo_, context, change);
}

std::shared_ptr<APIKeyDelete> NewAPIKeyDelete(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                              std::shared_ptr<api::APIKeyRepository> apiKeyRepo) {
  return std::make_shared<APIKeyDelete>(ui, std::move(config), std::move(apiKeyRepo));
}

}  // namespace commands::iam
