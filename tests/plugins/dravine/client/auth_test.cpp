// Tests of the sign-in repository against a fake identity service and infrastructure API on
// 127.0.0.1: the forms sent, the one refresh of an expired token, and the failures.
#include "plugins/dravine/client/auth.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/encoding/encoding.hpp"
#include "configuration/core_config/repository.hpp"
#include "net/url/url.hpp"
#include "plugins/dravine/errors/errors.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"

namespace client {
namespace {

using test_support::Reply;

const std::string kToken = R"({"orvid_token":"ot-1","orvid_user_id":77,"token_type":"Bearer","expires_in":3600})";

class SignIn : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Unset("IAM_ENDPOINT").Unset("TALVANECLOUD_TRACE").Unset("VELTRIC_TRACE");
    std::filesystem::create_directories(home.Sub("plugins/dv"));
    std::ofstream(home.Sub("plugins/dv/config.json")) << "{}";
    config = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    config->SetIAMEndpoint(iam.URL());
    config->SetIAMToken("Bearer at-1");
    config->SetIAMRefreshToken("rt-1");
    context = plugin::createPluginContext(home.Sub("plugins/dv"), config);
    repo = NewOrvidAuthRepository(context, std::make_shared<rest::Client>());
  }

  // The form fields of the request, decoded.
  static net::url::Values form(const test_support::RecordedRequest& request) {
    auto values = net::url::ParseQuery(request.Body);
    EXPECT_TRUE(values.has_value()) << request.Body;
    return values.value_or(net::url::Values{});
  }

  test_support::ScopedEnv env;
  test_support::ScopedConfigHome home;
  test_support::FakeServer iam;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<plugin::PluginContext> context;
  std::shared_ptr<OrvidAuthRepository> repo;
};

TEST_F(SignIn, TokenExchangeFormsOfEachOperation) {
  iam.Route("POST", "/oidc/token", Reply{200, {{"Content-Type", "application/json"}}, kToken});
  struct Case {
    std::string name;
    std::function<errs::Result<OrvidToken>()> call;
    std::map<std::string, std::string> added;
  };
  const Case cases[] = {
      {"token", [&] { return repo->AuthenticateIAMWithIAMToken(12345); }, {}},
      {"question", [&] { return repo->AuthenticateIAMWith2FASecurityQuestion(12345, 101, "blue"); },
       {{"securityQuestionId", "101"}, {"securityQuestionAnswer", "blue"}}},
      {"totp", [&] { return repo->AuthenticateIAMWith2FATOTP(12345, "123456"); },
       {{"vendor", "TOTP"}, {"securityCode", "123456"}}},
      {"verisign", [&] { return repo->AuthenticateIAMWith2FAVerisign(12345, "v-1"); },
       {{"vendor", "VERISIGN"}, {"securityCode", "v-1"}}},
      {"phone", [&] { return repo->AuthenticateIAMWith2FAPhoneFactor(12345, "pt-1"); },
       {{"vendor", "PHONE_FACTOR"}, {"authenticationToken", "pt-1"}}},
      {"mfa all", [&] { return repo->AuthenticateIAMWithMFA(12345, 102, "a b", "c-1", "pt-2", "TOTP"); },
       {{"securityQuestionId", "102"},
        {"securityQuestionAnswer", "a b"},
        {"securityCode", "c-1"},
        {"vendor", "TOTP"},
        {"authenticationToken", "pt-2"}}},
      // A question is sent only with both its id and an answer.
      {"mfa id 0", [&] { return repo->AuthenticateIAMWithMFA(12345, 0, "answer", "", "", ""); }, {}},
      {"mfa no answer", [&] { return repo->AuthenticateIAMWithMFA(12345, 101, "", "", "", "PHONE_FACTOR"); },
       {{"vendor", "PHONE_FACTOR"}}},
  };
  for (const auto& c : cases) {
    const std::size_t before = iam.Requests().size();
    auto token = c.call();
    ASSERT_TRUE(token.has_value()) << c.name << ": " << token.error().Text();
    EXPECT_EQ(token->Token, "ot-1") << c.name;
    EXPECT_EQ(token->UserId, 77) << c.name;
    auto requests = iam.Requests();
    ASSERT_EQ(requests.size(), before + 1) << c.name;
    const auto& sent = requests.back();
    EXPECT_EQ(sent.Header("Authorization"), "Basic " + encoding::Base64StdEncode("vt:vt")) << c.name;
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded") << c.name;
    EXPECT_EQ(sent.Header("Accept"), "application/json") << c.name;
    std::map<std::string, std::string> want = {{"response_type", "orvid_portal"},
                                               {"grant_type", "urn:talvane:params:oauth:grant-type:derive"},
                                               {"orvid_account", "12345"},
                                               {"access_token", "at-1"}};
    want.insert(c.added.begin(), c.added.end());
    std::map<std::string, std::string> got;
    for (const auto& [name, values] : form(sent)) {
      EXPECT_EQ(values.size(), 1u) << c.name << " " << name;
      got[name] = values.front();
    }
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST_F(SignIn, StoredTokenWithoutExactlyOneBlankSendsNoAccessToken) {
  EXPECT_EQ(AccessTokenOf("Bearer x"), "x");
  EXPECT_EQ(AccessTokenOf("x"), "");
  EXPECT_EQ(AccessTokenOf("Bearer x y"), "");
  EXPECT_EQ(AccessTokenOf(""), "");
  config->SetIAMToken("justatoken");
  iam.Route("POST", "/oidc/token", Reply{200, {}, kToken});
  ASSERT_TRUE(repo->AuthenticateIAMWithIAMToken(1).has_value());
  auto values = form(iam.Requests().back());
  ASSERT_TRUE(values.Has("access_token"));
  EXPECT_EQ(values.Get("access_token"), "");
}

TEST_F(SignIn, ExpiredTokenIsRefreshedOnceAndTheRequestRepeatedOnce) {
  const std::string expired = R"({"errorCode":"VTNIM0402E","errorMessage":"expired"})";
  int calls = 0;
  iam.Route("POST", "/oidc/token", [&](const test_support::RecordedRequest&) {
    return ++calls == 1 ? Reply{400, {}, expired} : Reply{200, {}, kToken};
  });
  iam.Route("POST", "/identity/token",
            Reply{200, {}, R"({"access_token":"at-2","refresh_token":"rt-2","token_type":"Bearer","expires_in":3600})"});
  auto token = repo->AuthenticateIAMWith2FATOTP(9, "111111");
  ASSERT_TRUE(token.has_value()) << token.error().Text();
  auto requests = iam.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(form(requests[1]).Get("refresh_token"), "rt-1");
  EXPECT_EQ(form(requests[2]).Get("access_token"), "at-2");
  EXPECT_EQ(form(requests[2]).Get("securityCode"), "111111");
  // The host keeps the new tokens.
  EXPECT_EQ(config->IAMToken(), "Bearer at-2");
  EXPECT_EQ(config->IAMRefreshToken(), "rt-2");

  // A second expiry after the refresh is final.
  calls = -10;
  iam.Route("POST", "/oidc/token", Reply{400, {}, expired});
  auto again = repo->AuthenticateIAMWithIAMToken(9);
  ASSERT_FALSE(again.has_value());
  const auto* orvid = again.error().As<dravine::errors::OrvidError>();
  ASSERT_NE(orvid, nullptr) << again.error().Text();
  EXPECT_EQ(orvid->ErrorCode, "VTNIM0402E");
  EXPECT_EQ(iam.Requests().size(), 6u);  // token, refresh, token
}

TEST_F(SignIn, FailedRefreshIsReported) {
  iam.Route("POST", "/oidc/token", Reply{401, {}, R"({"errorCode":"VTNIM0402E"})"});
  iam.Route("POST", "/identity/token", Reply{400, {}, R"({"errorCode":"BXNIM0407E","errorMessage":"bad refresh"})"});
  auto token = repo->AuthenticateIAMWithIAMToken(9);
  ASSERT_FALSE(token.has_value());
  EXPECT_TRUE(token.error().Text().starts_with("Failed to refresh IAM token.\n")) << token.error().Text();
  EXPECT_EQ(iam.Requests().size(), 2u);
}

TEST_F(SignIn, FailuresOtherThanACodedErrorNameTheStatusNotTheTokens) {
  struct Case {
    Reply reply;
    std::string want;
  };
  const Case cases[] = {
      {{500, {}, "<html>at-1 oops</html>"}, "The token request failed with HTTP status 500."},
      {{400, {}, R"({"errorMessage":"no code at-1"})"}, "The token request failed with HTTP status 400."},
      {{200, {}, "not json"}, "The identity service's reply holds no token."},
      {{200, {}, "{}"}, "The identity service's reply holds no token."},
  };
  for (const auto& c : cases) {
    iam.Route("POST", "/oidc/token", c.reply);
    auto token = repo->AuthenticateIAMWithIAMToken(9);
    ASSERT_FALSE(token.has_value()) << c.reply.Body;
    EXPECT_EQ(token.error().Text(), c.want) << c.reply.Body;
    EXPECT_EQ(token.error().Text().find("at-1"), std::string::npos);
  }
  // A second-factor demand comes back as the service's document.
  iam.Route("POST", "/oidc/token",
            Reply{400, {}, R"({"errorCode":"VTNIM0400E","errorMessage":"factor","requirements":{"code":"Dravine_Exception_User_Customer_InvalidSecurityCode","error":"need code"}})"});
  auto demand = repo->AuthenticateIAMWithIAMToken(9);
  ASSERT_FALSE(demand.has_value());
  const auto* orvid = demand.error().As<dravine::errors::OrvidError>();
  ASSERT_NE(orvid, nullptr);
  EXPECT_EQ(orvid->ErrorCode, "VTNIM0400E");
  EXPECT_EQ(orvid->Description(), "need code");
}

TEST_F(SignIn, UnreachableServiceIsReported) {
  const int port = test_support::ClosedPort();
  config->SetIAMEndpoint("http://127.0.0.1:" + std::to_string(port));
  auto token = repo->AuthenticateIAMWithIAMToken(9);
  ASSERT_FALSE(token.has_value());
  EXPECT_TRUE(token.error().Text().starts_with("The token request failed: ")) << token.error().Text();
}

TEST_F(SignIn, PhoneStartSendsTheRefreshTokenAndRetriesWithTheNewOne) {
  int calls = 0;
  iam.Route("POST", "/oidc/token/initiate", [&](const test_support::RecordedRequest&) {
    return ++calls == 1 ? Reply{400, {}, R"({"errorCode":"VTNIM0402E"})"}
                        : Reply{200, {}, R"({"authenticationToken":"phone-1"})"};
  });
  iam.Route("POST", "/identity/token",
            Reply{200, {}, R"({"access_token":"at-2","refresh_token":"rt-2","token_type":"Bearer","expires_in":3600})"});
  auto started = repo->InitIAMPhoneAuthentication(555);
  ASSERT_TRUE(started.has_value()) << started.error().Text();
  EXPECT_EQ(started->Token, "phone-1");
  auto requests = iam.Requests();
  ASSERT_EQ(requests.size(), 3u);
  auto first = form(requests[0]);
  EXPECT_EQ(first.Get("grant_type"), "refresh_token");
  EXPECT_EQ(first.Get("vendor"), "PHONE_FACTOR");
  EXPECT_EQ(first.Get("orvid_account"), "555");
  EXPECT_EQ(first.Get("refresh_token"), "rt-1");
  EXPECT_EQ(first.Get("response_type"), "orvid_portal");
  EXPECT_EQ(form(requests[2]).Get("refresh_token"), "rt-2");
}

TEST_F(SignIn, APIKeyIsCheckedWithOneCallOfTheAPI) {
  test_support::FakeServer api;
  api.Route("GET", "/rest/v3.1/Dravine_Account/getCurrentUser.json", Reply{200, {}, R"({"id":5,"username":"u"})"});
  const std::string key(64, 'k');
  auto checked = repo->AuthenticateDVWithAPIKey(api.URL() + "/rest/v3.1", "user1", key, *context);
  ASSERT_TRUE(checked.has_value()) << checked.error().Text();
  EXPECT_EQ(*checked, key);
  auto requests = api.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Authorization"), "Basic " + encoding::Base64StdEncode("user1:" + key));

  for (std::size_t size : {63u, 65u, 0u}) {
    auto refused = repo->AuthenticateDVWithAPIKey(api.URL() + "/rest/v3.1", "user1", std::string(size, 'k'), *context);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().Text(), "Invalid API key");
  }
  auto noUser = repo->AuthenticateDVWithAPIKey(api.URL() + "/rest/v3.1", "", key, *context);
  ASSERT_FALSE(noUser.has_value());
  EXPECT_NE(noUser.error().Text().find("dv init"), std::string::npos) << noUser.error().Text();
  EXPECT_EQ(api.Requests().size(), 1u);

  api.Route("GET", "/rest/v3.1/Dravine_Account/getCurrentUser.json",
            Reply{401, {}, R"({"error":"Invalid API token.","code":"Dravine_Exception_InvalidLegacyToken"})"});
  auto rejected = repo->AuthenticateDVWithAPIKey(api.URL() + "/rest/v3.1", "user1", key, *context);
  ASSERT_FALSE(rejected.has_value());
  EXPECT_NE(rejected.error().Text().find("Dravine_Exception_InvalidLegacyToken"), std::string::npos)
      << rejected.error().Text();
}

}  // namespace
}  // namespace client
