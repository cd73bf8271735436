// The policy administration service (v1): its API client and the policy repository.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/iampap/iampapv1/models.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"

namespace iampapv1 {

/// Base URL IAMPAPEndpoint, the identity token, the service's error decoder.
std::shared_ptr<clients::APIClient> NewIAMPAPV1Client(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

/// The policy client's decoder: an APIErrorResponse with entries, else a ServerError with the raw body.
errs::Error handleErrorResponse(int statusCode, std::string_view body);

/// The filter of a policy listing; an empty field filters nothing.
struct SearchParams {
  std::string AccountID;
  std::string IAMID;
  std::string AccessGroupID;
  std::string Type;
  std::string ServiceType;
};

/// Access policies of an account. Policies read, created or replaced carry the reply's "ETag" in
/// Version ("" when there is none); that is the version Update expects.
class V1PolicyRepository {
 public:
  virtual ~V1PolicyRepository() = default;

  virtual errs::Result<Policy> Create(const Policy& policy) = 0;
  virtual errs::Result<> Delete(const std::string& policyID) = 0;
  virtual errs::Result<Policy> Get(const std::string& policyID) = 0;
  /// One request, no paging: the "policies" of the reply.
  virtual errs::Result<std::vector<Policy>> List(const SearchParams& params) = 0;
  /// Sends the version as "If-Match", even when it is empty.
  virtual errs::Result<Policy> Update(const std::string& policyID, const Policy& policy,
                                      const std::string& version) = 0;
};

std::shared_ptr<V1PolicyRepository> NewV1PolicyRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace iampapv1
