// Organisation and space quotas through the regional control proxy, keyed by region name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "models/cf.hpp"

namespace api {

/// A region "" sends no "region" parameter.
class QuotaRepository {
 public:
  virtual ~QuotaRepository() = default;
  /// A 404 gives ModelNotFoundError "Quota" of the GUID.
  virtual errs::Result<models::QuotaFields> GetQuota(const std::string& guid, const std::string& region) = 0;
  /// The first quota of the filtered listing; none: ModelNotFoundError "Quota" of the name.
  virtual errs::Result<models::QuotaFields> GetQuotaByName(const std::string& name, const std::string& region) = 0;
  virtual errs::Result<std::vector<models::SpaceQuotaFields>> ListOrgSpaceQuotas(const std::string& orgGUID,
                                                                                 const std::string& region) = 0;
};

std::shared_ptr<QuotaRepository> NewQuotaRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
