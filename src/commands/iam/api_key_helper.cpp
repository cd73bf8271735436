// API key lookup by UUID or name, and its chooser.
#include "commands/iam/api_key_helper.hpp"

#include "commands/util/chooser.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam {

std::string MultipleAPIKeysError::Error() const {
  return i18n::T("Multiple API keys matches found with name '{{.Name}}'",
                 text::Map{{"Name", terminal::EntityNameColor(APIKeyName)}});
}

errs::Result<models::APIKey> attemptToFindAPIKeyByNameOrUUID(terminal::UI& ui, api::APIKeyRepository& repo,
                                                             const std::string& nameOrUUID, bool force) {
  auto byUUID = repo.Get(nameOrUUID);
  if (byUUID) return byUUID;
  if (!byUUID.error().Is<errors::ModelNotFoundError>()) return byUUID;

  auto matches = repo.FindByName(nameOrUUID, "self");
  if (!matches) return errs::Fail(matches.error());
  if (matches->empty()) {
    return errs::Fail(i18n::T("API key {{.APIKeyName}} was not found",
                              text::Map{{"APIKeyName", terminal::EntityNameColor(nameOrUUID)}}));
  }
  if (matches->size() == 1) return matches->front();
  if (force) return errs::Fail(errs::Make<MultipleAPIKeysError>(nameOrUUID, std::move(*matches)));
  return promptToChooseKey(*matches, ui);
}

errs::Result<models::APIKey> promptToChooseKey(const std::vector<models::APIKey>& keys, terminal::UI& ui) {
  const text::Map upper{{"Upper", keys.size()}};
  util::NumberedChoice choice;
  choice.Heading = i18n::T("\nThere are multiple API keys with the same name. Please select an API key:");
  choice.Columns = {"UUID", i18n::T("Name"), i18n::T("Description")};
  for (const auto& key : keys) choice.Rows.push_back({key.UUID, key.Name, key.Description});
  choice.Prompt = i18n::T("\nSelect one of the API keys above [1..{{.Upper}}]:", upper);
  return util::ChooseCandidate(ui, choice, keys);
}

}  // namespace commands::iam
