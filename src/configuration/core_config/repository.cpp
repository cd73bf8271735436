// The configuration repository: the core document's operations and the ones joined with the Cloud Foundry half.
#include "configuration/core_config/repository.hpp"

#include "common/jsonrec/codec.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "configuration/core_config/stores.hpp"
#include "configuration/core_config/token_info.hpp"
#include "veltric/env.hpp"

namespace core_config {

namespace {

void stampSDKVersion(VTConfigData& data) { data.SDKVersion = veltric::Version.String(); }

class repository : public Repository {
 public:
  repository(std::shared_ptr<vtConfig> vt, std::shared_ptr<cfConfigWrapper> cf) : vt_(std::move(vt)), cf_(std::move(cf)) {}

  errs::Result<> Load() override { return vt_->load(); }

  std::string APIEndpoint() const override { return text(&VTConfigData::APIEndpoint); }
  bool HasAPIEndpoint() const override { return !APIEndpoint().empty(); }
  void SetAPIEndpoint(const std::string& v) override { set(&VTConfigData::APIEndpoint, v); }
  std::string ConsoleEndpoint() const override { return text(&VTConfigData::ConsoleEndpoint); }
  void SetConsoleEndpoint(const std::string& v) override { set(&VTConfigData::ConsoleEndpoint, v); }
  std::string IAMEndpoint() const override { return text(&VTConfigData::IAMEndpoint); }
  void SetIAMEndpoint(const std::string& v) override { set(&VTConfigData::IAMEndpoint, v); }
  std::string CloudName() const override { return text(&VTConfigData::CloudName); }
  void SetCloudName(const std::string& v) override { set(&VTConfigData::CloudName, v); }
  std::string CloudType() const override { return text(&VTConfigData::CloudType); }
  void SetCloudType(const std::string& v) override { set(&VTConfigData::CloudType, v); }
  std::string CLIInfoEndpoint() const override { return text(&VTConfigData::CLIInfoEndpoint); }
  void SetCLIInfoEndpoint(const std::string& v) override { set(&VTConfigData::CLIInfoEndpoint, v); }
  std::string SDKVersion() const override { return text(&VTConfigData::SDKVersion); }

  sdk::models::Region CurrentRegion() const override {
    return vt_->read([](const VTConfigData& d) { return sdk::models::Region{d.RegionID, d.Region}; });
  }
  bool HasTargetedRegion() const override { return !text(&VTConfigData::Region).empty(); }
  void SetRegion(const sdk::models::Region& region) override {
    vt_->write([&](VTConfigData& d) {
      d.RegionID = region.ZIDOID;
      d.Region = region.Name;
    });
  }
  sdk::models::Account CurrentAccount() const override { return get(&VTConfigData::Account); }
  bool HasTargetedAccount() const override {
    return vt_->read([](const VTConfigData& d) { return !d.Account.GUID.empty(); });
  }
  void SetAccount(const sdk::models::Account& account) override { set(&VTConfigData::Account, account); }
  sdk::models::ResourceGroup CurrentResourceGroup() const override { return get(&VTConfigData::ResourceGroup); }
  bool HasTargetedResourceGroup() const override {
    return vt_->read(
        [](const VTConfigData& d) { return !d.ResourceGroup.GUID.empty() && !d.ResourceGroup.Name.empty(); });
  }
  void SetResourceGroup(const sdk::models::ResourceGroup& group) override { set(&VTConfigData::ResourceGroup, group); }

  std::string KerrowEnvID() const override { return text(&VTConfigData::KerrowEnvID); }
  void SetKerrowEnvID(const std::string& v) override { set(&VTConfigData::KerrowEnvID, v); }
  void SetKerrowTargeted(bool v) override { set(&VTConfigData::KerrowTargeted, v); }
  bool HasTargetedCF() const override { return cf_->HasAPIEndpoint(); }
  bool HasTargetedKerrow() const override { return HasTargetedCF() && get(&VTConfigData::KerrowTargeted); }
  bool HasTargetedPublicCF() const override { return HasTargetedCF() && !get(&VTConfigData::KerrowTargeted); }

  std::string IAMToken() const override { return text(&VTConfigData::IAMToken); }
  void SetIAMToken(const std::string& token) override { setRaw(&VTConfigData::IAMToken, "IAMToken", token); }
  std::string IAMRefreshToken() const override { return text(&VTConfigData::IAMRefreshToken); }
  void SetIAMRefreshToken(const std::string& token) override {
    setRaw(&VTConfigData::IAMRefreshToken, "IAMRefreshToken", token);
  }
  errs::Result<TokenPair> RefreshIAMTokens(const TokenRefresher& refresher) override {
    return refreshTokenPair(*vt_, &VTConfigData::IAMToken, &VTConfigData::IAMRefreshToken,
                            TokenPair{"IAMToken", "IAMRefreshToken"}, refresher);
  }
  std::string IAMID() const override { return NewIAMTokenInfo(IAMToken()).IAMID; }
  std::string OrvidAccountID() const override { return NewIAMTokenInfo(IAMToken()).Accounts.OrvidAccountID; }
  std::string UserEmail() const override {
    std::string email = NewIAMTokenInfo(IAMToken()).UserEmail;
    return email.empty() ? cf_->UserEmail() : email;
  }
  bool IsLoggedIn() const override { return !IAMToken().empty() || cf_->IsLoggedIn(); }

  std::vector<sdk::models::PluginRepo> PluginRepos() const override {
    return vt_->read(
        [](const VTConfigData& d) { return d.PluginRepos.value_or(std::vector<sdk::models::PluginRepo>{}); });
  }
  std::optional<sdk::models::PluginRepo> PluginRepo(const std::string& name) const override {
    return vt_->read([&](const VTConfigData& d) { return repoNamed(d, name); });
  }
  void SetPluginRepo(const sdk::models::PluginRepo& repo) override {
    vt_->write([&](VTConfigData& d) {
      if (!d.PluginRepos) d.PluginRepos.emplace();
      d.PluginRepos->push_back(repo);
    });
  }
  errs::Result<std::optional<sdk::models::PluginRepo>> AddPluginRepo(const sdk::models::PluginRepo& repo) override {
    using Out = errs::Result<std::optional<sdk::models::PluginRepo>>;
    return vt_->locked([&](const vtConfig::Reread& reread, const VTConfigData& held, const vtConfig::Change& change) -> Out {
      const auto stored = reread();
      if (auto taken = repoNamed(stored ? *stored : held, repo.Name)) return taken;
      change([&](VTConfigData& d, jsonrec::Json& raw) {
        if (!d.PluginRepos) d.PluginRepos.emplace();
        d.PluginRepos->push_back(repo);
        jsonrec::SetMember(raw, "PluginRepos", jsonrec::ToJson(*d.PluginRepos));
      });
      return std::nullopt;
    });
  }
  void UnsetPluginRepo(const std::string& name) override {
    vt_->write([&](VTConfigData& d) {
      if (!d.PluginRepos) return;
      auto& repos = *d.PluginRepos;
      for (auto it = repos.begin(); it != repos.end(); ++it) {
        if (text::EqualLowered(it->Name, name)) {
          repos.erase(it);
          return;
        }
      }
    });
  }

  bool IsSSLDisabled() const override { return get(&VTConfigData::SSLDisabled); }
  std::string Locale() const override { return text(&VTConfigData::Locale); }
  std::string Trace() const override { return text(&VTConfigData::Trace); }
  std::string ColorEnabled() const override { return text(&VTConfigData::ColorEnabled); }
  void SetSSLDisabled(bool v) override {
    set(&VTConfigData::SSLDisabled, v);
    cf_->SetSSLDisabled(v);
  }
  void SetLocale(const std::string& v) override {
    set(&VTConfigData::Locale, v);
    cf_->SetLocale(v);
  }
  void SetTrace(const std::string& v) override {
    set(&VTConfigData::Trace, v);
    cf_->SetTrace(v);
  }
  void SetColorEnabled(const std::string& v) override {
    set(&VTConfigData::ColorEnabled, v);
    cf_->SetColorEnabled(v);
  }

  int64_t HTTPTimeout() const override { return get(&VTConfigData::HTTPTimeout); }
  void SetHTTPTimeout(int64_t v) override { set(&VTConfigData::HTTPTimeout, v); }
  bool CheckCLIVersionDisabled() const override { return get(&VTConfigData::CheckCLIVersionDisabled); }
  void SetCheckCLIVersionDisabled(bool v) override { set(&VTConfigData::CheckCLIVersionDisabled, v); }
  bool UsageStatsDisabled() const override { return get(&VTConfigData::UsageStatsDisabled); }
  void SetUsageStatsDisabled(bool v) override { set(&VTConfigData::UsageStatsDisabled, v); }
  std::chrono::nanoseconds UpdateCheckInterval() const override { return get(&VTConfigData::UpdateCheckInterval); }
  void SetUpdateCheckInterval(std::chrono::nanoseconds v) override { set(&VTConfigData::UpdateCheckInterval, v); }
  std::chrono::nanoseconds UpdateRetryCheckInterval() const override {
    return get(&VTConfigData::UpdateRetryCheckInterval);
  }
  void SetUpdateRetryCheckInterval(std::chrono::nanoseconds v) override {
    set(&VTConfigData::UpdateRetryCheckInterval, v);
  }
  std::chrono::nanoseconds UpdateNotificationInterval() const override {
    return get(&VTConfigData::UpdateNotificationInterval);
  }
  void SetUpdateNotificationInterval(std::chrono::nanoseconds v) override {
    set(&VTConfigData::UpdateNotificationInterval, v);
  }

  std::shared_ptr<core_config::CFConfig> CFConfig() const override { return cf_; }

  void UnsetAPI() override {
    vt_->write([](VTConfigData& d) {
      d.APIEndpoint.clear();
      d.Region.clear();
      d.RegionID.clear();
      d.ConsoleEndpoint.clear();
      d.IAMEndpoint.clear();
      d.CloudName.clear();
      d.CloudType.clear();
    });
    vt_->write([](VTConfigData& d) {
      d.KerrowTargeted = false;
      d.KerrowEnvID.clear();
    });
    cf_->UnsetAPIOfDocument();
  }

  void ClearSession() override {
    vt_->write([](VTConfigData& d) {
      d.IAMToken.clear();
      d.IAMRefreshToken.clear();
      d.Account = {};
      d.ResourceGroup = {};
    });
    cf_->ClearSession();
  }

 private:
  template <class M>
  M get(M VTConfigData::*field) const {
    return vt_->read([field](const VTConfigData& d) { return d.*field; });
  }
  std::string text(std::string VTConfigData::*field) const { return get(field); }
  template <class M>
  void set(M VTConfigData::*field, const M& value) {
    vt_->write([&](VTConfigData& d) { d.*field = value; });
  }
  void setRaw(std::string VTConfigData::*field, const char* key, const std::string& value) {
    vt_->writeRaw([&](VTConfigData& d, jsonrec::Json& raw) {
      d.*field = value;
      jsonrec::SetMember(raw, key, value);
    });
  }

  // The first repository whose name equals `name` without regard to letter case.
  static std::optional<sdk::models::PluginRepo> repoNamed(const VTConfigData& d, const std::string& name) {
    if (d.PluginRepos) {
      for (const auto& repo : *d.PluginRepos) {
        if (text::EqualFold(repo.Name, name)) return repo;
      }
    }
    return std::nullopt;
  }

  std::shared_ptr<vtConfig> vt_;
  std::shared_ptr<cfConfigWrapper> cf_;
};

}  // namespace

std::shared_ptr<vtConfig> createVeltricConfigFromPersistor(std::shared_ptr<configuration::Persistor> persistor,
                                                           OnError onError) {
  return std::make_shared<vtConfig>(NewVTConfigData(), std::move(persistor), std::move(onError), "SDKVersion",
                                    &stampSDKVersion);
}

std::shared_ptr<Repository> NewCoreConfig(OnError onError) {
  return NewCoreConfigFromPath(config_helpers::CFConfigFilePath(), config_helpers::ConfigFilePath(),
                               std::move(onError));
}

std::shared_ptr<Repository> NewCoreConfigFromPath(const std::string& cfConfigPath, const std::string& coreConfigPath,
                                                  OnError onError) {
  return NewCoreConfigFromPersistor(std::make_shared<configuration::DiskPersistor>(cfConfigPath),
                                    std::make_shared<configuration::DiskPersistor>(coreConfigPath),
                                    std::move(onError));
}

std::shared_ptr<Repository> NewCoreConfigFromPersistor(std::shared_ptr<configuration::Persistor> cfPersistor,
                                                       std::shared_ptr<configuration::Persistor> corePersistor,
                                                       OnError onError) {
  auto vt = createVeltricConfigFromPersistor(std::move(corePersistor), onError);
  auto cf = createCFConfigFromPersistor(std::move(cfPersistor), std::move(onError));
  auto pair = std::make_shared<storePair>();
  vt->joinPair(pair, 0);
  cf->joinPair(pair, 1);
  return std::make_shared<repository>(vt, std::make_shared<cfConfigWrapper>(cf, vt));
}

}  // namespace core_config
