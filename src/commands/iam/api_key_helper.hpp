// Resolving a typed API key name or UUID among the user's own keys.
#pragma once

#include <string>
#include <vector>

#include "api/api_keys.hpp"
#include "common/errs/errs.hpp"
#include "models/iam.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

/// Several keys bear the name.
class MultipleAPIKeysError : public errs::ErrorBase {
 public:
  MultipleAPIKeysError(std::string apiKeyName, std::vector<models::APIKey> matchedAPIKeys)
      : APIKeyName(std::move(apiKeyName)), MatchedAPIKeys(std::move(matchedAPIKeys)) {}
  /// "Multiple API keys matches found with name '<name>'", the name in the entity colour.
  std::string Error() const override;

  std::string APIKeyName;
  std::vector<models::APIKey> MatchedAPIKeys;
};

/// The key whose UUID is the text; when none has it, the key of the user ("self") named exactly so.
/// A shared name is a MultipleAPIKeysError with `force`, else the user's choice.
errs::Result<models::APIKey> attemptToFindAPIKeyByNameOrUUID(terminal::UI& ui, api::APIKeyRepository& repo,
                                                             const std::string& nameOrUUID, bool force);

/// The numbered chooser over at least two keys.
errs::Result<models::APIKey> promptToChooseKey(const std::vector<models::APIKey>& keys, terminal::UI& ui);

}  // namespace commands::iam
