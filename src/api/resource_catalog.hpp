// Entries of the global catalog.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class ResourceCatalogRepository {
 public:
  virtual ~ResourceCatalogRepository() = default;
};

std::shared_ptr<ResourceCatalogRepository> NewResourceCatalogRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
