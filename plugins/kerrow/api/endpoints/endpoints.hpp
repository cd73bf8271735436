// Base URLs of the platform services the plug-in calls: derived from the plug-in context, each
// replaceable by its environment variable (counted only when non-empty).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plugin/plugin_context.hpp"

namespace kerrow::endpoints {

class EndpointLocator {
 public:
  virtual ~EndpointLocator() = default;
  virtual std::string IAMEndpoint() const = 0;                  // IAM_ENDPOINT
  virtual std::string AccountManagementEndpoint() const = 0;    // ACCOUNT_MANAGEMENT_ENDPOINT
  virtual std::string CFEndpoint() const = 0;                   // CF_ENDPOINT
  virtual std::string CFAdminEndpoint() const = 0;              // CF_ADMIN_ENDPOINT
  virtual std::string ResourceControllerEndpoint() const = 0;   // RESOURCE_CONTROLLER_ENDPOINT
  virtual std::string ResourceManagerEndpoint() const = 0;      // RESOURCE_MANAGER_ENDPOINT
  virtual std::string ResourceCatalogEndpoint() const = 0;      // RESOURCE_CATALOG_ENDPOINT
};

/// A locator reading the environment and the context on every call.
std::unique_ptr<EndpointLocator> NewEndpointLocator(std::shared_ptr<plugin::PluginContext> context);

/// The URL with its first host label replaced by the subdomain and the scheme forced to https; a URL
/// without a dot keeps its host; "" for a host that is an IP address and when the result does not parse.
std::string replaceSubDomainAndForceSSL(std::string_view url, std::string_view subdomain);

}  // namespace kerrow::endpoints
