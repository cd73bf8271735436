// The access-group service (v1): its API client, its error body and the group repositories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace iamuumv1 {

struct APIErrorEntry {
  std::int64_t StatusCode = 0;
  std::string Code;
  std::string Message;

  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"StatusCode", &APIErrorEntry::StatusCode},
                      jsonrec::Field{"code", &APIErrorEntry::Code}, jsonrec::Field{"message", &APIErrorEntry::Message}};
  }
};

/// The service's error body; its text is a heading line and one line per message.
struct APIError : errs::ErrorBase {
  std::string Trace;
  std::vector<APIErrorEntry> Errors;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"trace", &APIError::Trace}, jsonrec::Field{"errors", &APIError::Errors}};
  }
};

/// Base URL IAMEndpoint, the identity token, the service's error decoder.
std::shared_ptr<clients::APIClient> NewIAMUUMClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient);

/// An APIError with entries, else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

class AccessGroupRepository {
 public:
  virtual ~AccessGroupRepository() = default;
};
class AccessGroupMemberRepository {
 public:
  virtual ~AccessGroupMemberRepository() = default;
};

std::shared_ptr<AccessGroupRepository> NewAccessGroupRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                                std::shared_ptr<clients::APIClient> client);
std::shared_ptr<AccessGroupMemberRepository> NewAccessGroupMemberRepository(
    std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client);

}  // namespace iamuumv1
