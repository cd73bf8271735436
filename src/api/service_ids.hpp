// Service IDs of the identity service.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class ServiceIDRepository {
 public:
  virtual ~ServiceIDRepository() = default;
};

std::shared_ptr<ServiceIDRepository> NewServiceIDRepository(std::shared_ptr<clients::APIClient> apiClient);

}  // namespace api
