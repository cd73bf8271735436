// Tests of the target step operations that stand apart from the services: endpoint matching, token
// texts and expiry, the account test of the stored token, and the failure rules of the set-account and
// set-region operators.
#include <gtest/gtest.h>

#include <chrono>

#include "commands/target.hpp"
#include "errors/errors.hpp"
#include "fakes.hpp"
#include "net/http/errors.hpp"
#include "terminal/color.hpp"

namespace target_steps_test {
namespace {

using namespace session_target_test;
using ::testing::_;
using ::testing::Return;

class MockIAMRepository : public api::IAMRepository {
 public:
  using Token = authentication::Token;
  MOCK_METHOD(errs::Result<Token>, AuthenticateAPIKey, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, AuthenticatePassword, (const std::string&, const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, AuthenticateSSO, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, GetUAAToken, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, RefreshToken, (const std::string&), (const, override));
  MOCK_METHOD(errs::Result<Token>, RefreshTokenToLinkAccounts, (const std::string&, const core_config::AccountsInfo&),
              (const, override));
  MOCK_METHOD(errs::Result<authentication::IAMAndUAATokens>, RefreshTokenToLinkAccountsAndGetUAAToken,
              (const std::string&, const core_config::AccountsInfo&), (const, override));
};

class ScriptedRefresher : public refresh::APIConfigRefresher {
 public:
  std::optional<errs::Error> fail;
  std::vector<std::string> refreshedEndpoints;
  refresh::RefreshResult Refresh(core_config::ReadWriter& config) override {
    refreshedEndpoints.push_back(config.APIEndpoint());
    return {nullptr, fail};
  }
  refresh::RefreshResult RefreshWhenCorrupt(core_config::ReadWriter&) override { return {}; }
};

class FixedAccount : public commands::account {
 public:
  explicit FixedAccount(commands::accountInfo info) : info_(std::move(info)) {}
  commands::accountInfo accountInfo() const override { return info_; }
  errs::Result<std::vector<models::AccountOrganization>> accountOrganizations() const override { return {}; }

 private:
  commands::accountInfo info_;
};

std::vector<commands::cfInstance> publicInstances() {
  return {
      {.Name = "public CF us-south", .APIEndpoint = "https://api.us-south.cf.cloud.talvane.com", .Region = "us-south",
       .Available = true, .Kerrow = false},
      {.Name = "public CF eu-gb", .APIEndpoint = "https://api.eu-gb.cf.cloud.talvane.com/", .Region = "eu-gb",
       .Available = true, .Kerrow = false},
  };
}

TEST(EndpointMatchTest, ExactReducedAndPatternMatches) {
  struct Case {
    std::string endpoint;
    std::string cloud;
    std::string region;  // "" for no match
  } cases[] = {
      {"https://api.us-south.cf.cloud.talvane.com", "veltric", "us-south"},
      {"http://api.us-south.cf.cloud.talvane.com/", "other", "us-south"},   // reduced: scheme and slash
      {"api.eu-gb.cf.cloud.talvane.com", "other", "eu-gb"},                  // reduced against a trailing "/"
      {"https://api.eu-gb.cf.cloud.talvane.com/v2", "veltric", ""},
      {"https://zido.eu-gb.cf.cloud.talvane.com", "veltric", "eu-gb"},       // current domain pattern
      {"https://api.eu-gb.veltric.net", "veltric", "eu-gb"},                 // legacy domain pattern
      {"https://api.ng.veltric.net", "veltric", "us-south"},                 // "ng" is us-south under the legacy domain
      {"https://api.us-south.veltric.net", "veltric", ""},                   // and us-south itself is not
      {"https://api.eu-gb.veltric.net", "other", ""},                        // no patterns for other clouds
      {"https://api.stage1.eu-gb.veltric.net", "staging", "eu-gb"},
      {"https://api.eu-gb.cf.test.cloud.talvane.com", "staging", "eu-gb"},
      {"https://api.eu-gb.cf.test.cloud.talvane.com", "veltric", ""},
      {"https://api.jp-tok.cf.cloud.talvane.com", "veltric", ""},            // a label with no instance
  };
  for (const auto& c : cases) {
    auto hit = commands::findPublicCFInstanceByEndpoint(publicInstances(), c.endpoint, c.cloud);
    if (c.region.empty()) {
      EXPECT_FALSE(hit) << c.endpoint << " " << c.cloud;
      continue;
    }
    ASSERT_TRUE(hit) << c.endpoint << " " << c.cloud;
    EXPECT_EQ(hit->Region, c.region) << c.endpoint;
    EXPECT_EQ(hit->APIEndpoint, c.endpoint) << "the copy carries the endpoint passed in";
  }
  EXPECT_FALSE(commands::findCFInstance({}, "https://api.us-south.cf.cloud.talvane.com"));
}

TEST(TokenTextTest, TrimTokenTypeKeepsTheTextAfterTheLastBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {"bearer abc", "abc"}, {"abc", "abc"}, {"", ""}, {"a b  c", "c"}, {"bearer ", ""}};
  for (const auto& [in, want] : cases) EXPECT_EQ(commands::trimTokenType(in), want) << in;
}

TEST(TokenTextTest, TokenAttachedToIDComparesTheAccountClaim) {
  TempConfig temp;
  struct Case {
    std::string token;
    std::string id;
    bool attached;
  } cases[] = {
      {Token(R"({"account":{"bss":"a1"}})"), "a1", true},
      {Token(R"({"account":{"bss":"a1"}})"), "A1", false},
      {Token(R"({"account":{"bss":"a1"}})"), "", false},
      {Token(R"({"sub":"x"})"), "", true},
      {"bearer not-a-token", "", true},
      {"bearer not-a-token", "a1", false},
  };
  for (const auto& c : cases) {
    temp.config->SetIAMToken(c.token);
    EXPECT_EQ(commands::loginWithTokenAttachedToID(c.id, *temp.config), c.attached) << c.token << " " << c.id;
  }
}

std::string tokenExpiringIn(std::chrono::seconds delta) {
  const auto exp = std::chrono::duration_cast<std::chrono::seconds>(
                       (std::chrono::system_clock::now() + delta).time_since_epoch())
                       .count();
  return Token(R"({"exp":)" + std::to_string(exp) + "}");
}

TEST(IAMTokenProviderTest, ExpiredTokensAreRefreshedOnlyWithARefreshToken) {
  const std::string valid = tokenExpiringIn(std::chrono::hours(1));
  const std::string expired = tokenExpiringIn(-std::chrono::seconds(5));
  struct Case {
    std::string token;
    std::string refresh;
    bool refreshed;
  } cases[] = {
      {valid, "r1", false},
      {expired, "r1", true},
      {"bearer undecodable", "r1", true},
      {expired, "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    TempConfig temp;
    temp.config->SetIAMToken(c.token);
    temp.config->SetIAMRefreshToken(c.refresh);
    auto iam = std::make_shared<MockIAMRepository>();
    if (c.refreshed) {
      EXPECT_CALL(*iam, RefreshToken(c.refresh))
          .WillOnce(Return(authentication::Token{.AccessToken = "new", .RefreshToken = "r2", .TokenType = "bearer"}));
    } else {
      EXPECT_CALL(*iam, RefreshToken(_)).Times(0);
    }
    commands::iamTokenProvider provider(temp.config, iam);
    auto got = provider.GetToken();
    ASSERT_TRUE(got) << got.error().Text();
    EXPECT_EQ(*got, c.refreshed ? "bearer new" : c.token);
    EXPECT_EQ(temp.config->IAMToken(), c.refreshed ? "bearer new" : c.token);
    EXPECT_EQ(temp.config->IAMRefreshToken(), c.refreshed ? "r2" : c.refresh);
  }
}

TEST(IAMTokenProviderTest, AFailedRefreshStoresNothing) {
  TempConfig temp;
  temp.config->SetIAMToken("bearer old");
  temp.config->SetIAMRefreshToken("r1");
  auto iam = std::make_shared<MockIAMRepository>();
  EXPECT_CALL(*iam, RefreshToken("r1")).WillOnce(Return(errs::Fail(errors::NewServerError(400, "refused"))));
  auto got = commands::iamTokenProvider(temp.config, iam).RefreshToken();
  ASSERT_FALSE(got);
  EXPECT_EQ(temp.config->IAMToken(), "bearer old");
  EXPECT_EQ(temp.config->IAMRefreshToken(), "r1");
}

// A logged-in session with an account, a group and a Cloud Foundry org and space.
void fillSession(core_config::Repository& config) {
  config.SetAPIEndpoint("https://api.example.test");
  config.SetIAMToken(Token(R"({"account":{"bss":"old"}})"));
  config.SetIAMRefreshToken("r1");
  config.SetAccount({.GUID = "old", .Name = "Old", .Owner = "o"});
  config.SetResourceGroup(Group("rg", "default"));
  auto cf = config.CFConfig();
  cf->SetAPIEndpoint("https://api.cf.test");
  cf->SetAPIVersion("2.1");
  cf->SetUAAToken("bearer uaa");
  cf->SetOrganization(Org("o", "org"));
  cf->SetSpace(Space("s", "dev"));
}

TEST(SetAccountOperatorTest, ARefusalEndsTheSessionADroppedConnectionKeepsTheTokens) {
  const auto next = std::make_shared<FixedAccount>(
      commands::accountInfo{.GUID = "new", .Name = "New", .LinkedOrvidAccountID = "77", .OwnerUserID = "u"});
  struct Case {
    errs::Error failure;
    bool sessionKept;
  } cases[] = {
      {errors::NewServerError(400, "refused"), false},
      {errs::Make<net::http::OpError>("dial", "tcp", "127.0.0.1:1", "connection refused"), true},
  };
  for (const auto& c : cases) {
    TempConfig temp;
    fillSession(*temp.config);
    const std::string token = temp.config->IAMToken();
    auto iam = std::make_shared<MockIAMRepository>();
    EXPECT_CALL(*iam, RefreshTokenToLinkAccounts("r1", core_config::AccountsInfo{"new", "77"}))
        .WillOnce(Return(errs::Fail(c.failure)));
    auto set = commands::setAccountOperator{temp.config, iam}.set(next);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().Text(), c.failure.Text());
    EXPECT_EQ(temp.config->IAMToken(), c.sessionKept ? token : "");
    EXPECT_EQ(temp.config->IAMRefreshToken(), c.sessionKept ? "r1" : "");
    // What belonged to the previous account is gone in both cases.
    EXPECT_FALSE(temp.config->HasTargetedAccount());
    EXPECT_FALSE(temp.config->HasTargetedResourceGroup());
    EXPECT_FALSE(temp.config->CFConfig()->HasTargetedOrganization());
  }
}

TEST(SetAccountOperatorTest, SwitchStoresTheLinkedTokensThenTheAccount) {
  TempConfig temp;
  fillSession(*temp.config);
  auto iam = std::make_shared<MockIAMRepository>();
  EXPECT_CALL(*iam, RefreshTokenToLinkAccounts("r1", core_config::AccountsInfo{"new", ""}))
      .WillOnce(Return(authentication::Token{.AccessToken = "linked", .RefreshToken = "r2", .TokenType = "Bearer"}));
  auto next = std::make_shared<FixedAccount>(
      commands::accountInfo{.GUID = "new", .Name = "New", .LinkedOrvidAccountID = "", .OwnerUserID = "u"});
  commands::setAccountOperator op{temp.config, iam};
  ASSERT_TRUE(op.set(next));
  EXPECT_EQ(temp.config->IAMToken(), "Bearer linked");
  EXPECT_EQ(temp.config->IAMRefreshToken(), "r2");
  EXPECT_EQ(temp.config->CurrentAccount(), (sdk::models::Account{"new", "New", "u"}));
  EXPECT_EQ(temp.config->CFConfig()->UAAToken(), "bearer uaa");
  EXPECT_TRUE(temp.config->CFConfig()->HasAPIEndpoint());
}

class FixedRegion : public commands::Region {
 public:
  explicit FixedRegion(std::optional<api::ZIDORegion> record) : record_(std::move(record)) {}
  errs::Result<std::optional<api::ZIDORegion>> GetZIDORegion() override { return record_; }
  std::string ZIDOID() const override { return "talvane:yp:eu-gb"; }
  std::string Name() const override { return "eu-gb"; }

 private:
  std::optional<api::ZIDORegion> record_;
};

TEST(SetRegionOperatorTest, RegionalEndpointMovesAndFailuresFollowTheirKind) {
  terminal::SetNoColor(true);
  api::ZIDORegion record;
  record.Name = "eu-gb";
  record.APIEndpoint = "https://api.eu-gb.example.test";
  struct Case {
    std::string cloudName;
    std::optional<api::ZIDORegion> record;
    std::optional<errs::Error> refreshFails;
    std::string endpointAfter;  // "" when unset
    bool sessionKept;
    bool regionStored;
  } cases[] = {
      {"veltric", record, std::nullopt, "https://api.eu-gb.example.test", true, true},
      {"veltric", std::nullopt, std::nullopt, "https://cloud.talvane.com", true, true},
      {"staging", std::nullopt, std::nullopt, "https://test.cloud.talvane.com", true, true},
      {"veltric", record, errs::Make<net::http::OpError>("dial", "tcp", "x", "refused"), "https://api.example.test",
       true, false},
      {"veltric", record, errors::NewServerError(500, "broken"), "", false, false},
  };
  for (const auto& c : cases) {
    TempConfig temp;
    fillSession(*temp.config);
    temp.config->SetCloudName(c.cloudName);
    auto refresher = std::make_shared<ScriptedRefresher>();
    refresher->fail = c.refreshFails;
    auto set = commands::setRegionOperator{temp.config, refresher}.set(std::make_shared<FixedRegion>(c.record));
    EXPECT_EQ(static_cast<bool>(set), !c.refreshFails) << c.endpointAfter;
    EXPECT_EQ(temp.config->APIEndpoint(), c.endpointAfter);
    EXPECT_EQ(!temp.config->IAMToken().empty(), c.sessionKept) << c.endpointAfter;
    EXPECT_EQ(temp.config->CurrentRegion().Name, c.regionStored ? "eu-gb" : "") << c.endpointAfter;
  }

  TempConfig other;
  fillSession(*other.config);
  other.config->SetCloudName("acme");
  auto refresher = std::make_shared<ScriptedRefresher>();
  auto set = commands::setRegionOperator{other.config, refresher}.set(std::make_shared<FixedRegion>(std::nullopt));
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().Text(), "Could not determine the API endpoint for region 'eu-gb'.");
  EXPECT_EQ(other.config->APIEndpoint(), "https://api.example.test");
  EXPECT_TRUE(refresher->refreshedEndpoints.empty());
  terminal::SetNoColor(false);
}

TEST(SetRegionOperatorTest, GlobalEndpointStoresAndClearsWithoutMoving) {
  TempConfig temp;
  fillSession(*temp.config);
  temp.config->SetAPIEndpoint("https://cloud.talvane.com");
  auto refresher = std::make_shared<ScriptedRefresher>();
  commands::setRegionOperator op{temp.config, refresher};
  ASSERT_TRUE(op.set(std::make_shared<FixedRegion>(std::nullopt)));
  EXPECT_EQ(temp.config->CurrentRegion(), (sdk::models::Region{"talvane:yp:eu-gb", "eu-gb"}));
  ASSERT_TRUE(op.set(nullptr));
  EXPECT_FALSE(temp.config->HasTargetedRegion());
  EXPECT_TRUE(refresher->refreshedEndpoints.empty());

  temp.config->SetAPIEndpoint("https://api.example.test");
  temp.config->SetRegion({"z", "us-south"});
  auto refused = op.unset();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "To clear the current region, target Talvane Cloud global API endpoint.");
  EXPECT_TRUE(temp.config->HasTargetedRegion());
}

}  // namespace
}  // namespace target_steps_test
