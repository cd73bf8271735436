// The Cloud Foundry document's store operations and the CFConfig view over them.
#include "common/jsonrec/codec.hpp"
#include "configuration/core_config/stores.hpp"
#include "configuration/core_config/token_info.hpp"

namespace core_config {

std::shared_ptr<cfConfig> createCFConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                      OnError onError) {
  CFConfigData data = NewCFConfigData();
  if (!persistor->Exists()) {
    data.PluginRepos = std::vector<sdk::models::PluginRepo>{
        {std::string(kCFCommunityRepoName), std::string(kCFCommunityRepoURL)}};
  }
  return std::make_shared<cfConfig>(std::move(data), std::move(persistor), std::move(onError), "ConfigVersion");
}

std::string cfConfigWrapper::text(std::string CFConfigData::*field) const {
  return cf_->read([field](const CFConfigData& d) { return d.*field; });
}

void cfConfigWrapper::setText(std::string CFConfigData::*field, const std::string& value) {
  cf_->write([&](CFConfigData& d) { d.*field = value; });
}

std::string cfConfigWrapper::APIEndpoint() const { return text(&CFConfigData::Target); }
void cfConfigWrapper::SetAPIEndpoint(const std::string& v) { setText(&CFConfigData::Target, v); }
std::string cfConfigWrapper::APIVersion() const { return text(&CFConfigData::APIVersion); }
void cfConfigWrapper::SetAPIVersion(const std::string& v) { setText(&CFConfigData::APIVersion, v); }
std::string cfConfigWrapper::AuthenticationEndpoint() const { return text(&CFConfigData::AuthorizationEndpoint); }
void cfConfigWrapper::SetAuthenticationEndpoint(const std::string& v) {
  setText(&CFConfigData::AuthorizationEndpoint, v);
}
std::string cfConfigWrapper::LoggregatorEndpoint() const { return text(&CFConfigData::LoggregatorEndpoint); }
void cfConfigWrapper::SetLoggregatorEndpoint(const std::string& v) { setText(&CFConfigData::LoggregatorEndpoint, v); }
std::string cfConfigWrapper::DopplerEndpoint() const { return text(&CFConfigData::DopplerEndpoint); }
void cfConfigWrapper::SetDopplerEndpoint(const std::string& v) { setText(&CFConfigData::DopplerEndpoint, v); }
std::string cfConfigWrapper::UAAEndpoint() const { return text(&CFConfigData::UaaEndpoint); }
void cfConfigWrapper::SetUAAEndpoint(const std::string& v) { setText(&CFConfigData::UaaEndpoint, v); }
std::string cfConfigWrapper::RoutingAPIEndpoint() const { return text(&CFConfigData::RoutingAPIEndpoint); }
void cfConfigWrapper::SetRoutingAPIEndpoint(const std::string& v) { setText(&CFConfigData::RoutingAPIEndpoint, v); }
std::string cfConfigWrapper::SSHOAuthClient() const { return text(&CFConfigData::SSHOAuthClient); }
void cfConfigWrapper::SetSSHOAuthClient(const std::string& v) { setText(&CFConfigData::SSHOAuthClient, v); }
std::string cfConfigWrapper::MinCFCLIVersion() const { return text(&CFConfigData::MinCLIVersion); }
void cfConfigWrapper::SetMinCFCLIVersion(const std::string& v) { setText(&CFConfigData::MinCLIVersion, v); }
std::string cfConfigWrapper::MinRecommendedCFCLIVersion() const {
  return text(&CFConfigData::MinRecommendedCLIVersion);
}
void cfConfigWrapper::SetMinRecommendedCFCLIVersion(const std::string& v) {
  setText(&CFConfigData::MinRecommendedCLIVersion, v);
}

std::string cfConfigWrapper::UAAToken() const { return text(&CFConfigData::AccessToken); }
void cfConfigWrapper::SetUAAToken(const std::string& token) {
  cf_->writeRaw([&](CFConfigData& d, jsonrec::Json& raw) {
    d.AccessToken = token;
    jsonrec::SetMember(raw, "AccessToken", token);
  });
}
errs::Result<TokenPair> cfConfigWrapper::RefreshUAATokens(const TokenRefresher& refresher) {
  return refreshTokenPair(*cf_, &CFConfigData::AccessToken, &CFConfigData::RefreshToken,
                          TokenPair{"AccessToken", "RefreshToken"}, refresher);
}
std::string cfConfigWrapper::UAARefreshToken() const { return text(&CFConfigData::RefreshToken); }
void cfConfigWrapper::SetUAARefreshToken(const std::string& token) {
  cf_->writeRaw([&](CFConfigData& d, jsonrec::Json& raw) {
    d.RefreshToken = token;
    jsonrec::SetMember(raw, "RefreshToken", token);
  });
}

sdk::models::OrganizationFields cfConfigWrapper::CurrentOrganization() const {
  return cf_->read([](const CFConfigData& d) { return d.OrganizationFields; });
}
void cfConfigWrapper::SetOrganization(const sdk::models::OrganizationFields& org) {
  cf_->write([&](CFConfigData& d) { d.OrganizationFields = org; });
}
sdk::models::SpaceFields cfConfigWrapper::CurrentSpace() const {
  return cf_->read([](const CFConfigData& d) { return d.SpaceFields; });
}
void cfConfigWrapper::SetSpace(const sdk::models::SpaceFields& space) {
  cf_->write([&](CFConfigData& d) { d.SpaceFields = space; });
}

bool cfConfigWrapper::HasAPIEndpoint() const {
  return cf_->read([](const CFConfigData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}
bool cfConfigWrapper::HasTargetedOrganization() const {
  return cf_->read(
      [](const CFConfigData& d) { return !d.OrganizationFields.GUID.empty() && !d.OrganizationFields.Name.empty(); });
}
bool cfConfigWrapper::HasTargetedSpace() const {
  return cf_->read([](const CFConfigData& d) { return !d.SpaceFields.GUID.empty() && !d.SpaceFields.Name.empty(); });
}
bool cfConfigWrapper::IsLoggedIn() const {
  return cf_->read([](const CFConfigData& d) { return !d.AccessToken.empty(); });
}

std::string cfConfigWrapper::Username() const { return NewUAATokenInfo(UAAToken()).Username; }
std::string cfConfigWrapper::UserEmail() const { return NewUAATokenInfo(UAAToken()).Email; }
std::string cfConfigWrapper::UserGUID() const { return NewUAATokenInfo(UAAToken()).UserGUID; }

void cfConfigWrapper::UnsetAPIOfDocument() {
  cf_->write([](CFConfigData& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.LoggregatorEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
}

void cfConfigWrapper::UnsetAPI() {
  UnsetAPIOfDocument();
  vt_->write([](VTConfigData& d) { d.KerrowEnvID.clear(); });
  vt_->write([](VTConfigData& d) { d.KerrowTargeted = false; });
}

void cfConfigWrapper::ClearSession() {
  cf_->write([](CFConfigData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    d.OrganizationFields = {};
    d.SpaceFields = {};
  });
}

bool cfConfigWrapper::IsSSLDisabled() const {
  return cf_->read([](const CFConfigData& d) { return d.SSLDisabled; });
}
void cfConfigWrapper::SetSSLDisabled(bool disabled) {
  cf_->write([disabled](CFConfigData& d) { d.SSLDisabled = disabled; });
}
std::string cfConfigWrapper::Trace() const { return text(&CFConfigData::Trace); }
void cfConfigWrapper::SetTrace(const std::string& v) { setText(&CFConfigData::Trace, v); }
std::string cfConfigWrapper::ColorEnabled() const { return text(&CFConfigData::ColorEnabled); }
void cfConfigWrapper::SetColorEnabled(const std::string& v) { setText(&CFConfigData::ColorEnabled, v); }
std::string cfConfigWrapper::Locale() const { return text(&CFConfigData::Locale); }
void cfConfigWrapper::SetLocale(const std::string& v) { setText(&CFConfigData::Locale, v); }

}  // namespace core_config
