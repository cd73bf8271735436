// Tests of the login repositories against a fake login server, UAA and identity service: the prompts
// and the stored UAA endpoint, the endpoint each UAA call goes to, and the identity endpoints.
#include "api/authentication.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "configuration/core_config/repository.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace api {
namespace {

using test_support::FakeServer;
using test_support::Reply;

class AuthenticationTest : public ::testing::Test {
 protected:
  AuthenticationTest()
      : config_(core_config::NewCoreConfigFromPath(dir_.Sub(".cf/config.json"), dir_.Sub("config.json"),
                                                   [](const errs::Error& err) { ADD_FAILURE() << err.Text(); })),
        cf_(config_->CFConfig()) {
    cf_->SetAuthenticationEndpoint(server_.URL());
  }

  /// Routes the path to whatever reply was set last for it.
  void serve(const std::string& method, const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!replies_.contains(path)) {
      server_.Route(method, path, [this, path](const test_support::RecordedRequest&) {
        std::lock_guard<std::mutex> held(mutex_);
        return replies_.at(path);
      });
    }
    replies_[path] = std::move(reply);
  }

  test_support::ScopedTempDir dir_;
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  FakeServer server_;
  std::shared_ptr<rest::Client> client_ = rest::NewClient();
  std::shared_ptr<core_config::Repository> config_;
  std::shared_ptr<core_config::CFConfig> cf_;
};

using Prompts = std::map<std::string, models::LoginPrompt>;

TEST_F(AuthenticationTest, LoginPromptsAndTheStoredUAAEndpoint) {
  struct Case {
    std::string name, body;
    Prompts prompts;
    std::string uaa;
  };
  const std::string self = server_.URL();
  const Case cases[] = {
      {"typed prompts and a uaa link",
       R"({"app":{"version":"4"},"prompts":{"username":["text","Email"],"password":["password","Password"],
           "passcode":["password","One Time Code","ignored"]},"links":{"uaa":"https://uaa.example","login":"x"}})",
       {{"username", {"TEXT", "Email"}},
        {"password", {"PASSWORD", "Password"}},
        {"passcode", {"PASSWORD", "One Time Code"}}},
       "https://uaa.example"},
      {"short lists are left out, unknown kinds kept untyped, an empty uaa link ignored",
       R"({"Prompts":{"one":["text"],"none":[],"upper":["TEXT","Label"],"pin":["pin","PIN"]},"Links":{"uaa":""}})",
       {{"upper", {"", "Label"}}, {"pin", {"", "PIN"}}},
       self},
      {"no links", R"({"prompts":{}})", {}, self},
  };
  for (const auto& c : cases) {
    serve("GET", "/login", Reply{.Status = 200, .Headers = {}, .Body = c.body});
    cf_->SetUAAEndpoint("stale");
    auto prompts = NewLoginRepository(cf_, client_)->GetLoginPromptsAndSaveUAAServerURL();
    ASSERT_TRUE(prompts) << c.name << ": " << prompts.error().Text();
    ASSERT_EQ(prompts->size(), c.prompts.size()) << c.name;
    for (const auto& [key, want] : c.prompts) {
      ASSERT_TRUE(prompts->contains(key)) << c.name << ": " << key;
      EXPECT_EQ(prompts->at(key).Type, want.Type) << c.name << ": " << key;
      EXPECT_EQ(prompts->at(key).DisplayName, want.DisplayName) << c.name << ": " << key;
    }
    EXPECT_EQ(cf_->UAAEndpoint(), c.uaa) << c.name;
  }
  for (const auto& request : server_.Requests()) {
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Path, "/login");
    EXPECT_FALSE(request.HasHeader("Authorization"));
  }
}

TEST_F(AuthenticationTest, AFailedPromptRequestStoresNothing) {
  struct Case {
    int status;
    std::string body, error;
  };
  const Case cases[] = {
      {500, "down", "Error response from server. Status code: 500; message: down"},
      {200, "", "empty response body"},
      {200, "<html>", ""},  // the decoder's error
      {200, R"({"prompts":{"username":"text"}})", ""},
  };
  cf_->SetUAAEndpoint("https://uaa.before");
  for (const auto& c : cases) {
    serve("GET", "/login", Reply{.Status = c.status, .Headers = {}, .Body = c.body});
    auto prompts = NewLoginRepository(cf_, client_)->GetLoginPromptsAndSaveUAAServerURL();
    ASSERT_FALSE(prompts) << c.body;
    if (!c.error.empty()) {
      EXPECT_EQ(prompts.error().Text(), c.error);
    }
    if (c.status != 200) {
      const auto* response = prompts.error().As<rest::ErrorResponse>();
      ASSERT_NE(response, nullptr);
      EXPECT_EQ(response->StatusCode, c.status);
    }
    EXPECT_EQ(cf_->UAAEndpoint(), "https://uaa.before") << c.body;
  }
}

TEST_F(AuthenticationTest, UAACallsGoToTheAuthorizationEndpointHeldAtTheTime) {
  FakeServer other;
  server_.Route("POST", "/oauth/token",
                Reply{.Status = 200, .Headers = {}, .Body = R"({"access_token":"a1","token_type":"bearer"})"});
  other.Route("POST", "/oauth/token",
              Reply{.Status = 200, .Headers = {}, .Body = R"({"access_token":"a2","refresh_token":"r2"})"});
  other.Route("POST", "/oauth/token/disconnect", Reply{.Status = 200, .Headers = {}, .Body = ""});
  cf_->SetUAAEndpoint("http://127.0.0.1:1");  // never used for grants

  auto repo = NewUAARepositoryFromConfig(cf_, client_);
  auto first = repo->AuthenticatePassword("me", "pw");
  ASSERT_TRUE(first) << first.error().Text();
  EXPECT_EQ(first->Text(), "bearer a1");

  cf_->SetAuthenticationEndpoint(other.URL());
  auto second = repo->RefreshToken("r1");
  ASSERT_TRUE(second) << second.error().Text();
  EXPECT_EQ(second->RefreshToken, "r2");
  ASSERT_TRUE(repo->DisconnectIAM("bearer a2"));

  ASSERT_EQ(server_.Requests().size(), 1u);
  const auto sent = other.Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].Body.find("grant_type=refresh_token"), std::string::npos) << sent[0].Body;
  EXPECT_EQ(sent[1].Path, "/oauth/token/disconnect");
  EXPECT_EQ(sent[1].Header("Authorization"), "bearer a2");

  // A getter of the caller's own, read on each call too.
  std::string endpoint = server_.URL();
  auto own = NewUAARepository([&endpoint] { return endpoint; }, client_);
  ASSERT_TRUE(own->AuthenticateSSO("123456"));
  endpoint = other.URL();
  ASSERT_TRUE(own->AuthenticateWithIAMToken("iam"));
  EXPECT_EQ(server_.Requests().size(), 2u);
  EXPECT_EQ(other.Requests().size(), 3u);
}

TEST_F(AuthenticationTest, UAAErrorsComeBackUnchanged) {
  server_.Route("POST", "/oauth/token",
                Reply{.Status = 401, .Headers = {}, .Body = R"({"error":"invalid_grant","error_description":"no"})"});
  auto token = NewUAARepositoryFromConfig(cf_, client_)->AuthenticatePasswordAndConnectIAM("me", "pw", "iam");
  ASSERT_FALSE(token);
  EXPECT_NE(token.error().As<authentication::InvalidGrantTypeError>(), nullptr) << token.error().Text();
}

TEST_F(AuthenticationTest, FixedIdentityEndpointsSendNothing) {
  struct Case {
    std::string endpoint, token, passcode;
  };
  const Case cases[] = {
      {"", "/identity/token", "/identity/passcode"},
      {"http://127.0.0.1:1", "http://127.0.0.1:1/identity/token", "http://127.0.0.1:1/identity/passcode"},
      {"https://iam.example/", "https://iam.example//identity/token", "https://iam.example//identity/passcode"},
  };
  auto factory = NewIAMRepositoryFactory(client_);
  for (const auto& c : cases) {
    auto made = factory->CreateIAMRepository(c.endpoint, true);
    ASSERT_TRUE(made) << c.endpoint << ": " << made.error().Text();
    EXPECT_EQ(made->Info.TokenEndpoint, c.token);
    EXPECT_EQ(made->Info.PasscodeEndpoint, c.passcode);
    EXPECT_NE(made->Repository, nullptr);
  }

  server_.Route("POST", "/identity/token", Reply{.Status = 200, .Headers = {}, .Body = R"({"access_token":"t"})"});
  auto made = factory->CreateIAMRepository(server_.URL(), true);
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->Repository->AuthenticatePassword("me", "pw"));
  ASSERT_EQ(server_.Requests().size(), 1u);  // the token request only
}

TEST_F(AuthenticationTest, DiscoveredIdentityEndpoints) {
  struct Case {
    std::string document, token, passcode;
  };
  const Case cases[] = {
      {R"({"token_endpoint":"https://iam.example:8443/a/token?x=1#f"})", "https://iam.example:8443/a/token?x=1#f",
       "https://iam.example:8443/identity/passcode"},
      {R"({"token_endpoint":"http://user:pw@other.example/t"})", "http://user:pw@other.example/t",
       "http://other.example/identity/passcode"},
      {R"({"token_endpoint":"https://t.example/t","passcodeEndpoint":"https://p.example/code"})", "https://t.example/t",
       "https://p.example/code"},
      // Only a key spelled like the field fills it.
      {R"({"token_endpoint":"https://t.example/t","passcode_endpoint":"https://p.example/code"})",
       "https://t.example/t", "https://t.example/identity/passcode"},
      {R"({"token_endpoint":":no scheme"})", ":no scheme", ""},
  };
  auto factory = NewIAMRepositoryFactory(client_);
  for (const auto& c : cases) {
    serve("GET", "/identity/.well-known/openid-configuration", Reply{.Status = 200, .Headers = {}, .Body = c.document});
    auto made = factory->CreateIAMRepository(server_.URL(), false);
    ASSERT_TRUE(made) << c.document << ": " << made.error().Text();
    EXPECT_EQ(made->Info.TokenEndpoint, c.token);
    EXPECT_EQ(made->Info.PasscodeEndpoint, c.passcode);
    EXPECT_NE(made->Repository, nullptr);
  }

  // The discovered token endpoint is where the client posts, exactly.
  serve("GET", "/identity/.well-known/openid-configuration",
        Reply{.Status = 200, .Headers = {}, .Body = R"({"token_endpoint":")" + server_.URL() + R"(/v9/tok?k=v"})"});
  server_.Route("POST", "/v9/tok", Reply{.Status = 200, .Headers = {}, .Body = R"({"access_token":"t"})"});
  auto made = factory->CreateIAMRepository(server_.URL(), false);
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->Repository->AuthenticateAPIKey("key"));
  const auto last = server_.Requests().back();
  EXPECT_EQ(last.Method, "POST");
  EXPECT_EQ(last.Path, "/v9/tok");
  EXPECT_EQ(last.Query, "k=v");
}

TEST_F(AuthenticationTest, AFailedDiscoveryNamesTheCause) {
  serve("GET", "/identity/.well-known/openid-configuration", Reply{.Status = 503, .Headers = {}, .Body = "100%s"});
  auto made = NewIAMRepositoryFactory(client_)->CreateIAMRepository(server_.URL(), false);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().Text(),
            "Could not get IAM configuration: Error response from server. Status code: 503; message: 100%s");
  EXPECT_NE(made.error().As<rest::ErrorResponse>(), nullptr);

  auto unreachable = NewIAMRepositoryFactory(client_)->CreateIAMRepository("http://127.0.0.1:1", false);
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().Text().starts_with("Could not get IAM configuration: "))
      << unreachable.error().Text();
}

}  // namespace
}  // namespace api
