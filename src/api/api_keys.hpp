// User and service API keys of the identity service.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class APIKeyRepository {
 public:
  virtual ~APIKeyRepository() = default;
};

std::shared_ptr<APIKeyRepository> NewAPIKeyRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
