// The endpoint locator: the base URL of every service, derived from the configured API endpoint,
// cloud type and cloud name, with one environment override per service.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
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

/// One of the locator's getters.
using Getter = std::string (EndpointLocator::*)() const;

/// A service whose URL cannot be derived from the configured API endpoint: no request was sent.
class UnderivedEndpoint : public errs::TextError {
 public:
  using TextError::TextError;
};

/// The error of a request to a service whose URL the getter derives from the API endpoint but gives as
/// "" while an API endpoint is configured: an IP address as the host has no first label to replace, and
/// no name is made of it. An UnderivedEndpoint naming the service and the variable that overrides its URL. Nothing for
/// another getter, or without an API endpoint.
std::optional<errs::Error> UnderivedEndpointError(const core_config::ReadWriter& config, Getter getter);

/// A translation function: the client's, or a plug-in's own.
using Translate = std::function<std::string(std::string_view id, const text::Value& values)>;

/// The same error for a client outside the core (a built-in plug-in's) whose derived service URL is "":
/// the service is the one whose URL the variable overrides, the text translated by `T`. Nothing for a
/// variable of no derived service, or without an API endpoint.
std::optional<errs::Error> UnderivedEndpointError(std::string_view variable, const std::string& apiEndpoint,
                                                  const Translate& T);

/// Whether the URL's host (with or without a scheme) is an IP address: such a host has no first label to
/// replace, and no service URL is derived from it.
bool HostIsIPAddress(const std::string& url);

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
