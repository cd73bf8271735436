// The two document stores and the Cloud Foundry view over them. Meant for the package's .cpp files.
#pragma once

#include <memory>
#include <string>

#include "configuration/core_config/cf_config.hpp"
#include "configuration/core_config/cf_config_data.hpp"
#include "configuration/core_config/document_store.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/core_config/vt_config_data.hpp"

namespace core_config {

using vtConfig = documentStore<VTConfigData>;
using cfConfig = documentStore<CFConfigData>;

/// The core store; every full write stamps SDKVersion with the configuration layer's version.
std::shared_ptr<vtConfig> createVeltricConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                           OnError onError);
/// The Cloud Foundry store; a document that does not exist yet starts with the community repository.
std::shared_ptr<cfConfig> createCFConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                      OnError onError);

/// The CFConfig view: the Cloud Foundry store's operations, and the core store for UnsetAPI.
class cfConfigWrapper : public CFConfig {
 public:
  cfConfigWrapper(std::shared_ptr<cfConfig> cf, std::shared_ptr<vtConfig> vt) : cf_(std::move(cf)), vt_(std::move(vt)) {}

  std::string APIEndpoint() const override;
  void SetAPIEndpoint(const std::string& endpoint) override;
  std::string APIVersion() const override;
  void SetAPIVersion(const std::string& version) override;
  std::string AuthenticationEndpoint() const override;
  void SetAuthenticationEndpoint(const std::string& endpoint) override;
  std::string LoggregatorEndpoint() const override;
  void SetLoggregatorEndpoint(const std::string& endpoint) override;
  std::string DopplerEndpoint() const override;
  void SetDopplerEndpoint(const std::string& endpoint) override;
  std::string UAAEndpoint() const override;
  void SetUAAEndpoint(const std::string& endpoint) override;
  std::string RoutingAPIEndpoint() const override;
  void SetRoutingAPIEndpoint(const std::string& endpoint) override;
  std::string SSHOAuthClient() const override;
  void SetSSHOAuthClient(const std::string& client) override;
  std::string MinCFCLIVersion() const override;
  void SetMinCFCLIVersion(const std::string& version) override;
  std::string MinRecommendedCFCLIVersion() const override;
  void SetMinRecommendedCFCLIVersion(const std::string& version) override;
  std::string UAAToken() const override;
  void SetUAAToken(const std::string& token) override;
  std::string UAARefreshToken() const override;
  void SetUAARefreshToken(const std::string& token) override;
  errs::Result<TokenPair> RefreshUAATokens(const TokenRefresher& refresher) override;
  sdk::models::OrganizationFields CurrentOrganization() const override;
  void SetOrganization(const sdk::models::OrganizationFields& org) override;
  sdk::models::SpaceFields CurrentSpace() const override;
  void SetSpace(const sdk::models::SpaceFields& space) override;
  bool HasAPIEndpoint() const override;
  bool HasTargetedOrganization() const override;
  bool HasTargetedSpace() const override;
  bool IsLoggedIn() const override;
  std::string Username() const override;
  std::string UserEmail() const override;
  std::string UserGUID() const override;
  void UnsetAPI() override;
  void ClearSession() override;

  // Operations of the Cloud Foundry store that only the repository's joined operations use.
  bool IsSSLDisabled() const;
  void SetSSLDisabled(bool disabled);
  std::string Trace() const;
  void SetTrace(const std::string& trace);
  std::string ColorEnabled() const;
  void SetColorEnabled(const std::string& enabled);
  std::string Locale() const;
  void SetLocale(const std::string& locale);
  /// The store's own UnsetAPI: the seven endpoint fields emptied, nothing else.
  void UnsetAPIOfDocument();

 private:
  std::string text(std::string CFConfigData::*field) const;
  void setText(std::string CFConfigData::*field, const std::string& value);

  std::shared_ptr<cfConfig> cf_;
  std::shared_ptr<vtConfig> vt_;
};

}  // namespace core_config
