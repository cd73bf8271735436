// Tests of the "api" command over a scripted refresher: endpoint normalisation, when the session goes,
// the certificate setting and the shared REST client, and what a failed refresh leaves behind.
#include "commands/api_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "errors/errors.hpp"
#include "session_fixture.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class textWarning : public refresh::Warning {
 public:
  std::string Warn() const override { return "plain http, 100% insecure"; }
};

// Records what the configuration held when it was asked, then answers as scripted.
class ScriptedRefresher : public refresh::APIConfigRefresher {
 public:
  std::optional<errs::Error> fail;
  bool warn = false;
  std::vector<std::string> endpoints;
  std::vector<bool> sslDisabled;

  refresh::RefreshResult Refresh(core_config::ReadWriter& config) override {
    endpoints.push_back(config.APIEndpoint());
    sslDisabled.push_back(config.IsSSLDisabled());
    if (fail) return {nullptr, fail};
    config.SetConsoleEndpoint("https://console.example.com");
    config.SetCloudType("public");
    return {warn ? std::make_shared<textWarning>() : nullptr, std::nullopt};
  }
  refresh::RefreshResult RefreshWhenCorrupt(core_config::ReadWriter&) override { return {}; }
};

class NoCLIInfo : public api::CLIInfoRepository {
 public:
  errs::Result<models::CLIInfo> GetCLIInfo() override { return errs::Fail("unreachable"); }
};

class ApiTest : public ::testing::Test, protected session_test::SessionTest {
 protected:
  ApiTest() {
    restClient->HTTPClient = http0;
    command = commands::NewApi(*ui, config, refresher, std::make_shared<NoCLIInfo>(), restClient);
  }

  errs::Result<> run(std::vector<std::string> args, std::map<std::string, std::string, std::less<>> flags = {}) {
    session_test::FlagContext context;
    context.args = std::move(args);
    context.flags = std::move(flags);
    return command->Run(context);
  }

  void logIn() {
    config->SetIAMToken("Bearer abc");
    config->SetIAMRefreshToken("refresh");
    config->SetAccount({"acc-1", "Account", "owner"});
    config->CFConfig()->SetUAAToken("bearer uaa");
  }

  std::shared_ptr<ScriptedRefresher> refresher = std::make_shared<ScriptedRefresher>();
  std::shared_ptr<rest::Client> restClient = std::make_shared<rest::Client>();
  std::shared_ptr<net::http::Client> http0 = std::make_shared<net::http::Client>();
  std::shared_ptr<commands::Api> command;
};

TEST(NormalizeAPIEndpoint, AddsSecureSchemeAndDropsOneTrailingSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"api.example.com", "https://api.example.com"},
      {"https://api.example.com/", "https://api.example.com"},
      {"http://api.example.com", "http://api.example.com"},
      {"https://api.example.com//", "https://api.example.com/"},
      {"HTTPS://api.example.com:8443/v1/", "https://api.example.com:8443/v1"},
  };
  for (const auto& [given, want] : cases) {
    auto got = commands::normalizeAPIEndpoint(given);
    ASSERT_TRUE(got) << given << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << given;
  }
  EXPECT_FALSE(commands::normalizeAPIEndpoint("://no-scheme"));
  EXPECT_FALSE(commands::normalizeAPIEndpoint("https://api.example.com/%zz"));
}

TEST_F(ApiTest, FreshConfigurationShowsTheDefaultEndpoint) {
  ASSERT_TRUE(run({}));
  EXPECT_EQ(out.str(),
            "No api endpoint set. Use 'vt api' to set an endpoint\nDefault api endpoint: " +
                commands::DefaultAPIEndpoint() + "\n");
  EXPECT_THAT(commands::DefaultAPIEndpoint(), ::testing::StartsWith("https://"));
}

TEST_F(ApiTest, SettingStoresTheNormalisedEndpointAndReportsTheLogin) {
  ASSERT_TRUE(run({"api.example.com/"}));
  EXPECT_EQ(config->APIEndpoint(), "https://api.example.com");
  EXPECT_EQ(config->CloudType(), "public");
  EXPECT_EQ(out.str(),
            "Setting api endpoint to api.example.com/...\nOK\n\nAPI endpoint: https://api.example.com\n"
            "Not logged in. Use 'vt login' to log in.\n");
}

TEST_F(ApiTest, SameEndpointKeepsTheSessionAnotherOneDropsIt) {
  config->SetAPIEndpoint("https://api.example.com");
  config->SetRegion({"r-1", "us-south"});
  logIn();
  ASSERT_TRUE(run({"https://api.example.com/"}));
  EXPECT_EQ(config->IAMToken(), "Bearer abc");
  EXPECT_EQ(config->CurrentAccount().GUID, "acc-1");
  EXPECT_EQ(config->CFConfig()->UAAToken(), "bearer uaa");
  EXPECT_EQ(config->CurrentRegion().Name, "us-south");
  EXPECT_THAT(out.str(), Not(HasSubstr("Not logged in")));

  resetUI();
  command = commands::NewApi(*ui, config, refresher, std::make_shared<NoCLIInfo>(), restClient);
  ASSERT_TRUE(run({"https://other.example.com"}));
  EXPECT_EQ(config->IAMToken(), "");
  EXPECT_EQ(config->IAMRefreshToken(), "");
  EXPECT_FALSE(config->HasTargetedAccount());
  EXPECT_EQ(config->CFConfig()->UAAToken(), "");
  EXPECT_FALSE(config->HasTargetedRegion());
  EXPECT_THAT(out.str(), HasSubstr("Not logged in. Use 'vt login' to log in."));
}

TEST_F(ApiTest, WarningIsPrintedBeforeOKAndNotReadAsAFormat) {
  refresher->warn = true;
  ASSERT_TRUE(run({"http://api.example.com"}));
  EXPECT_EQ(config->APIEndpoint(), "http://api.example.com");
  EXPECT_THAT(out.str(), HasSubstr("...\nWarning: plain http, 100% insecure\n\nOK\n"));
}

TEST_F(ApiTest, SkipSSLValidationIsStoredBeforeTheRefreshAndSwapsTheHTTPClient) {
  ASSERT_TRUE(run({"https://api.example.com"}, {{"skip-ssl-validation", "true"}}));
  EXPECT_EQ(refresher->sslDisabled, std::vector<bool>{true});
  EXPECT_TRUE(config->IsSSLDisabled());
  ASSERT_NE(restClient->HTTPClient, http0);

  // An unchanged setting leaves the client alone.
  const auto http1 = restClient->HTTPClient;
  ASSERT_TRUE(run({"https://api.example.com"}, {{"skip-ssl-validation", "true"}}));
  EXPECT_EQ(restClient->HTTPClient, http1);
}

TEST_F(ApiTest, SkipSSLValidationWithoutEndpointOnlyShows) {
  config->SetAPIEndpoint("https://api.example.com");
  ASSERT_TRUE(run({}, {{"skip-ssl-validation", "true"}}));
  EXPECT_FALSE(config->IsSSLDisabled());
  EXPECT_TRUE(refresher->endpoints.empty());
  EXPECT_EQ(out.str(), "API endpoint: https://api.example.com\n");
}

TEST_F(ApiTest, UntrustedCertificateLeavesNoEndpointAndChecksOn) {
  config->SetAPIEndpoint("https://old.example.com");
  logIn();
  refresher->fail = errors::NewInvalidSSLCert("https://api.example.com/v2/info", "self-signed");
  auto result = run({"https://api.example.com"}, {{"skip-ssl-validation", "true"}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Text(),
            "Invalid SSL Cert for https://api.example.com/v2/info\n"
            "TIP: Use 'vt api --skip-ssl-validation' to continue with an insecure API endpoint");
  EXPECT_FALSE(config->HasAPIEndpoint());
  EXPECT_FALSE(config->IsSSLDisabled());
  EXPECT_FALSE(config->IsLoggedIn());
  EXPECT_THAT(out.str(), Not(HasSubstr("OK")));
}

TEST_F(ApiTest, OtherRefreshErrorsAndParseErrorsComeBackUnchanged) {
  refresher->fail = errs::New("dial tcp: connection refused");
  auto refused = run({"https://api.example.com"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "dial tcp: connection refused");
  EXPECT_FALSE(config->HasAPIEndpoint());

  auto unparsable = run({"://x"});
  ASSERT_FALSE(unparsable);
  EXPECT_EQ(unparsable.error().Text(), "parse \"://x\": missing protocol scheme");
  EXPECT_EQ(refresher->endpoints.size(), 1u);
}

TEST_F(ApiTest, UnsetIgnoresTheEndpointAndKeepsTokens) {
  config->SetAPIEndpoint("https://api.example.com");
  config->SetRegion({"r-1", "us-south"});
  config->SetKerrowTargeted(true);
  logIn();
  ASSERT_TRUE(run({"https://other.example.com"}, {{"unset", "true"}}));
  EXPECT_TRUE(refresher->endpoints.empty());
  EXPECT_FALSE(config->HasAPIEndpoint());
  EXPECT_FALSE(config->HasTargetedRegion());
  EXPECT_FALSE(config->HasTargetedKerrow());
  EXPECT_EQ(config->IAMToken(), "Bearer abc");
  EXPECT_EQ(config->CurrentAccount().GUID, "acc-1");
  EXPECT_EQ(out.str(), "Unsetting api endpoint...\nOK\n\nNo api endpoint set.\n");
}

TEST(HandleInvalidSSLError, PassesOtherErrorsThrough) {
  const errs::Error plain = errs::New("boom");
  EXPECT_TRUE(commands::handleInvalidSSLError(plain) == plain);
}

}  // namespace
