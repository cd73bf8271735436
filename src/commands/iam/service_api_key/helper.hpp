// Resolving a typed API key name or UUID among the keys of a typed service ID.
#pragma once

#include <string>

#include "api/api_keys.hpp"
#include "api/service_ids.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/iam.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_api_key {

/// The service ID is resolved with its chooser unless `force`; then its keys are listed once and walked
/// in order: a key whose UUID is the text ends the walk; a second key of that name ends it with a
/// MultipleAPIKeysError; none is a ModelNotFoundError for "API Key".
errs::Result<models::APIKey> AttemptToGetAPIKeyByNameOrUuidUnderServiceID(
    terminal::UI& ui, api::APIKeyRepository& apiKeyRepo, api::ServiceIDRepository& serviceIDRepo,
    const core_config::Repository& config, const std::string& apiKeyNameOrUUID, const std::string& serviceIDNameOrUUID,
    bool force);

}  // namespace commands::iam::service_api_key
