// The resource-group listing filter.
#include "api/resources/resource_group_query.hpp"

namespace api_resources {

// Turns the filter fields that are set into query parameters and returns the same request for
// chaining; an empty filter leaves it unchanged.
rest::Request& ResourceGroupQuery::MakeRequest(rest::Request& request) const {
  if (!AccountID.empty()) request.Query("account_id", AccountID);
  if (Default) request.Query("default", "true");
  if (!ResourceID.empty()) request.Query("resource_id", ResourceID);
  if (!ResourceOrigin.empty()) request.Query("resource_origin", ResourceOrigin);
  return request;
}

}  // namespace api_resources
