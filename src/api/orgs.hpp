// Cloud Foundry organisations through the regional control proxy.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
};

std::shared_ptr<OrgRepository> NewOrgRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
