// Tests of the authenticated API client: refresh and retry on 401, token choice, network errors, URLs.
#include "api/clients/api_client.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/clients/service_clients.hpp"
#include "errors/errors.hpp"
#include "net/http/errors.hpp"
#include "net/url/url.hpp"
#include "src/api/clients/test_config.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace clients {
namespace {

using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

constexpr const char* kNewTokens = R"({"access_token":"new","refresh_token":"r2","token_type":"bearer"})";

class APIClientTest : public ::testing::Test {
 protected:
  APIClientTest() {
    env_.Set("IAM_ENDPOINT", server_.URL());
    config_->SetIAMToken("bearer old");
    config_->SetIAMRefreshToken("r1");
    client_ = NewAPIClient(rest::NewClient(), config_.get());
    client_->BaseURL = [this] { return server_.URL(); };
    client_->TokenProvider = NewIAMTokenProviderFromConfig(config_.get());
    client_->OnError = [this](int status, std::string_view body) {
      decoded_.push_back(std::to_string(status) + " " + std::string(body));
      return errs::New("decoded");
    };
  }

  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) out.push_back(r.Method + " " + r.Path);
    return out;
  }

  FakeServer server_;
  test_support::ScopedEnv env_;
  test_support::TempConfig config_;
  std::shared_ptr<APIClient> client_;
  std::vector<std::string> decoded_;
};

TEST_F(APIClientTest, A401IsRefreshedOnceAndRetriedOnce) {
  server_.Route("GET", "/v2/things", [](const RecordedRequest& r) {
    return r.Header("Authorization") == "bearer new" ? Reply{200, {}, "{}"} : Reply{401, {}, "expired"};
  });
  server_.Route("POST", "/identity/token", Reply{200, {}, kNewTokens});

  auto sent = client_->Get("/v2/things");
  ASSERT_FALSE(sent.Error) << sent.Error->Text();
  EXPECT_EQ(sent.Response.StatusCode, 200);
  EXPECT_EQ(paths(), (std::vector<std::string>{"GET /v2/things", "POST /identity/token", "GET /v2/things"}));
  auto requests = server_.Requests();
  EXPECT_EQ(requests[0].Header("Authorization"), "bearer old");
  EXPECT_NE(requests[1].Body.find("refresh_token=r1"), std::string::npos) << requests[1].Body;
  EXPECT_EQ(config_->IAMToken(), "bearer new");
  EXPECT_EQ(config_->IAMRefreshToken(), "r2");
  EXPECT_TRUE(decoded_.empty());
}

TEST_F(APIClientTest, ASecond401IsNotRetriedAndGoesToTheDecoder) {
  int sends = 0;
  server_.Route("GET", "/v2/things", [&](const RecordedRequest&) {
    return Reply{401, {}, "try " + std::to_string(++sends)};
  });
  server_.Route("POST", "/identity/token", Reply{200, {}, kNewTokens});

  auto sent = client_->Get("v2/things");
  ASSERT_TRUE(sent.Error);
  EXPECT_EQ(sent.Error->Text(), "decoded");
  EXPECT_EQ(sent.Response.StatusCode, 401);
  EXPECT_EQ(paths(), (std::vector<std::string>{"GET /v2/things", "POST /identity/token", "GET /v2/things"}));
  EXPECT_EQ(decoded_, (std::vector<std::string>{"401 try 2"}));
}

TEST_F(APIClientTest, AFailedRefreshEndsTheRequestWithItsText) {
  struct Case {
    std::string name;
    Reply tokenReply;
    std::function<void(const errs::Error&)> check;
  };
  const std::vector<Case> cases = {
      {"invalid token asks for a new login",
       {400, {}, R"({"errorCode":"VTNIM0407E","errorMessage":"Token expired"})"},
       [](const errs::Error& err) {
         EXPECT_TRUE(err.Is<errors::NotAuthenticateError>());
         EXPECT_NE(err.Text().find("relogin"), std::string::npos) << err.Text();
         EXPECT_NE(err.Text().find("vt login"), std::string::npos) << err.Text();
       }},
      {"any other failure carries its text",
       {500, {}, "boom"},
       [](const errs::Error& err) {
         EXPECT_TRUE(err.Text().starts_with("\nAuthentication failed. Unable to refresh auth token: ")) << err.Text();
         EXPECT_NE(err.Text().find("boom"), std::string::npos) << err.Text();
         EXPECT_TRUE(err.Text().ends_with(". Try again later.\n"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server;
    env_.Set("IAM_ENDPOINT", server.URL());
    client_->BaseURL = [&] { return server.URL(); };
    server.Route("GET", "/v2/things", Reply{401, {}, "expired"});
    server.Route("POST", "/identity/token", c.tokenReply);

    auto sent = client_->Get("/v2/things");
    ASSERT_TRUE(sent.Error);
    c.check(*sent.Error);
    EXPECT_EQ(sent.Response.StatusCode, 401);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(config_->IAMToken(), "bearer old");
    EXPECT_EQ(config_->IAMRefreshToken(), "r1");
    EXPECT_TRUE(decoded_.empty());
  }
}

TEST_F(APIClientTest, WithoutAProviderA401IsDecodedAndNotRetried) {
  client_->TokenProvider = nullptr;
  server_.Route("GET", "/v2/things", Reply{401, {}, "no"});
  auto sent = client_->Get("/v2/things");
  ASSERT_TRUE(sent.Error);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_FALSE(server_.Requests()[0].HasHeader("Authorization"));
  EXPECT_EQ(decoded_, (std::vector<std::string>{"401 no"}));
}

TEST_F(APIClientTest, TheStrategyPicksTheTokenOnEveryCall) {
  server_.Route("GET", "/x", Reply{200, {}, "{}"});
  client_->TokenProvider = NewTokenProviderStrategy(config_.get());
  struct Case {
    std::string iam, uaa, sent;
  };
  for (const Case& c :
       std::vector<Case>{{"bearer i", "bearer u", "bearer i"}, {"", "bearer u", "bearer u"}, {"", "", ""}}) {
    config_->SetIAMToken(c.iam);
    config_->CFConfig()->SetUAAToken(c.uaa);
    std::vector<std::string> authorization;
    client_->Before = [&](rest::Request& request) -> errs::Result<> {
      authorization = request.header().Values("Authorization");
      return {};
    };
    ASSERT_FALSE(client_->Get("/x").Error);
    EXPECT_EQ(authorization, std::vector<std::string>{c.sent});  // an empty token is set too
    EXPECT_EQ(server_.Requests().back().Header("Authorization"), c.sent);
  }
}

TEST_F(APIClientTest, TheSecondGenerationAccountClientChoosesItsTokenPerRequest) {
  env_.Set("ACCOUNT_MANAGEMENT_ENDPOINT", server_.URL());
  server_.Route("GET", "/v1/accounts", Reply{200, {}, "{}"});
  config_->SetIAMToken("");
  auto account = NewV2AccountAPIClient(config_.get(), rest::NewClient());  // built before the login
  config_->SetIAMToken("bearer iam");
  config_->CFConfig()->SetUAAToken("bearer uaa");
  for (auto [cloudType, token] : std::vector<std::pair<std::string, std::string>>{
           {"public", "bearer iam"}, {"dedicated", "bearer uaa"}, {"public", "bearer iam"}}) {
    config_->SetCloudType(cloudType);
    ASSERT_FALSE(account->Get("/v1/accounts").Error);
    EXPECT_EQ(server_.Requests().back().Header("Authorization"), token) << cloudType;
  }
}

TEST_F(APIClientTest, HooksAndProviderFailuresEndTheCallBeforeSending) {
  client_->Before = [](rest::Request&) -> errs::Result<> { return errs::Fail("hook says no"); };
  auto sent = client_->Get("/x");
  ASSERT_TRUE(sent.Error);
  EXPECT_EQ(sent.Error->Text(), "hook says no");
  EXPECT_EQ(sent.Response.StatusCode, 0);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(APIClientTest, TheConsoleHookAppendsTheRegionID) {
  server_.Route("GET", "/x", Reply{200, {}, "{}"});
  client_->Before = RegionParameterHook(config_.get());
  ASSERT_FALSE(client_->Get("/x?env_id=a").Error);
  config_->SetRegion({"talvane:yp:us-south", "us-south"});
  ASSERT_FALSE(client_->Get("/x?env_id=a").Error);
  auto requests = server_.Requests();
  EXPECT_EQ(requests[0].Query, "env_id=a");
  EXPECT_EQ(requests[1].Query, "env_id=a&env_id=talvane%3Ayp%3Aus-south");
}

TEST(WrapNetworkErrorsTest, DialAndCertificateFailuresAreExplained) {
  std::string closedURL;
  {
    FakeServer gone;
    closedURL = gone.URL();
  }
  test_support::TempConfig config;
  auto client = NewAPIClient(rest::NewClient(), config.get());

  auto dial = client->Get(closedURL + "/x");
  ASSERT_TRUE(dial.Error);
  EXPECT_EQ(dial.Response.StatusCode, 0);
  EXPECT_NE(dial.Error->Text().find("connection refused\nTIP: If you are behind a firewall"), std::string::npos)
      << dial.Error->Text();

  FakeServer tls(FakeServer::Scheme::HTTPS);
  auto cert = client->Get(tls.URL() + "/x");
  ASSERT_TRUE(cert.Error);
  const auto* invalid = cert.Error->As<errors::InvalidSSLCert>();
  ASSERT_NE(invalid, nullptr) << cert.Error->Text();
  EXPECT_EQ(invalid->URL, "127.0.0.1:" + std::to_string(tls.Port()));
  EXPECT_EQ(invalid->Reason, "unknown authority");

  const auto other = errs::New("plain");
  EXPECT_EQ(WrapNetworkErrors("h", other), other);
}

// The kind of a transport failure decides its explanation, never the words of its text.
TEST(WrapNetworkErrorsTest, TheFailuresKindDecidesNotItsWording) {
  using net::http::CertificateVerdict;
  auto viaURL = [](errs::Error cause) { return errs::Make<net::url::URLError>("Get", "https://h/x", std::move(cause)); };
  auto cert = [&](CertificateVerdict verdict, std::string reason) {
    return viaURL(errs::Make<net::http::CertificateError>("https://h/x",
                                                         net::http::CertificateRefusalReason{verdict, std::move(reason)}));
  };
  const struct {
    errs::Error err;
    std::string reason;
  } certs[] = {
      {cert(CertificateVerdict::kUnknownAuthority, "x509: certificate signed by unknown authority"), "unknown authority"},
      {cert(CertificateVerdict::kWrongName, "x509: certificate is not valid for h"), "not valid for the requested host"},
      {cert(CertificateVerdict::kExpired, "x509: certificate has expired or is not yet valid"), ""},
      // Other verdicts whose wording merely reads like one of the two.
      {cert(CertificateVerdict::kOther, "x509: SSL certificate problem: issuer signed by unknown authority revoked"), ""},
      {cert(CertificateVerdict::kOther, "x509: certificate is valid for h only until revoked"), ""},
  };
  for (const auto& c : certs) {
    auto wrapped = WrapNetworkErrors("h:443", c.err);
    const auto* invalid = wrapped.As<errors::InvalidSSLCert>();
    ASSERT_NE(invalid, nullptr) << c.err.Text();
    EXPECT_EQ(invalid->Reason, c.reason) << c.err.Text();
  }

  const std::string tip = "\nTIP: If you are behind a firewall";
  auto dialTimeout = viaURL(errs::Make<net::http::TimeoutError>("dial tcp 10.0.0.1:443: i/o timeout", true));
  EXPECT_NE(WrapNetworkErrors("h", dialTimeout).Text().find(tip), std::string::npos);
  // A time limit other than the connection's is no dial failure, however it is worded.
  auto overall = viaURL(errs::Make<net::http::TimeoutError>("dial tcp 10.0.0.1:443: i/o timeout"));
  EXPECT_EQ(WrapNetworkErrors("h", overall), overall);
}

TEST(URLTest, PathsAreJoinedToTheBaseURL) {
  test_support::TempConfig config;
  auto client = NewAPIClient(nullptr, config.get());
  EXPECT_EQ(client->url("relative//path/"), "relative//path/");
  client->BaseURL = [] { return std::string("https://base.test"); };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://other.test/a//b", "https://other.test/a//b"},
      {"http://other.test", "http://other.test"},
      {"HTTPS://other.test/a", "https://base.test/HTTPS:/other.test/a"},
      {"", "https://base.test/"},
      {"v2/a//b/./c/../d/", "https://base.test/v2/a/b/d"},
      {"/../../x", "https://base.test/x"},
      {"/v1/keys/?q=a//b/../c&next=/x/./y", "https://base.test/v1/keys?q=a//b/../c&next=/x/./y"},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(client->url(path), want) << path;
}

}  // namespace
}  // namespace clients
