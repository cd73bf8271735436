// The filter of a resource-group listing, for the core's resource-group repository and the built-in
// plug-ins' alike.
#pragma once

#include <string>

#include "common/rest/request.hpp"
#include "models/resource_group.hpp"

namespace api_resources {

/// Each field becomes a query parameter only when set.
struct ResourceGroupQuery {
  std::string AccountID;                  // "account_id"
  bool Default = false;                   // "default=true"; false sends nothing
  std::string ResourceID;                 // "resource_id"
  models::ResourceOrigin ResourceOrigin;  // "resource_origin"

  /// Adds the parameters to the request (as further values of keys it already has) and returns it.
  rest::Request& MakeRequest(rest::Request& request) const;
};

}  // namespace api_resources
