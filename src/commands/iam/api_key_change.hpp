// The run shared by api-key-delete, api-key-lock and api-key-unlock: lookup, question, state test,
// progress line, request, "OK" and result line; the question step serves the service API key changes too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/api_keys.hpp"
#include "command_registry/context.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

/// Message ids; each is translated with every placeholder the family uses (name, UUID, NameorID,
/// APIKeyNameorUUID, APIKeyNameOrUUID, UserEmail), of which it names some.
struct APIKeyChange {
  std::string_view questionMsg;
  std::string_view cancelledMsg;
  /// The key's state that makes the change pointless, with its message; none for a deletion.
  std::optional<bool> skipWhenLocked;
  std::string_view alreadyMsg;
  std::string_view progressMsg;
  std::string_view doneMsg;
  std::function<errs::Result<>(api::APIKeyRepository&, const std::string& uuid)> request;
};

/// Unless `force`, the question `questionMsg` (default no); a "no" warns `cancelledMsg`. Both are
/// translated with `data`. True when the change goes ahead.
errs::Result<bool> ConfirmKeyChange(terminal::UI& ui, bool force, std::string_view questionMsg,
                                    std::string_view cancelledMsg, const text::Map& data);

errs::Result<> RunAPIKeyChange(terminal::UI& ui, const core_config::ReadWriter& config, api::APIKeyRepository& repo,
                               command_registry::Context& context, const APIKeyChange& change);

}  // namespace commands::iam
