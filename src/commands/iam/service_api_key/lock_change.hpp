// The run shared by service-api-key-lock and service-api-key-unlock: the question first (before the
// precondition), then the lookup, the state test, the progress line, the request and the result.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "api/api_keys.hpp"
#include "api/service_ids.hpp"
#include "command_registry/context.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_api_key {

/// Message ids, translated with NameOrUUID, APIKeyNameOrUUID (both the typed key text),
/// serviceIDNameOrUUID and UserEmail.
struct LockChange {
  std::string_view questionMsg;
  std::string_view cancelledMsg;
  bool lock;
  std::string_view alreadyMsg;
  std::string_view progressMsg;
  std::string_view doneMsg;
};

errs::Result<> RunLockChange(terminal::UI& ui, const core_config::ReadWriter& config, api::APIKeyRepository& apiKeyRepo,
                             api::ServiceIDRepository& serviceIDRepo, command_registry::Context& context,
                             const LockChange& change);

}  // namespace commands::iam::service_api_key
