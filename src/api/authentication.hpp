// The login repositories: UAA login prompts, UAA tokens at the configured endpoint, and identity-service
// token clients for a given endpoint.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "authentication/iam.hpp"
#include "authentication/uaa.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/cf_config.hpp"
#include "models/iam.hpp"

namespace api {

/// The login server's reply to "/login": prompt name to [kind, label, ...], link name to URL.
struct LoginResource {
  std::map<std::string, std::vector<std::string>> Prompts;
  std::map<std::string, std::string> Links;

  /// The prompts with at least a kind and a label; an unknown kind gives an empty type.
  std::map<std::string, models::LoginPrompt> parsePrompts() const;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"Prompts", &LoginResource::Prompts},
                           jsonrec::Field{"Links", &LoginResource::Links}};
  }
};

/// The login server's prompts, and where the UAA server is.
class LoginRepository {
 public:
  virtual ~LoginRepository() = default;
  /// GET "<authorization endpoint>/login"; stores the reply's "uaa" link (or, without one, the
  /// authorization endpoint) as the UAA endpoint. On failure nothing is stored and the REST client's
  /// error comes back unchanged.
  virtual errs::Result<std::map<std::string, models::LoginPrompt>> GetLoginPromptsAndSaveUAAServerURL() = 0;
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

/// The identity service's token client as the commands use it.
using IAMRepository = authentication::IAMAuthRepository;

/// The identity service's endpoints, as its OpenID configuration document gives them.
struct IAMInfo {
  std::string TokenEndpoint;
  std::string PasscodeEndpoint;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"token_endpoint", &IAMInfo::TokenEndpoint},
                           jsonrec::Field{"PasscodeEndpoint", &IAMInfo::PasscodeEndpoint}};
  }
};

/// An identity-service token client and the endpoints it was made for.
struct CreatedIAMRepository {
  IAMInfo Info;
  std::shared_ptr<IAMRepository> Repository;
};

/// Makes identity-service token clients for a given identity endpoint.
class IAMRepositoryFactory {
 public:
  virtual ~IAMRepositoryFactory() = default;
  /// With `noDiscovery` the endpoints are "<endpoint>/identity/token" and "<endpoint>/identity/passcode"
  /// and nothing is sent; without it they come from "<endpoint>/identity/.well-known/openid-configuration"
  /// (a missing passcode endpoint is derived from the token endpoint's scheme and host). A failed
  /// discovery is "Could not get IAM configuration: " and the cause.
  virtual errs::Result<CreatedIAMRepository> CreateIAMRepository(const std::string& endpoint, bool noDiscovery) = 0;
};

std::shared_ptr<IAMRepositoryFactory> NewIAMRepositoryFactory(std::shared_ptr<rest::Client> client);

}  // namespace api
