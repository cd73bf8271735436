// Cloud Foundry spaces through the regional control proxy, keyed by region name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/cf.hpp"

namespace api {

class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
  /// "region" is always sent; none found: ModelNotFoundError "Space".
  virtual errs::Result<models::SpaceFields> FindSpaceInOrg(const models::OrganizationID& id,
                                                           const std::string& name) = 0;
  /// "region" only when not empty; `step` answers true to fetch on.
  virtual errs::Result<> ListSpacesInOrg(const std::string& orgGUID, const std::string& region,
                                         const std::function<bool(const models::SpaceFields&)>& step) = 0;
};

std::shared_ptr<SpaceRepository> NewSpaceRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
