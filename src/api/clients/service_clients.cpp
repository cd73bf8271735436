// The API clients of the platform's services.
#include "api/clients/service_clients.hpp"

#include "api/clients/error_decoders.hpp"

namespace clients {
namespace {

using endpoints::EndpointLocator;

// Common assembly behind each factory below: wraps the REST client, then sets the base URL, the
// token source and the error decoder. `baseURL` is a pointer to a locator method, not an address,
// so nothing is resolved while the client is being built.
std::shared_ptr<APIClient> newClient(const std::shared_ptr<core_config::ReadWriter>& config,
                                     std::shared_ptr<rest::Client> restClient, EndpointMethod baseURL,
                                     std::shared_ptr<TokenProvider> tokenProvider, ErrHandler onError) {
  auto client = NewAPIClient(std::move(restClient), config);
  BindEndpoint(*client, config, baseURL);
  client->TokenProvider = std::move(tokenProvider);
  client->OnError = std::move(onError);
  return client;
}

/// The second-generation account token: the identity token on the public cloud, else the UAA token.
bool accountUsesIAM(const core_config::ReadWriter& config) {
  // Both tests must hold: "public" with an empty IAM token gives false, and so does another cloud
  // type with an IAM token stored.
  return config.CloudType() == "public" && !config.IAMToken().empty();
}

}  // namespace

URLGetter EndpointGetter(std::shared_ptr<core_config::ReadWriter> config, EndpointMethod method) {
  // The locator is made once and held by the returned getter, which keeps it and the configuration
  // alive after this function returns.
  std::shared_ptr<EndpointLocator> locator = endpoints::NewEndpointLocator(std::move(config));
  // shared_ptr has no `->*` operator, so the pointer is dereferenced before the member is called.
  return [locator, method] { return ((*locator).*method)(); };
}

void BindEndpoint(APIClient& client, std::shared_ptr<core_config::ReadWriter> config, EndpointMethod method) {
  // `config` is copied here, not moved, because the next lambda captures it too; a move would
  // leave that lambda a null pointer.
  client.BaseURL = EndpointGetter(config, method);
  client.NoBaseURL = [config, method] { return endpoints::UnderivedEndpointError(*config, method); };
}

BeforeHandler RegionParameterHook(std::shared_ptr<core_config::ReadWriter> config) {
  return [config](rest::Request& request) -> errs::Result<> {
    // Looked up inside the hook, so a region targeted after the client was built is used from the
    // next request on.
    std::string id = config->CurrentRegion().ZIDOID;
    // With no region id the request goes on unchanged and the hook still succeeds.
    if (!id.empty()) request.Query("env_id", std::move(id));
    return {};
  };
}

std::shared_ptr<APIClient> NewV1AccountAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                 std::shared_ptr<rest::Client> restClient) {
  // `newClient` takes `config` by reference, so it must not be moved into the token provider
  // within the same call: the endpoint binding, which runs later, could then find it empty.
  return newClient(config, std::move(restClient), &EndpointLocator::AccountManagementEndpoint,
                   NewIAMTokenProviderFromConfig(config), unmarshalAccountError);
}

std::shared_ptr<APIClient> NewV2AccountAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                 std::shared_ptr<rest::Client> restClient) {
  // Differs from the first generation in the token provider alone. The predicate itself is passed,
  // not its result, which leaves the choice open until a token is needed.
  return newClient(config, std::move(restClient), &EndpointLocator::AccountManagementEndpoint,
                   NewChoosingTokenProvider(config, accountUsesIAM), unmarshalAccountError);
}

std::shared_ptr<APIClient> NewConsoleAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                               std::shared_ptr<rest::Client> restClient) {
  auto client = newClient(config, std::move(restClient), &EndpointLocator::ConsoleEndpoint,
                          NewUAATokenProviderFromConfig(config->CFConfig()), UnmarshalConsoleError);
  // The other clients in this group set no `Before` hook, so `newClient` has no parameter for it
  // and it is added afterwards.
  client->Before = RegionParameterHook(config);
  return client;
}

std::shared_ptr<APIClient> NewIAMAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                           std::shared_ptr<rest::Client> restClient) {
  return newClient(config, std::move(restClient), &EndpointLocator::IAMEndpoint, NewTokenProviderStrategy(config),
                   unmarshalIAMError);
}

std::shared_ptr<APIClient> NewZIDOAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<rest::Client> restClient) {
  // `config` is dereferenced already at construction here, so it must not be null.
  return newClient(config, std::move(restClient), &EndpointLocator::ZIDOEndpoint,
                   NewUAATokenProviderFromConfig(config->CFConfig()), unmarshalZIDOError);
}

std::shared_ptr<APIClient> NewResourceCatalogClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient) {
  // The decoders share one signature, so pairing an endpoint with another service's decoder would
  // still compile and show only in how error replies are read.
  return newClient(config, std::move(restClient), &EndpointLocator::ResourceCatalogEndpoint,
                   NewIAMTokenProviderFromConfig(config), unmarshalResourceCatalogError);
}

std::shared_ptr<APIClient> NewResourceControllerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<rest::Client> restClient) {
  return newClient(config, std::move(restClient), &EndpointLocator::ResourceControllerEndpoint,
                   NewIAMTokenProviderFromConfig(config), unmarshalResourceControllerError);
}

std::shared_ptr<APIClient> NewResourceManagerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient) {
  return newClient(config, std::move(restClient), &EndpointLocator::ResourceManagerEndpoint,
                   NewIAMTokenProviderFromConfig(config), unmarshalResourceManagerError);
}

}  // namespace clients
