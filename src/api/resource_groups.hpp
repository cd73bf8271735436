// Resource groups of the resource manager.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class ResourceGroupRepository {
 public:
  virtual ~ResourceGroupRepository() = default;
};

std::shared_ptr<ResourceGroupRepository> NewResourceGroupRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
