// Token providers: where the Authorization value of a request comes from, and how it is refreshed.
#pragma once

#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>

#include "common/errs/errs.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"

namespace clients {

/// Gives the Authorization value of a request and refreshes it after a 401. The REST client is the one
/// through which a refresh request is sent.
class TokenProvider {
 public:
  virtual ~TokenProvider() = default;
  virtual errs::Result<std::string> GetToken(const std::shared_ptr<rest::Client>& client) = 0;
  virtual errs::Result<std::string> RefreshToken(const std::shared_ptr<rest::Client>& client) = 0;
};

/// Where identity-service tokens are kept (the configuration, through NewConfigIAMTokenCache).
class IAMTokenCache {
 public:
  virtual ~IAMTokenCache() = default;
  virtual std::string IAMRefreshToken() const = 0;
  virtual std::string IAMToken() const = 0;
  virtual void SetIAMRefreshToken(const std::string& token) = 0;
  virtual void SetIAMToken(const std::string& token) = 0;
  /// The pair after a refresh, stored; by default the held refresh token is refreshed and both set.
  virtual errs::Result<core_config::TokenPair> Refresh(const core_config::TokenRefresher& refresher);
};

/// Where UAA tokens are kept (the Cloud Foundry half, or a UAATokenMemoryCache).
class UAATokenCache {
 public:
  virtual ~UAATokenCache() = default;
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  virtual void SetUAAToken(const std::string& token) = 0;
  virtual std::string UAARefreshToken() const = 0;
  virtual std::string UAAToken() const = 0;
  /// The pair after a refresh, stored; by default the held refresh token is refreshed and both set.
  virtual errs::Result<core_config::TokenPair> Refresh(const core_config::TokenRefresher& refresher);
};

/// The configuration seen as an IAMTokenCache; its setters persist as the configuration does.
std::shared_ptr<IAMTokenCache> NewConfigIAMTokenCache(std::shared_ptr<core_config::ReadWriter> config);
/// The Cloud Foundry half seen as a UAATokenCache.
std::shared_ptr<UAATokenCache> NewCFConfigUAATokenCache(std::shared_ptr<core_config::CFConfig> cfConfig);

/// A UAA token pair held in memory only; safe for concurrent use.
class UAATokenMemoryCache : public UAATokenCache {
 public:
  void SetUAARefreshToken(const std::string& token) override;
  void SetUAAToken(const std::string& token) override;
  std::string UAARefreshToken() const override;
  std::string UAAToken() const override;

 private:
  std::string uaaToken_;
  std::string uaaRefreshToken_;
  mutable std::shared_mutex lock_;
};

/// The URL to which a refresh is sent; evaluated anew at each refresh.
using TokenEndpointFunc = std::function<std::string()>;

/// Identity provider over the configuration; refreshes at the endpoint locator's IAMEndpoint followed by
/// "/identity/token".
std::shared_ptr<TokenProvider> NewIAMTokenProviderFromConfig(std::shared_ptr<core_config::ReadWriter> config);
/// UAA provider over the Cloud Foundry half; refreshes at its AuthenticationEndpoint.
std::shared_ptr<TokenProvider> NewUAATokenProviderFromConfig(std::shared_ptr<core_config::CFConfig> cfConfig);
/// UAA provider over any cache; the UAA client appends "/oauth/token" to the endpoint.
std::shared_ptr<TokenProvider> NewUAATokenProvider(std::shared_ptr<UAATokenCache> cache,
                                                   TokenEndpointFunc tokenEndpointFunc);
/// Chooses on every call: the identity provider when the configuration holds an IAM token, else the UAA
/// provider over its Cloud Foundry half.
std::shared_ptr<TokenProvider> NewTokenProviderStrategy(std::shared_ptr<core_config::ReadWriter> config);
/// Whether the configuration's identity-service token is the one to send.
using IAMChoice = bool (*)(const core_config::ReadWriter& config);
/// Chooses on every call, so a login made after the client was built is honoured: the identity provider
/// over the configuration when `useIAM` holds for it, else the UAA provider over its Cloud Foundry half.
std::shared_ptr<TokenProvider> NewChoosingTokenProvider(std::shared_ptr<core_config::ReadWriter> config,
                                                        IAMChoice useIAM);

}  // namespace clients
