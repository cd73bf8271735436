// Resource groups of the resource manager: listing with a filter, lookups by name and id, and changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "api/resources/resource_group_query.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/rest/request.hpp"
#include "models/resource_group.hpp"

namespace api {

/// The filter of a resource-group listing (shared with the built-in plug-ins).
using api_resources::ResourceGroupQuery;

/// The changes of an update; every member left out of the body when empty or absent.
struct ResourceGroupUpdateRequest {
  std::string Name;
  std::string QuotaID;
  std::optional<bool> Default;  // absent leaves the flag as it is; false clears it

  static constexpr auto JSONFields() {
    using U = ResourceGroupUpdateRequest;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"name", &U::Name, kOmitEmpty},
                           jsonrec::Field{"quota_id", &U::QuotaID, kOmitEmpty},
                           jsonrec::Field{"default", &U::Default, kOmitEmpty}};
  }
};

class ResourceGroupRepository {
 public:
  virtual ~ResourceGroupRepository() = default;
  /// POST "/v1/resource_groups" with the group as the body; the created group.
  virtual errs::Result<models::ResourceGroup> Create(models::ResourceGroup group) = 0;
  /// DELETE "/v1/resource_groups/<id>"; the reply body is not read.
  virtual errs::Result<> Delete(const std::string& id) = 0;
  /// List, then the groups whose name equals `name` exactly, in list order; none is no error.
  virtual errs::Result<std::vector<models::ResourceGroup>> FindByName(const std::optional<ResourceGroupQuery>& query,
                                                                      const std::string& name) = 0;
  /// GET "/v1/resource_groups/<id>".
  virtual errs::Result<models::ResourceGroup> Get(const std::string& id) = 0;
  /// Every page of GET "/v1/resource_groups" with the query's parameters; any failure gives no groups.
  virtual errs::Result<std::vector<models::ResourceGroup>> List(const std::optional<ResourceGroupQuery>& query) = 0;
  /// PATCH "/v1/resource_groups/<id>" with the changes as the body; the changed group.
  virtual errs::Result<models::ResourceGroup> Update(const std::string& id,
                                                     const ResourceGroupUpdateRequest& changes) = 0;
};

/// Over the resource-manager client; only stores it.
std::shared_ptr<ResourceGroupRepository> NewResourceGroupRepository(std::shared_ptr<clients::APIClient> client);

}  // namespace api
