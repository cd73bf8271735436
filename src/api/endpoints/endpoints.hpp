// The endpoint locator: the base URL of every service, derived from the configured API endpoint,
// cloud type and cloud name, with one environment override per service.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "configuration/core_config/repository.hpp"

namespace endpoints {

/// Base URLs of the platform's services; "" where none can be given. Every call reads the
/// configuration and the environment afresh.
class EndpointLocator {
 public:
  virtual ~EndpointLocator() = default;

  virtual std::string APIEndpoint() const = 0;
  virtual std::string AccountManagementEndpoint() const = 0;
  virtual std::string CFAPIEndpoint() const = 0;
  virtual std::string CFAdminEndpoint() const = 0;
  virtual std::string CLIInfoEndpoint() const = 0;
  virtual std::string ConsoleEndpoint() const = 0;
  virtual std::string DIROREndpoint() const = 0;
  virtual std::string IAMEndpoint() const = 0;
  virtual std::string IAMPAPEndpoint() const = 0;
  virtual std::string ZIDOEndpoint() const = 0;
  virtual std::string ResourceCatalogEndpoint() const = 0;
  virtual std::string ResourceControllerEndpoint() const = 0;
  virtual std::string ResourceManagerEndpoint() const = 0;
  virtual std::string UAAEndpoint() const = 0;
  virtual std::string UsageV4Endpoint() const = 0;
  virtual std::string V2UsageEndpoint() const = 0;
};

/// The locator over the configuration; it keeps nothing else.
std::shared_ptr<EndpointLocator> NewEndpointLocator(std::shared_ptr<core_config::ReadWriter> config);

/// The built-in URLs of one of the two global public clouds (build settings): absolute https URLs
/// without a trailing slash, and the domain under which the global services live.
struct GlobalCloud {
  std::string_view IAMEndpoint;      // identity service (and its policy administration point)
  std::string_view ConsoleEndpoint;  // the https URL of the global API host itself
  std::string_view DIROREndpoint;    // global search and tagging
  std::string_view ZIDOEndpoint;     // regional Cloud Foundry control proxy
  std::string_view ServiceDomain;    // global rule: "https://" + label + "." + this domain
};

/// Cloud type "public", cloud name "veltric".
const GlobalCloud& Production();
/// Cloud type "public", cloud name "staging".
const GlobalCloud& Staging();
/// Where the client-information document is fetched when the configuration names none.
std::string_view DefaultCLIInfoEndpoint();

}  // namespace endpoints
