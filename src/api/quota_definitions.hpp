// Quota definitions of the resource manager.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"

namespace api {

class QuotaDefinitionRepository {
 public:
  virtual ~QuotaDefinitionRepository() = default;
};

std::shared_ptr<QuotaDefinitionRepository> NewQuotaDefinitionRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
