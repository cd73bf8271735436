// Cloud Foundry organisations through the regional control proxy, keyed by region name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/regions.hpp"
#include "common/errs/errs.hpp"
#include "models/cf.hpp"

namespace api {

/// Answers true to fetch on, false to stop a listing.
using OrgStep = std::function<bool(const models::OrganizationFields&)>;

/// A region "" sends no "region" parameter unless the operation says otherwise; "all" asks every region.
class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
  virtual errs::Result<> ListInAllRegions(const OrgStep& step) = 0;
  virtual errs::Result<> List(const std::string& region, const OrgStep& step) = 0;
  /// The first organisation of the filtered listing; none: ModelNotFoundError "Organization".
  virtual errs::Result<models::OrganizationFields> FindByName(const std::string& name, const std::string& region) = 0;
  /// Every match of every region, beside the failure if any.
  virtual clients::Listing<models::OrganizationFields> FindByNameInAllRegions(const std::string& name) = 0;
  /// "region" is always sent; a 404 gives ModelNotFoundError "org" of "region:guid".
  virtual errs::Result<models::OrganizationFields> GetOrg(const models::OrganizationID& id) = 0;
  virtual errs::Result<> Delete(const std::string& guid, bool recursive, const std::string& region) = 0;
  virtual errs::Result<> ReplicateToRegion(const std::string& guid, const std::string& region) = 0;
  virtual errs::Result<> Create(const std::string& name) = 0;
  virtual errs::Result<> Rename(const std::string& guid, const std::string& newName, const std::string& region) = 0;
  virtual errs::Result<std::vector<ZIDORegion>> GetOrgRegions(const std::string& guid) = 0;
  virtual errs::Result<> RemoveFromRegion(const std::string& guid, const std::string& region) = 0;
};

std::shared_ptr<OrgRepository> NewOrgRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
