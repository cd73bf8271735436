// The run shared by service-id-delete, service-id-lock and service-id-unlock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/service_ids.hpp"
#include "command_registry/context.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_id {

/// Message ids; each is translated with the family's placeholders (NameorID, NameOrUuid, NAME, UUID,
/// UserEmail), of which it names some.
struct ServiceIDChange {
  std::string_view questionMsg;
  std::string_view cancelledMsg;
  /// The state that makes the change pointless, tested before the question, with its message.
  std::optional<bool> skipWhenLocked;
  std::string_view alreadyMsg;
  std::string_view progressMsg;
  /// The deletion prints its progress line before the question, the others after it.
  bool progressBeforeQuestion = false;
  std::string_view doneMsg;
  std::function<errs::Result<>(api::ServiceIDRepository&, const std::string& uuid)> request;
};

errs::Result<> RunServiceIDChange(terminal::UI& ui, const core_config::ReadWriter& config,
                                  api::ServiceIDRepository& repo, command_registry::Context& context,
                                  const ServiceIDChange& change);

}  // namespace commands::iam::service_id
