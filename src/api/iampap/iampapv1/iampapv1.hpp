// The policy administration service (v1): its API client and the policy repository.
#pragma once

#include <memory>
#include <string_view>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"

namespace iampapv1 {

/// Base URL IAMPAPEndpoint, the identity token, the service's error decoder.
std::shared_ptr<clients::APIClient> NewIAMPAPV1Client(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

/// The policy client's decoder: an APIErrorResponse with entries, else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// Access policies of an account.
class V1PolicyRepository {
 public:
  virtual ~V1PolicyRepository() = default;
};

std::shared_ptr<V1PolicyRepository> NewV1PolicyRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace iampapv1
