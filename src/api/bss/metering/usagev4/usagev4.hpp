// Usage reports (v4): its API client, its error body and the usage repository.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace usagev4 {

struct UsageError {
  std::string Message;
  std::string ErrorCode;

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"message", &UsageError::Message}, jsonrec::Field{"code", &UsageError::ErrorCode}};
  }
};

struct UsageErrorResponse {
  /// Absent when the body has no list (or does not decode); present and empty for "errors": [].
  std::optional<std::vector<UsageError>> Errors;

  static constexpr auto JSONFields() { return std::tuple{jsonrec::Field{"errors", &UsageErrorResponse::Errors}}; }
};

/// Base URL UsageV4Endpoint, the identity token, handleErrorResponse.
std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

/// A ServerError whose message lists the body's errors, or is the raw body when it lists none.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

class UsageRepository {
 public:
  virtual ~UsageRepository() = default;
};

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace usagev4
