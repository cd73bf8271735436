// The login repositories: UAA login prompts, UAA tokens at the configured endpoint, and identity-service
// token clients for a given endpoint.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "authentication/uaa.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/cf_config.hpp"

namespace api {

/// The login server's prompts, and where the UAA server is.
class LoginRepository {
 public:
  virtual ~LoginRepository() = default;
};

std::shared_ptr<LoginRepository> NewLoginRepository(std::shared_ptr<core_config::CFConfig> config,
                                                    std::shared_ptr<rest::Client> client);

/// UAA token operations; every call makes a UAA token client for the endpoint the getter gives then.
using UAARepository = authentication::UAARepository;

std::shared_ptr<UAARepository> NewUAARepository(std::function<std::string()> uaaEndpoint,
                                                std::shared_ptr<rest::Client> client);
/// The getter is the Cloud Foundry half's AuthenticationEndpoint, read on each use.
std::shared_ptr<UAARepository> NewUAARepositoryFromConfig(std::shared_ptr<core_config::CFConfig> config,
                                                          std::shared_ptr<rest::Client> client);

/// Makes identity-service token clients for a given identity endpoint.
class IAMRepositoryFactory {
 public:
  virtual ~IAMRepositoryFactory() = default;
};

std::shared_ptr<IAMRepositoryFactory> NewIAMRepositoryFactory(std::shared_ptr<rest::Client> client);

}  // namespace api
