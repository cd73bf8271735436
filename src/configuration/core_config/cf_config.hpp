// The Cloud Foundry half of the configuration, as the rest of the client sees it.
#pragma once

#include <functional>
#include <string>

#include "common/errs/errs.hpp"
#include "sdk/models/models.hpp"

namespace core_config {

/// An access token and the refresh token that came with it.
struct TokenPair {
  std::string Token;
  std::string RefreshToken;
};

/// How a run gets a new pair: `Refresh` asks the token service with a refresh token; `Refused` tells
/// the service's refusal of the refresh token as invalid or expired.
struct TokenRefresher {
  std::function<errs::Result<TokenPair>(const std::string& refreshToken)> Refresh;
  std::function<bool(const errs::Error&)> Refused;
};

/// The operations of the Cloud Foundry document. Getters read, setters save the document at once;
/// load and save failures go to the callback the repository was made with.
class CFConfig {
 public:
  virtual ~CFConfig() = default;

  virtual std::string APIEndpoint() const = 0;  // Target
  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual std::string APIVersion() const = 0;
  virtual void SetAPIVersion(const std::string& version) = 0;
  virtual std::string AuthenticationEndpoint() const = 0;  // AuthorizationEndpoint
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  virtual std::string LoggregatorEndpoint() const = 0;
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  virtual std::string DopplerEndpoint() const = 0;
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  virtual std::string UAAEndpoint() const = 0;  // UaaEndpoint
  virtual void SetUAAEndpoint(const std::string& endpoint) = 0;
  virtual std::string RoutingAPIEndpoint() const = 0;
  virtual void SetRoutingAPIEndpoint(const std::string& endpoint) = 0;
  virtual std::string SSHOAuthClient() const = 0;
  virtual void SetSSHOAuthClient(const std::string& client) = 0;
  virtual std::string MinCFCLIVersion() const = 0;  // MinCLIVersion
  virtual void SetMinCFCLIVersion(const std::string& version) = 0;
  virtual std::string MinRecommendedCFCLIVersion() const = 0;  // MinRecommendedCLIVersion
  virtual void SetMinRecommendedCFCLIVersion(const std::string& version) = 0;

  /// AccessToken: the token type, a blank and the token. The setters write the raw document.
  virtual std::string UAAToken() const = 0;
  virtual void SetUAAToken(const std::string& token) = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  /// The UAA pair after a refresh, made under the document's lock: see Repository::RefreshIAMTokens.
  virtual errs::Result<TokenPair> RefreshUAATokens(const TokenRefresher& refresher) = 0;

  virtual sdk::models::OrganizationFields CurrentOrganization() const = 0;
  /// Replaces the organisation whole; the space is kept.
  virtual void SetOrganization(const sdk::models::OrganizationFields& org) = 0;
  virtual sdk::models::SpaceFields CurrentSpace() const = 0;
  virtual void SetSpace(const sdk::models::SpaceFields& space) = 0;

  /// APIVersion and Target both set.
  virtual bool HasAPIEndpoint() const = 0;
  virtual bool HasTargetedOrganization() const = 0;
  virtual bool HasTargetedSpace() const = 0;
  /// AccessToken set.
  virtual bool IsLoggedIn() const = 0;

  /// Claims of the stored UAA token.
  virtual std::string Username() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual std::string UserGUID() const = 0;

  /// Empties the endpoints and API version (and the core document's Kerrow target); keeps tokens,
  /// organisation and space.
  virtual void UnsetAPI() = 0;
  /// Empties the tokens, the organisation and the space; keeps the endpoints.
  virtual void ClearSession() = 0;
};

}  // namespace core_config
