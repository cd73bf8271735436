// The repository's operations: targets, plug-in repositories, joined operations and the CFConfig view.
#include <nlohmann/json.hpp>

#include "common/encoding/encoding.hpp"
#include "config_fixture.hpp"
#include "support/scoped_config_home.hpp"

namespace {

using core_config_test::ConfigFixture;
using core_config_test::ReadFile;
using nlohmann::ordered_json;
using sdk::models::PluginRepo;

using Repository = ConfigFixture;

std::string token(const std::string& claims) {
  return "bearer " + encoding::Base64RawURLEncode("{}") + "." + encoding::Base64RawURLEncode(claims) + ".sig";
}

TEST_F(Repository, PluginReposAppendAndRemoveTheFirstMatchIgnoringCase) {
  auto config = open();
  EXPECT_TRUE(config->PluginRepos().empty());
  config->SetPluginRepo({"Talvane Cloud", "https://one.test"});
  config->SetPluginRepo({"Talvane Cloud", "https://two.test"});
  config->SetPluginRepo({"Ünïcode", "https://three.test"});
  EXPECT_EQ(config->PluginRepos().size(), 3u);
  EXPECT_EQ(config->PluginRepo("TALVANE cloud"), (PluginRepo{"Talvane Cloud", "https://one.test"}));
  EXPECT_EQ(config->PluginRepo("üNÏCODE"), (PluginRepo{"Ünïcode", "https://three.test"}));
  EXPECT_EQ(config->PluginRepo("missing"), std::nullopt);

  config->UnsetPluginRepo("talvane CLOUD");
  EXPECT_EQ(config->PluginRepos(),
            (std::vector<PluginRepo>{{"Talvane Cloud", "https://two.test"}, {"Ünïcode", "https://three.test"}}));
  config->UnsetPluginRepo("talvane cloud");
  config->UnsetPluginRepo("ünïcode");
  EXPECT_TRUE(ordered_json::parse(ReadFile(corePath()))["PluginRepos"].is_array());  // emptied: [] not null
}

TEST_F(Repository, UnsetOfAMissingRepositoryStillSavesAndStamps) {
  auto config = open();
  config->SetIAMToken("t");  // raw write: no stamp
  EXPECT_EQ(config->SDKVersion(), "");
  config->UnsetPluginRepo("none");
  EXPECT_EQ(config->SDKVersion(), "0.2.0");
  EXPECT_TRUE(ordered_json::parse(ReadFile(corePath()))["PluginRepos"].is_null());
}

TEST_F(Repository, TargetTests) {
  auto config = open();
  config->SetResourceGroup({"rg-guid", "", "active", true, "q"});
  EXPECT_FALSE(config->HasTargetedResourceGroup());
  config->SetResourceGroup({"rg-guid", "default", "active", true, "q"});
  EXPECT_TRUE(config->HasTargetedResourceGroup());

  config->SetAccount({"acc-guid", "", ""});
  EXPECT_TRUE(config->HasTargetedAccount());

  config->SetRegion({"zido-1", ""});
  EXPECT_FALSE(config->HasTargetedRegion());
  config->SetRegion({"zido-1", "eu-de"});
  EXPECT_TRUE(config->HasTargetedRegion());
  EXPECT_EQ(config->CurrentRegion(), (sdk::models::Region{"zido-1", "eu-de"}));
  auto doc = ordered_json::parse(ReadFile(corePath()));
  EXPECT_EQ(doc["RegionID"], "zido-1");
  EXPECT_EQ(doc["Region"], "eu-de");

  // Kerrow needs a Cloud Foundry target with an API version.
  config->SetKerrowTargeted(true);
  auto cf = config->CFConfig();
  cf->SetAPIEndpoint("https://api.cf.test");
  EXPECT_FALSE(cf->HasAPIEndpoint());
  EXPECT_FALSE(config->HasTargetedKerrow());
  EXPECT_FALSE(config->HasTargetedPublicCF());
  cf->SetAPIVersion("2.150");
  EXPECT_TRUE(config->HasTargetedCF());
  EXPECT_TRUE(config->HasTargetedKerrow());
  EXPECT_FALSE(config->HasTargetedPublicCF());
  config->SetKerrowTargeted(false);
  EXPECT_TRUE(config->HasTargetedPublicCF());
}

TEST_F(Repository, LoginAndEmailJoinBothDocuments) {
  auto config = open();
  auto cf = config->CFConfig();
  EXPECT_FALSE(config->IsLoggedIn());
  cf->SetUAAToken(token(R"({"user_name": "ann", "email": "ann@uaa.test", "user_id": "u-1"})"));
  EXPECT_TRUE(config->IsLoggedIn());
  EXPECT_EQ(config->UserEmail(), "ann@uaa.test");
  EXPECT_EQ(cf->Username(), "ann");
  EXPECT_EQ(cf->UserGUID(), "u-1");

  config->SetIAMToken(token(R"({"iam_id": "IAM-1", "email": "ann@iam.test", "account": {"orvid": "42"}})"));
  EXPECT_EQ(config->UserEmail(), "ann@iam.test");
  EXPECT_EQ(config->IAMID(), "IAM-1");
  EXPECT_EQ(config->OrvidAccountID(), "42");
}

TEST_F(Repository, SettingsChangeBothDocumentsCoreFirst) {
  auto config = open();
  config->SetTrace("/tmp/trace.log");
  config->SetLocale("de_DE");
  config->SetColorEnabled("false");
  config->SetSSLDisabled(true);
  for (const std::string& path : {corePath(), cfPath()}) {
    auto doc = ordered_json::parse(ReadFile(path));
    EXPECT_EQ(doc["Trace"], "/tmp/trace.log") << path;
    EXPECT_EQ(doc["Locale"], "de_DE") << path;
    EXPECT_EQ(doc["ColorEnabled"], "false") << path;
    EXPECT_EQ(doc["SSLDisabled"], true) << path;
  }
  EXPECT_TRUE(config->IsSSLDisabled());
}

class UnsetAndClear : public ConfigFixture {
 protected:
  void SetUp() override {
    config_ = open();
    config_->SetAPIEndpoint("https://api.test");
    config_->SetConsoleEndpoint("https://console.test");
    config_->SetIAMEndpoint("https://iam.test");
    config_->SetCloudName("cloud");
    config_->SetCloudType("public");
    config_->SetRegion({"zido-1", "eu-de"});
    config_->SetKerrowTargeted(true);
    config_->SetKerrowEnvID("env-1");
    config_->SetIAMToken("bearer iam");
    config_->SetIAMRefreshToken("refresh");
    config_->SetAccount({"acc", "Acc", "owner"});
    config_->SetResourceGroup({"rg", "default", "", true, ""});
    cf_ = config_->CFConfig();
    cf_->SetAPIEndpoint("https://api.cf.test");
    cf_->SetAPIVersion("2.0");
    cf_->SetAuthenticationEndpoint("https://login.test");
    cf_->SetUAAEndpoint("https://uaa.test");
    cf_->SetRoutingAPIEndpoint("https://routing.test");
    cf_->SetLoggregatorEndpoint("wss://log.test");
    cf_->SetDopplerEndpoint("wss://doppler.test");
    cf_->SetSSHOAuthClient("ssh-proxy");
    cf_->SetMinCFCLIVersion("6.0");
    cf_->SetUAAToken("bearer uaa");
    cf_->SetUAARefreshToken("uaa-refresh");
    cf_->SetOrganization({"org", "Org", {}});
    cf_->SetSpace({"space", "Space", false});
  }
  void expectSessionKept() {
    EXPECT_EQ(config_->IAMToken(), "bearer iam");
    EXPECT_EQ(config_->CurrentAccount().GUID, "acc");
    EXPECT_EQ(config_->CurrentResourceGroup().GUID, "rg");
    EXPECT_EQ(cf_->UAAToken(), "bearer uaa");
    EXPECT_TRUE(cf_->HasTargetedOrganization());
    EXPECT_TRUE(cf_->HasTargetedSpace());
    EXPECT_EQ(cf_->SSHOAuthClient(), "ssh-proxy");
    EXPECT_EQ(cf_->MinCFCLIVersion(), "6.0");
  }
  void expectCFEndpointsGone() {
    for (const std::string& v : {cf_->APIEndpoint(), cf_->APIVersion(), cf_->AuthenticationEndpoint(),
                                 cf_->UAAEndpoint(), cf_->RoutingAPIEndpoint(), cf_->LoggregatorEndpoint(),
                                 cf_->DopplerEndpoint()}) {
      EXPECT_EQ(v, "");
    }
  }

  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<core_config::CFConfig> cf_;
};

TEST_F(UnsetAndClear, UnsetAPIKeepsTheSession) {
  config_->UnsetAPI();
  for (const std::string& v : {config_->APIEndpoint(), config_->ConsoleEndpoint(), config_->IAMEndpoint(),
                               config_->CloudName(), config_->CloudType(), config_->KerrowEnvID()}) {
    EXPECT_EQ(v, "");
  }
  EXPECT_FALSE(config_->HasTargetedRegion());
  EXPECT_EQ(config_->CurrentRegion(), sdk::models::Region{});
  expectCFEndpointsGone();
  expectSessionKept();
  cf_->SetAPIVersion("2.0");
  cf_->SetAPIEndpoint("https://api.cf.test");
  EXPECT_FALSE(config_->HasTargetedKerrow());
}

TEST_F(UnsetAndClear, UnsetAPIOfTheViewAlsoClearsTheKerrowTarget) {
  cf_->UnsetAPI();
  expectCFEndpointsGone();
  expectSessionKept();
  EXPECT_EQ(config_->KerrowEnvID(), "");
  EXPECT_EQ(config_->APIEndpoint(), "https://api.test");
  cf_->SetAPIVersion("2.0");
  cf_->SetAPIEndpoint("https://api.cf.test");
  EXPECT_TRUE(config_->HasTargetedPublicCF());
}

TEST_F(UnsetAndClear, ClearSessionKeepsTheEndpoints) {
  cf_->SetOrganization({"org2", "Org2", {"q", "quota", 1, 2, 3, 4, true, 5}});
  EXPECT_TRUE(cf_->HasTargetedSpace());  // the space survives a new organisation
  config_->ClearSession();
  EXPECT_FALSE(config_->IsLoggedIn());
  EXPECT_EQ(config_->IAMRefreshToken(), "");
  EXPECT_EQ(config_->CurrentAccount(), sdk::models::Account{});
  EXPECT_EQ(config_->CurrentResourceGroup(), sdk::models::ResourceGroup{});
  EXPECT_EQ(cf_->UAARefreshToken(), "");
  EXPECT_EQ(cf_->CurrentOrganization(), sdk::models::OrganizationFields{});
  EXPECT_EQ(cf_->CurrentSpace(), sdk::models::SpaceFields{});
  EXPECT_EQ(config_->APIEndpoint(), "https://api.test");
  EXPECT_EQ(config_->CurrentRegion().Name, "eu-de");
  EXPECT_EQ(cf_->APIEndpoint(), "https://api.cf.test");

  // Everything reached the disk.
  auto reopened = open();
  EXPECT_FALSE(reopened->IsLoggedIn());
  EXPECT_EQ(reopened->CFConfig()->APIEndpoint(), "https://api.cf.test");
}

TEST(NewCoreConfig, UsesTheDocumentsOfTheConfigurationFolder) {
  test_support::ScopedConfigHome home;
  auto config = core_config::NewCoreConfig([](const errs::Error& e) { ADD_FAILURE() << e.Text(); });
  config->SetAPIEndpoint("https://api.test");
  config->CFConfig()->SetAPIEndpoint("https://api.cf.test");
  EXPECT_EQ(ordered_json::parse(ReadFile(home.Sub("config.json")))["APIEndpoint"], "https://api.test");
  EXPECT_EQ(ordered_json::parse(ReadFile(home.Sub(".cf/config.json")))["Target"], "https://api.cf.test");
}

TEST_F(Repository, NumbersAndSwitches) {
  auto config = open();
  config->SetHTTPTimeout(90);
  config->SetCheckCLIVersionDisabled(true);
  config->SetUsageStatsDisabled(true);
  config->SetUpdateRetryCheckInterval(std::chrono::minutes(5));
  config->SetUpdateNotificationInterval(std::chrono::nanoseconds(-1));
  config->SetCLIInfoEndpoint("https://info.test");
  auto reopened = open();
  EXPECT_EQ(reopened->HTTPTimeout(), 90);
  EXPECT_TRUE(reopened->CheckCLIVersionDisabled());
  EXPECT_TRUE(reopened->UsageStatsDisabled());
  EXPECT_EQ(reopened->UpdateRetryCheckInterval(), std::chrono::minutes(5));
  EXPECT_EQ(reopened->UpdateNotificationInterval(), std::chrono::nanoseconds(-1));
  EXPECT_EQ(reopened->CLIInfoEndpoint(), "https://info.test");
}

}  // namespace
