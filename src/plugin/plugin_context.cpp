// The plug-in context: configuration getters, environment overrides, the plug-in's folder and settings,
// and the token refreshes.
#include "plugin/plugin_context.hpp"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <limits>

#include "authentication/iam.hpp"
#include "authentication/uaa.hpp"
#include "common/platform/environment.hpp"
#include "common/rest/rest.hpp"
#include "common/text/strings.hpp"
#include "http/http.hpp"
#include "veltric/env.hpp"

namespace plugin {

CFContext::~CFContext() = default;
PluginContext::~PluginContext() = default;

namespace {

std::string envOrConfig(const veltric::Env& env, std::string configured) {
  std::string value = env.Get();
  return value.empty() ? configured : value;
}

// A part read as a signed decimal integer: 0 when it is not one, the nearest limit when out of range.
int64_t versionPart(std::string_view part) {
  std::string_view digits = part;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return 0;
  int64_t value = 0;
  std::string text = negative ? "-" + std::string(digits) : std::string(digits);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return 0;
  if (ec == std::errc::result_out_of_range) {
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return ec == std::errc() ? value : 0;
}

class cfConfigWrapper : public CFContext {
 public:
  cfConfigWrapper(std::shared_ptr<core_config::CFConfig> cf, std::shared_ptr<core_config::ReadWriter> config)
      : cf_(std::move(cf)), config_(std::move(config)) {}

  std::string APIEndpoint() const override { return cf_->APIEndpoint(); }
  std::string APIVersion() const override { return cf_->APIVersion(); }
  sdk::models::OrganizationFields CurrentOrganization() const override { return cf_->CurrentOrganization(); }
  sdk::models::SpaceFields CurrentSpace() const override { return cf_->CurrentSpace(); }
  std::string DopplerEndpoint() const override { return cf_->DopplerEndpoint(); }
  bool HasAPIEndpoint() const override { return cf_->HasAPIEndpoint(); }
  bool HasTargetedOrganization() const override { return cf_->HasTargetedOrganization(); }
  bool HasTargetedSpace() const override { return cf_->HasTargetedSpace(); }
  bool IsLoggedIn() const override { return cf_->IsLoggedIn(); }
  std::string UAAEndpoint() const override { return cf_->UAAEndpoint(); }
  std::string UAARefreshToken() const override { return cf_->UAARefreshToken(); }
  std::string UAAToken() const override { return cf_->UAAToken(); }
  std::string UserEmail() const override { return cf_->UserEmail(); }
  std::string UserGUID() const override { return cf_->UserGUID(); }
  std::string Username() const override { return cf_->Username(); }

  errs::Result<std::string> RefreshUAAToken() override {
    if (!cf_->HasAPIEndpoint()) return errs::Fail("CloudFoundry API endpoint is not set");
    auto uaa = authentication::NewUAARepository({cf_->AuthenticationEndpoint()}, http::NewRESTClient(*config_));
    auto token = uaa->RefreshToken(cf_->UAARefreshToken());
    if (!token) return std::unexpected(token.error());
    cf_->SetUAAToken(token->Text());
    cf_->SetUAARefreshToken(token->RefreshToken);
    return token->Text();
  }

 private:
  std::shared_ptr<core_config::CFConfig> cf_;
  std::shared_ptr<core_config::ReadWriter> config_;
};

class pluginContext : public PluginContext {
 public:
  pluginContext(std::shared_ptr<core_config::ReadWriter> config, std::string pluginPath)
      : config_(std::move(config)),
        cfConfig_(std::make_shared<cfConfigWrapper>(config_->CFConfig(), config_)),
        pluginConfig_(NewPluginConfigAt(pluginPath + "/config.json")),
        pluginPath_(std::move(pluginPath)) {}

  std::string APIEndpoint() const override {
    if (compareVersion(config_->SDKVersion(), "0.1.1") >= 0) return config_->APIEndpoint();
    return cfConfig_->APIEndpoint();
  }
  std::shared_ptr<CFContext> CF() const override { return cfConfig_; }
  std::string CLIName() const override { return veltric::EnvCLIName.Get(); }
  std::string CloudName() const override { return config_->CloudName(); }
  std::string CloudType() const override { return config_->CloudType(); }
  std::string ColorEnabled() const override { return envOrConfig(veltric::EnvColor, config_->ColorEnabled()); }
  std::string CommandNamespace() const override { return veltric::EnvPluginNamespace.Get(); }
  std::string ConsoleEndpoint() const override { return config_->ConsoleEndpoint(); }
  sdk::models::Account CurrentAccount() const override { return config_->CurrentAccount(); }
  sdk::models::Region CurrentRegion() const override { return config_->CurrentRegion(); }
  sdk::models::ResourceGroup CurrentResourceGroup() const override { return config_->CurrentResourceGroup(); }
  // The core client's overall limit (the HTTP timeout variable, else the configured value), in seconds.
  int64_t HTTPTimeout() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(http::httpTimeout(*config_)).count();
  }
  bool HasAPIEndpoint() const override { return !APIEndpoint().empty(); }
  bool HasTargetedAccount() const override { return config_->HasTargetedAccount(); }
  bool HasTargetedCF() const override { return config_->HasTargetedCF(); }
  bool HasTargetedKerrow() const override { return config_->HasTargetedKerrow(); }
  bool HasTargetedPublicCF() const override { return config_->HasTargetedPublicCF(); }
  bool HasTargetedRegion() const override { return config_->HasTargetedRegion(); }
  bool HasTargetedResourceGroup() const override { return config_->HasTargetedResourceGroup(); }
  std::string IAMEndpoint() const override { return config_->IAMEndpoint(); }
  std::string IAMRefreshToken() const override { return config_->IAMRefreshToken(); }
  std::string IAMToken() const override { return config_->IAMToken(); }
  std::string OrvidAccountID() const override { return config_->OrvidAccountID(); }
  bool IsLoggedIn() const override { return config_->IsLoggedIn(); }
  bool IsSSLDisabled() const override { return config_->IsSSLDisabled(); }
  std::string Locale() const override { return config_->Locale(); }
  std::shared_ptr<plugin::PluginConfig> PluginConfig() const override { return pluginConfig_; }
  std::string PluginDirectory() const override { return pluginPath_; }
  std::string Trace() const override { return envOrConfig(veltric::EnvTrace, config_->Trace()); }
  std::string UserEmail() const override { return config_->UserEmail(); }
  bool VersionCheckEnabled() const override { return !config_->CheckCLIVersionDisabled(); }

  errs::Result<std::string> RefreshIAMToken() override {
    std::string endpoint = platform::GetEnv("IAM_ENDPOINT").value_or("");
    if (endpoint.empty()) endpoint = config_->IAMEndpoint();
    if (endpoint.empty()) return errs::Fail("IAM endpoint is not set");
    auto iam = authentication::NewIAMAuthRepository({endpoint + "/identity/token"}, http::NewRESTClient(*config_));
    auto pair = config_->RefreshIAMTokens(authentication::PairRefresher(
        [&iam](const std::string& refreshToken) { return iam->RefreshToken(refreshToken); }));
    if (!pair) return std::unexpected(pair.error());
    return pair->Token;
  }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<cfConfigWrapper> cfConfig_;
  std::shared_ptr<plugin::PluginConfig> pluginConfig_;
  std::string pluginPath_;
};

}  // namespace

int compareVersion(std::string_view left, std::string_view right) {
  auto l = text::Split(left, '.');
  auto r = text::Split(right, '.');
  for (size_t i = 0; i < std::max(l.size(), r.size()); ++i) {
    int64_t a = i < l.size() ? versionPart(l[i]) : 0;
    int64_t b = i < r.size() ? versionPart(r[i]) : 0;
    if (a != b) return a > b ? 1 : -1;
  }
  return 0;
}

std::shared_ptr<PluginContext> createPluginContext(const std::string& pluginPath,
                                                   std::shared_ptr<core_config::ReadWriter> config) {
  return std::make_shared<pluginContext>(std::move(config), pluginPath);
}

}  // namespace plugin
