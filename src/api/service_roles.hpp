// Service and platform roles of the policy service.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class ServiceRoleRepository {
 public:
  virtual ~ServiceRoleRepository() = default;
};

std::shared_ptr<ServiceRoleRepository> NewServiceRoleRepository(std::shared_ptr<clients::APIClient> apiClient);

}  // namespace api
