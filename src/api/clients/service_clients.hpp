// The API clients of the platform's services: base URL getter, token provider, error decoder and hook.
#pragma once

#include <memory>

#include "api/clients/api_client.hpp"
#include "api/endpoints/endpoints.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"

namespace clients {

/// Account management, first generation: the identity token.
std::shared_ptr<APIClient> NewV1AccountAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                 std::shared_ptr<rest::Client> restClient);
/// Account management, second generation: on every request the identity token when the cloud type is
/// "public" and an IAM token is stored, else the UAA token of the Cloud Foundry half.
std::shared_ptr<APIClient> NewV2AccountAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                 std::shared_ptr<rest::Client> restClient);
/// The console: the UAA token, and "env_id" set to the targeted region's ZIDO id on every request.
std::shared_ptr<APIClient> NewConsoleAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                               std::shared_ptr<rest::Client> restClient);
/// The identity service: the IAM token when one is stored, else the UAA token, decided on every call.
std::shared_ptr<APIClient> NewIAMAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                           std::shared_ptr<rest::Client> restClient);
/// The regional Cloud Foundry control proxy: the UAA token.
std::shared_ptr<APIClient> NewZIDOAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<rest::Client> restClient);
std::shared_ptr<APIClient> NewResourceCatalogClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient);
std::shared_ptr<APIClient> NewResourceControllerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                       std::shared_ptr<rest::Client> restClient);
std::shared_ptr<APIClient> NewResourceManagerClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient);

/// The console's hook: appends "env_id" with the current region's ZIDO id when it is not empty.
BeforeHandler RegionParameterHook(std::shared_ptr<core_config::ReadWriter> config);

/// One base URL of the endpoint locator.
using EndpointMethod = endpoints::Getter;
/// A getter bound to an endpoint locator over the configuration; it reads the configuration on every call.
URLGetter EndpointGetter(std::shared_ptr<core_config::ReadWriter> config, EndpointMethod method);
/// The client's base URL from the locator (EndpointGetter), and, where the locator derives it from the API
/// endpoint, the error that names the service and its override when it cannot (NoBaseURL).
void BindEndpoint(APIClient& client, std::shared_ptr<core_config::ReadWriter> config, EndpointMethod method);

}  // namespace clients
