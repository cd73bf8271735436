// The service API key lookup.
#include "commands/iam/service_api_key/helper.hpp"

#include <optional>

#include "commands/iam/api_key_helper.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "errors/errors.hpp"

namespace commands::iam::service_api_key {

// Finds a key in two steps: the typed service text is resolved to a service ID, and the CRN of
// that ID selects the keys to search.
errs::Result<models::APIKey> AttemptToGetAPIKeyByNameOrUuidUnderServiceID(
    terminal::UI& ui, api::APIKeyRepository& apiKeyRepo, api::ServiceIDRepository& serviceIDRepo,
    const core_config::Repository& config, const std::string& apiKeyNameOrUUID, const std::string& serviceIDNameOrUUID,
    bool force) {
  auto serviceID = service_id::AttemptToGetServiceIDByNameOrUUID(ui, serviceIDRepo, config, serviceIDNameOrUUID, force);
  if (!serviceID) return errs::Fail(serviceID.error());
  auto keys = apiKeyRepo.List(serviceID->CRN);
  // The error is tested before the items, so no match is taken from a failed listing.
  if (keys.Error) return errs::Fail(*keys.Error);

  // Keeps the first name match while the walk goes on, since a later key may have the text as its
  // UUID and then wins.
  std::optional<models::APIKey> byName;
  for (const auto& key : keys.Items) {
    if (key.UUID == apiKeyNameOrUUID) return key;
    if (key.Name != apiKeyNameOrUUID) continue;
    if (byName) {
      return errs::Fail(errs::Make<MultipleAPIKeysError>(apiKeyNameOrUUID, std::vector<models::APIKey>{*byName, key}));
    }
    byName = key;
  }
  if (!byName) return errs::Fail(errors::NewModelNotFoundError("API Key", apiKeyNameOrUUID));
  return *byName;
}

}  // namespace commands::iam::service_api_key
