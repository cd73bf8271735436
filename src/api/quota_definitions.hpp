// Quota definitions of the resource manager: the list, lookups by name and by id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/resource_group.hpp"

namespace api {

class QuotaDefinitionRepository {
 public:
  virtual ~QuotaDefinitionRepository() = default;
  /// List, then the definitions whose name equals `name` exactly, in list order; none is no error.
  virtual errs::Result<std::vector<models::QuotaDefinition>> FindByName(const std::string& name) = 0;
  /// GET "/v1/quota_definitions/<id>".
  virtual errs::Result<models::QuotaDefinition> Get(const std::string& id) = 0;
  /// One GET of "/v1/quota_definitions": its "resources", whatever else the reply holds.
  virtual errs::Result<std::vector<models::QuotaDefinition>> List() = 0;
};

/// Over the resource-manager client; only stores it.
std::shared_ptr<QuotaDefinitionRepository> NewQuotaDefinitionRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
