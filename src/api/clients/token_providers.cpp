// Token providers over the configuration, its Cloud Foundry half and an in-memory cache.
#include "api/clients/token_providers.hpp"

#include <mutex>

#include "api/endpoints/endpoints.hpp"
#include "authentication/iam.hpp"
#include "authentication/uaa.hpp"

namespace clients {
namespace {

// Supplies authorization tokens from stored pairs and renews them through the identity service or
// UAA. Two adapters present the configuration and its Cloud Foundry half as token caches, and one
// provider template works over either kind, with a small traits struct picking the held token and
// the authentication repository. A read returns what the cache holds; a refresh passes from
// provider to cache, which hands its refresh token back to the repository and stores the resulting
// pair. The choosing provider sits on top and keeps no tokens itself, so the configuration stays
// the shared state behind its calls.
class configIAMTokenCache : public IAMTokenCache {
 public:
  explicit configIAMTokenCache(std::shared_ptr<core_config::ReadWriter> config) : config_(std::move(config)) {}
  std::string IAMRefreshToken() const override { return config_->IAMRefreshToken(); }
  std::string IAMToken() const override { return config_->IAMToken(); }
  void SetIAMRefreshToken(const std::string& token) override { config_->SetIAMRefreshToken(token); }
  void SetIAMToken(const std::string& token) override { config_->SetIAMToken(token); }
  // Hands the whole exchange to the configuration instead of using the base class steps of read,
  // refresh and two sets, so the configuration controls what is stored and which pair comes back.
  errs::Result<core_config::TokenPair> Refresh(const core_config::TokenRefresher& refresher) override {
    return config_->RefreshIAMTokens(refresher);
  }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
};

// The tokens stay in the Cloud Foundry half, so separate adapters over the same object work on the
// same pair.
class cfConfigUAATokenCache : public UAATokenCache {
 public:
  explicit cfConfigUAATokenCache(std::shared_ptr<core_config::CFConfig> cfConfig) : cfConfig_(std::move(cfConfig)) {}
  void SetUAARefreshToken(const std::string& token) override { cfConfig_->SetUAARefreshToken(token); }
  void SetUAAToken(const std::string& token) override { cfConfig_->SetUAAToken(token); }
  std::string UAARefreshToken() const override { return cfConfig_->UAARefreshToken(); }
  std::string UAAToken() const override { return cfConfig_->UAAToken(); }
  errs::Result<core_config::TokenPair> Refresh(const core_config::TokenRefresher& refresher) override {
    return cfConfig_->RefreshUAATokens(refresher);
  }

 private:
  std::shared_ptr<core_config::CFConfig> cfConfig_;
};

// What a token cache's kind decides: the held token and the repository through which it is refreshed.
struct iamTokens {
  using Cache = IAMTokenCache;
  static std::string Held(const Cache& cache) { return cache.IAMToken(); }
  static auto Repository(const std::string& endpoint, const std::shared_ptr<rest::Client>& client) {
    // The endpoint here is the complete token URL, path included, as NewIAMTokenProviderFromConfig
    // builds it.
    return authentication::NewIAMAuthRepository(authentication::IAMConfig{endpoint}, client);
  }
};

struct uaaTokens {
  using Cache = UAATokenCache;
  static std::string Held(const Cache& cache) { return cache.UAAToken(); }
  static auto Repository(const std::string& endpoint, const std::shared_ptr<rest::Client>& client) {
    // Unlike the identity case, the endpoint is a base URL without the token path, so the two
    // kinds of endpoint function are not interchangeable.
    return authentication::NewUAARepository(authentication::UAAConfig{endpoint}, client);
  }
};

// The held token of a cache; a refresh goes to the endpoint the function gives at that moment, and the
// cache stores the pair (taking one another run stored instead, where the cache is the configuration).
template <class Tokens>
class cacheTokenProvider : public TokenProvider {
 public:
  cacheTokenProvider(std::shared_ptr<typename Tokens::Cache> tokenCache, TokenEndpointFunc tokenEndpointFunc)
      : tokenCache_(std::move(tokenCache)), tokenEndpointFunc_(std::move(tokenEndpointFunc)) {}

  // Sends nothing, which is why the client is unused. A cache without a token gives an empty
  // string as a success, not an error.
  errs::Result<std::string> GetToken(const std::shared_ptr<rest::Client>&) override { return Tokens::Held(*tokenCache_); }

  errs::Result<std::string> RefreshToken(const std::shared_ptr<rest::Client>& client) override {
    // The repository is built for each refresh, so it uses the endpoint valid now and the client
    // the caller passed in.
    auto repo = Tokens::Repository(tokenEndpointFunc_(), client);
    // The cache supplies the refresh token and stores the result; the provider supplies only the
    // call. The lambda borrows the local repo by reference, so the refresher must not be kept
    // beyond this call.
    auto pair = tokenCache_->Refresh(authentication::PairRefresher(
        [&repo](const std::string& refreshToken) { return repo->RefreshToken(refreshToken); }));
    if (!pair) return errs::Fail(pair.error());
    // Only the access token goes to the caller; the new refresh token is left to the cache.
    return pair->Token;
  }

 private:
  std::shared_ptr<typename Tokens::Cache> tokenCache_;
  TokenEndpointFunc tokenEndpointFunc_;
};

// Chooses the provider on every call, so a login made after the client was built is honoured.
class choosingTokenProvider : public TokenProvider {
 public:
  choosingTokenProvider(std::shared_ptr<core_config::ReadWriter> config, IAMChoice useIAM)
      : config_(std::move(config)), useIAM_(useIAM) {}

  errs::Result<std::string> GetToken(const std::shared_ptr<rest::Client>& client) override {
    return getProvider()->GetToken(client);
  }
  errs::Result<std::string> RefreshToken(const std::shared_ptr<rest::Client>& client) override {
    return getProvider()->RefreshToken(client);
  }

 private:
  // Building a provider per call loses nothing, because it holds only shared pointers and an
  // endpoint function. GetToken and RefreshToken each choose anew, so a token stored between the
  // two calls can change which provider answers.
  std::shared_ptr<TokenProvider> getProvider() const {
    if (useIAM_(*config_)) return NewIAMTokenProviderFromConfig(config_);
    return NewUAATokenProviderFromConfig(config_->CFConfig());
  }

  std::shared_ptr<core_config::ReadWriter> config_;
  // A plain function pointer, so the choice can depend only on the configuration passed to it, not
  // on captured state.
  IAMChoice useIAM_;
};

}  // namespace

// Default for caches that do not refresh by themselves. Both setters run only after a successful
// refresh, so a failure leaves the held pair as it was and the old refresh token can be tried
// again.
errs::Result<core_config::TokenPair> IAMTokenCache::Refresh(const core_config::TokenRefresher& refresher) {
  auto pair = refresher.Refresh(IAMRefreshToken());
  if (!pair) return pair;
  SetIAMToken(pair->Token);
  SetIAMRefreshToken(pair->RefreshToken);
  return pair;
}

// UAATokenMemoryCache relies on this version, since it overrides only the getters and setters. As
// above, an error returns before anything is stored.
errs::Result<core_config::TokenPair> UAATokenCache::Refresh(const core_config::TokenRefresher& refresher) {
  auto pair = refresher.Refresh(UAARefreshToken());
  if (!pair) return pair;
  SetUAAToken(pair->Token);
  SetUAARefreshToken(pair->RefreshToken);
  return pair;
}

std::shared_ptr<IAMTokenCache> NewConfigIAMTokenCache(std::shared_ptr<core_config::ReadWriter> config) {
  return std::make_shared<configIAMTokenCache>(std::move(config));
}

std::shared_ptr<UAATokenCache> NewCFConfigUAATokenCache(std::shared_ptr<core_config::CFConfig> cfConfig) {
  return std::make_shared<cfConfigUAATokenCache>(std::move(cfConfig));
}

void UAATokenMemoryCache::SetUAARefreshToken(const std::string& token) {
  // Writers take the lock exclusively, so no reader copies the string while it is being replaced.
  std::unique_lock guard(lock_);
  uaaRefreshToken_ = token;
}

void UAATokenMemoryCache::SetUAAToken(const std::string& token) {
  std::unique_lock guard(lock_);
  uaaToken_ = token;
}

std::string UAATokenMemoryCache::UAARefreshToken() const {
  // Readers share the lock. The returned copy is made before the guard is released, so the
  // caller's string is independent of later writes.
  std::shared_lock guard(lock_);
  return uaaRefreshToken_;
}

std::string UAATokenMemoryCache::UAAToken() const {
  std::shared_lock guard(lock_);
  return uaaToken_;
}

std::shared_ptr<TokenProvider> NewIAMTokenProviderFromConfig(std::shared_ptr<core_config::ReadWriter> config) {
  // Captures the shared pointer by value, which keeps the configuration alive as long as the
  // provider. The locator is created inside the lambda, so a changed endpoint setting is seen at
  // the next refresh.
  auto endpoint = [config] { return endpoints::NewEndpointLocator(config)->IAMEndpoint() + "/identity/token"; };
  return std::make_shared<cacheTokenProvider<iamTokens>>(NewConfigIAMTokenCache(config), endpoint);
}

std::shared_ptr<TokenProvider> NewUAATokenProviderFromConfig(std::shared_ptr<core_config::CFConfig> cfConfig) {
  auto endpoint = [cfConfig] { return cfConfig->AuthenticationEndpoint(); };
  return std::make_shared<cacheTokenProvider<uaaTokens>>(NewCFConfigUAATokenCache(cfConfig), endpoint);
}

std::shared_ptr<TokenProvider> NewUAATokenProvider(std::shared_ptr<UAATokenCache> cache,
                                                   TokenEndpointFunc tokenEndpointFunc) {
  return std::make_shared<cacheTokenProvider<uaaTokens>>(std::move(cache), std::move(tokenEndpointFunc));
}

std::shared_ptr<TokenProvider> NewTokenProviderStrategy(std::shared_ptr<core_config::ReadWriter> config) {
  // Presence alone decides: an expired identity token still selects the identity provider, and
  // only an empty one falls through to UAA. The lambda captures nothing, as conversion to
  // IAMChoice requires.
  return NewChoosingTokenProvider(std::move(config),
                                  [](const core_config::ReadWriter& c) { return !c.IAMToken().empty(); });
}

std::shared_ptr<TokenProvider> NewChoosingTokenProvider(std::shared_ptr<core_config::ReadWriter> config,
                                                        IAMChoice useIAM) {
  return std::make_shared<choosingTokenProvider>(std::move(config), useIAM);
}

}  // namespace clients
