// The configuration repository: reads and changes both configuration documents.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "configuration/core_config/cf_config.hpp"
#include "configuration/persistor.hpp"
#include "configuration/store_failures.hpp"
#include "sdk/models/models.hpp"

namespace core_config {

/// The one callback for every load and save failure of both documents. It runs under the document's
/// lock and must not call back into the repository.
using OnError = configuration::StoreErrorSink;

/// Every operation reads or saves at once; only the ones run under the document's lock return an error.
class Repository {
 public:
  virtual ~Repository() = default;

  /// Loads the core document now, unless an operation has loaded it already (the Cloud Foundry one
  /// loads at its own first use): the load's failure, which the callback is given too.
  virtual errs::Result<> Load() = 0;

  virtual std::string APIEndpoint() const = 0;
  virtual bool HasAPIEndpoint() const = 0;
  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual std::string ConsoleEndpoint() const = 0;
  virtual void SetConsoleEndpoint(const std::string& endpoint) = 0;
  virtual std::string IAMEndpoint() const = 0;
  virtual void SetIAMEndpoint(const std::string& endpoint) = 0;
  virtual std::string CloudName() const = 0;
  virtual void SetCloudName(const std::string& name) = 0;
  virtual std::string CloudType() const = 0;
  virtual void SetCloudType(const std::string& type) = 0;
  virtual std::string CLIInfoEndpoint() const = 0;
  virtual void SetCLIInfoEndpoint(const std::string& endpoint) = 0;
  virtual std::string SDKVersion() const = 0;

  virtual sdk::models::Region CurrentRegion() const = 0;
  virtual bool HasTargetedRegion() const = 0;
  virtual void SetRegion(const sdk::models::Region& region) = 0;
  virtual sdk::models::Account CurrentAccount() const = 0;
  virtual bool HasTargetedAccount() const = 0;
  virtual void SetAccount(const sdk::models::Account& account) = 0;
  virtual sdk::models::ResourceGroup CurrentResourceGroup() const = 0;
  virtual bool HasTargetedResourceGroup() const = 0;
  virtual void SetResourceGroup(const sdk::models::ResourceGroup& group) = 0;

  virtual std::string KerrowEnvID() const = 0;
  virtual void SetKerrowEnvID(const std::string& id) = 0;
  virtual void SetKerrowTargeted(bool targeted) = 0;
  /// The Cloud Foundry API is targeted (its APIVersion and Target both set).
  virtual bool HasTargetedCF() const = 0;
  virtual bool HasTargetedKerrow() const = 0;
  virtual bool HasTargetedPublicCF() const = 0;

  /// The identity-service token as an authorization value: the token type, a blank and the token.
  virtual std::string IAMToken() const = 0;
  virtual void SetIAMToken(const std::string& token) = 0;
  virtual std::string IAMRefreshToken() const = 0;
  virtual void SetIAMRefreshToken(const std::string& token) = 0;
  /// The identity-service pair after a refresh, made under the core document's lock, which other runs'
  /// saves and refreshes wait for: the stored pair is read again first, and when another run has
  /// stored a refresh token other than the one this run holds, that pair is taken instead of a
  /// refresh (one-time refresh tokens: a second refresh with the same token fails). A refresh that is
  /// refused reads the stored pair once more before its error is returned. The pair taken or returned
  /// is saved before the lock is released.
  virtual errs::Result<TokenPair> RefreshIAMTokens(const TokenRefresher& refresher) = 0;
  /// Claims of the stored identity-service token.
  virtual std::string IAMID() const = 0;
  virtual std::string OrvidAccountID() const = 0;
  /// The identity-service token's e-mail claim, else the UAA token's.
  virtual std::string UserEmail() const = 0;
  /// An identity-service token or a UAA token is stored.
  virtual bool IsLoggedIn() const = 0;

  virtual std::vector<sdk::models::PluginRepo> PluginRepos() const = 0;
  /// The first repository whose name equals `name` without regard to letter case.
  virtual std::optional<sdk::models::PluginRepo> PluginRepo(const std::string& name) const = 0;
  /// Appends, also when a repository of that name is already there.
  virtual void SetPluginRepo(const sdk::models::PluginRepo& repo) = 0;
  /// Appends under the core document's lock, which other runs' saves wait for, unless the document as
  /// stored then holds a repository of that name (letter case ignored), another run's addition
  /// included: that repository is returned and nothing is added. The document is saved before the lock
  /// is released. The error is the lock's.
  virtual errs::Result<std::optional<sdk::models::PluginRepo>> AddPluginRepo(const sdk::models::PluginRepo& repo) = 0;
  /// Removes the first repository of that name (letter case ignored); saves also when none matches.
  virtual void UnsetPluginRepo(const std::string& name) = 0;

  virtual bool IsSSLDisabled() const = 0;
  virtual std::string Locale() const = 0;
  virtual std::string Trace() const = 0;
  virtual std::string ColorEnabled() const = 0;
  /// These four change the core document, then the Cloud Foundry document.
  virtual void SetSSLDisabled(bool disabled) = 0;
  virtual void SetLocale(const std::string& locale) = 0;
  virtual void SetTrace(const std::string& trace) = 0;
  virtual void SetColorEnabled(const std::string& enabled) = 0;

  /// HTTP timeout in seconds; 0 means none.
  virtual int64_t HTTPTimeout() const = 0;
  virtual void SetHTTPTimeout(int64_t seconds) = 0;
  virtual bool CheckCLIVersionDisabled() const = 0;
  virtual void SetCheckCLIVersionDisabled(bool disabled) = 0;
  virtual bool UsageStatsDisabled() const = 0;
  virtual void SetUsageStatsDisabled(bool disabled) = 0;
  virtual std::chrono::nanoseconds UpdateCheckInterval() const = 0;
  virtual void SetUpdateCheckInterval(std::chrono::nanoseconds interval) = 0;
  virtual std::chrono::nanoseconds UpdateRetryCheckInterval() const = 0;
  virtual void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) = 0;
  virtual std::chrono::nanoseconds UpdateNotificationInterval() const = 0;
  virtual void SetUpdateNotificationInterval(std::chrono::nanoseconds interval) = 0;

  /// The Cloud Foundry half over the same documents; every call views the same data.
  virtual std::shared_ptr<core_config::CFConfig> CFConfig() const = 0;
  /// Empties the endpoints, region and cloud of the core document, the Kerrow target, then the Cloud
  /// Foundry endpoints; keeps tokens, account, resource group, organisation and space.
  virtual void UnsetAPI() = 0;
  /// Empties the tokens, account and resource group, then the Cloud Foundry session; keeps endpoints.
  virtual void ClearSession() = 0;
};

/// The read-and-write view that commands receive: the same operations under another name.
using ReadWriter = Repository;

/// The repository over the two documents of the configuration folder (paths worked out now).
std::shared_ptr<Repository> NewCoreConfig(OnError onError);
/// Note the order: the Cloud Foundry document's path comes first.
std::shared_ptr<Repository> NewCoreConfigFromPath(const std::string& cfConfigPath, const std::string& coreConfigPath,
                                                  OnError onError);
/// Reads nothing yet; only tests whether the Cloud Foundry document exists.
std::shared_ptr<Repository> NewCoreConfigFromPersistor(std::shared_ptr<configuration::Persistor> cfPersistor,
                                                       std::shared_ptr<configuration::Persistor> corePersistor,
                                                       OnError onError);

}  // namespace core_config
