// Global search: its API client, its error body and the search repository.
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

namespace diror {

struct SearchError {
  std::string Message;
  std::string ErrorCode;
  std::string Details;

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"message", &SearchError::Message}, jsonrec::Field{"code", &SearchError::ErrorCode},
                      jsonrec::Field{"description", &SearchError::Details}};
  }
};

struct SearchErrorResponse {
  /// Absent when the body has no list (or does not decode).
  std::optional<std::vector<SearchError>> Errors;

  static constexpr auto JSONFields() { return std::tuple{jsonrec::Field{"errors", &SearchErrorResponse::Errors}}; }
};

/// Base URL DIROREndpoint, the identity token, the search error decoder.
std::shared_ptr<clients::APIClient> NewSearchClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient);

/// A ServerError whose message lists the body's errors, or is the raw body when it lists none.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

class SearchRepository {
 public:
  virtual ~SearchRepository() = default;
};

std::shared_ptr<SearchRepository> NewSearchRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<clients::APIClient> client);

}  // namespace diror
