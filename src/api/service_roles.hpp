// Service and platform roles of the policy service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/iam.hpp"

namespace api {

/// The roles that policies can grant. One request per call; no matching by name.
class ServiceRoleRepository {
 public:
  virtual ~ServiceRoleRepository() = default;

  /// The service's own roles, then the platform roles it accepts, each in the server's order.
  virtual errs::Result<std::vector<models::Role>> ListServiceRoles(const std::string& serviceName) = 0;
  virtual errs::Result<std::vector<models::Role>> ListSystemDefinedRoles() = 0;
};

/// Over the policy service's client.
std::shared_ptr<ServiceRoleRepository> NewServiceRoleRepository(std::shared_ptr<clients::APIClient> apiClient);

}  // namespace api
