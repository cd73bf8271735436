// Cloud Foundry spaces through the regional control proxy.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
};

std::shared_ptr<SpaceRepository> NewSpaceRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
