// Tests of the sign-in repository against a fake identity service and infrastructure API on
// 127.0.0.1: the forms sent, the one refresh of an expired token, and the failures.
#include "plugins/dravine/client/auth.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/encoding/encoding.hpp"
#include "configuration/core_config/repository.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/dv/dv.hpp"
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

TEST_F(SignIn, APIKeyIsCheckedWithOneCallOfTheAPIOnTheEndpointAsGiven) {
  test_support::FakeServer api;
  api.Route("GET", "/rest/v3.1/Dravine_Account/getCurrentUser.json", Reply{200, {}, R"({"id":5})"});
  const std::string key(64, 'k');
  auto checked = repo->AuthenticateDVWithAPIKey(api.URL() + "/rest/v3.1", "user1", key, *context);
  ASSERT_TRUE(checked.has_value()) << checked.error().Text();
  EXPECT_EQ(*checked, key);
  auto requests = api.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Authorization"),
            "Basic " + encoding::Base64StdEncode("user1:" + key));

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

  // An XML-RPC endpoint is kept as well.
  api.Route("POST", "/xmlrpc/v3.1/Dravine_Account",
            Reply{200, {},
                  "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><name>id</name>"
                  "<value><int>5</int></value></member></struct></value></param></params></methodResponse>"});
  auto xml = repo->AuthenticateDVWithAPIKey(api.URL() + "/xmlrpc/v3.1", "user1", key, *context);
  ASSERT_TRUE(xml.has_value()) << xml.error().Text();
  EXPECT_NE(api.Requests().back().Body.find("<methodName>getCurrentUser</methodName>"), std::string::npos);
}

std::string xmlValue(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}

std::string xmlFault(const std::string& code, const std::string& text) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name><value><string>" +
         code + "</string></value></member><member><name>faultString</name><value><string>" + text +
         "</string></value></member></struct></value></fault></methodResponse>";
}

std::string portalToken(const std::string& hash, int userId) {
  return xmlValue("<struct><member><name>hash</name><value><string>" + hash +
                  "</string></value></member><member><name>userId</name><value><int>" + std::to_string(userId) +
                  "</int></value></member></struct>");
}

std::string keyList(const std::vector<std::string>& keys) {
  std::string items;
  for (const auto& key : keys) {
    items += "<value><struct><member><name>authenticationKey</name><value><string>" + key +
             "</string></value></member></struct></value>";
  }
  return xmlValue("<array><data>" + items + "</data></array>");
}

std::string methodOf(const test_support::RecordedRequest& r) {
  const auto from = r.Body.find("<methodName>");
  const auto to = r.Body.find("</methodName>");
  if (from == std::string::npos || to == std::string::npos) return "";
  return r.Body.substr(from + 12, to - from - 12);
}

// A classic API on XML-RPC: sign-in methods answer a portal token, the key list answers `keys`.
class ClassicSignIn : public SignIn {
 protected:
  void SetUp() override {
    SignIn::SetUp();
    api.Route("POST", "/xmlrpc/v3.1/Dravine_User_Customer", [this](const test_support::RecordedRequest& r) {
      const std::string method = methodOf(r);
      if (method == "getApiAuthenticationKeys") return Reply{200, {}, keyList(keys)};
      if (method == "addApiAuthenticationKey") return Reply{200, {}, xmlValue("<string>new-key</string>")};
      if (method == "initiateExternalAuthentication") return Reply{200, {}, xmlValue("<string>phone-tok</string>")};
      if (!fail.empty()) return Reply{500, {}, xmlFault(fail, "denied")};
      return Reply{200, {}, portalToken("h-1", 42)};
    });
  }
  std::string endpoint() const { return api.URL() + "/rest/v3.1"; }
  std::vector<test_support::RecordedRequest> calls() const { return api.Requests(); }

  test_support::FakeServer api;
  std::vector<std::string> keys = {"first-key", "second-key", "third-key"};
  std::string fail;
};

TEST_F(ClassicSignIn, EachOperationSignsInOverXmlRpcAndFetchesTheFirstKey) {
  struct Case {
    std::string name;
    std::function<errs::Result<std::string>()> call;
    std::string method;
    std::vector<std::string> inBody;  // the call's parameters as sent
    std::string absent;               // a member that must not be sent
  };
  const std::string ep = endpoint();
  const Case cases[] = {
      {"password", [&] { return repo->AuthenticateDVWithPassword(ep, "ann", "pw-1"); }, "getPortalLoginToken",
       {"<param><value><string>ann</string></value></param><param><value><string>pw-1</string></value></param>"
        "<param><value/></param><param><value/></param>"},
       ""},
      {"question", [&] { return repo->AuthenticateDVWithPasswordAndSecurityQuestion(ep, "ann", "pw-1", 3, "rex"); },
       "getPortalLoginToken",
       {"<param><value><string>pw-1</string></value></param><param><value><int>3</int></value></param>"
        "<param><value><string>rex</string></value></param>"},
       ""},
      {"totp", [&] { return repo->AuthenticateDVWith2FATOTP(ep, "ann", "pw-1", "123456"); },
       "performExternalAuthentication",
       {"<name>vendor</name><value><string>TOTP</string>",
        "<name>complexType</name><value><string>Dravine_Container_User_Customer_External_Binding_Totp</string>",
        "<name>securityCode</name><value><string>123456</string>", "<name>username</name><value><string>ann</string>",
        "<name>password</name><value><string>pw-1</string>"},
       "authenticationToken"},
      {"verisign", [&] { return repo->AuthenticateDVWith2FAVerisign(ep, "ann", "pw-1", "v-9"); },
       "performExternalAuthentication",
       {"<name>vendor</name><value><string>VERISIGN</string>",
        "Dravine_Container_User_Customer_External_Binding_Verisign", "<name>securityCode</name><value><string>v-9</string>"},
       "securityQuestionId"},
      {"phone", [&] { return repo->AuthenticateDVWith2FAPhoneFactor(ep, "ann", "pw-1", "pt-7"); },
       "checkExternalAuthenticationStatus",
       {"<name>vendor</name><value><string>PHONE_FACTOR</string>",
        "Dravine_Container_User_Customer_External_Binding_Phone",
        "<name>authenticationToken</name><value><string>pt-7</string>"},
       "securityCode"},
      // Every value is sent, also when empty or 0.
      {"mfa totp", [&] { return repo->AuthenticateDVWithMFA(ep, "ann", "pw-1", 0, "", "c-1", "", "TOTP"); },
       "performExternalAuthentication",
       {"<name>securityQuestionId</name><value><int>0</int>", "<name>securityQuestionAnswer</name><value><string></string>",
        "<name>authenticationToken</name><value><string></string>", "_Totp"},
       ""},
      {"mfa phone", [&] { return repo->AuthenticateDVWithMFA(ep, "ann", "pw-1", 5, "a", "", "pt-1", "PHONE_FACTOR"); },
       "checkExternalAuthenticationStatus", {"_Phone", "<name>securityQuestionId</name><value><int>5</int>"}, ""},
      {"mfa verisign", [&] { return repo->AuthenticateDVWithMFA(ep, "ann", "pw-1", 0, "", "v", "", "VERISIGN"); },
       "performExternalAuthentication", {"_Verisign"}, ""},
  };
  for (const auto& c : cases) {
    const std::size_t before = calls().size();
    auto key = c.call();
    ASSERT_TRUE(key.has_value()) << c.name << ": " << key.error().Text();
    EXPECT_EQ(*key, "first-key") << c.name;
    auto sent = calls();
    ASSERT_EQ(sent.size(), before + 2) << c.name;
    const auto& signIn = sent[before];
    EXPECT_EQ(methodOf(signIn), c.method) << c.name;
    for (const auto& part : c.inBody) EXPECT_NE(signIn.Body.find(part), std::string::npos) << c.name << ": " << part << "\n" << signIn.Body;
    if (!c.absent.empty()) {
      EXPECT_EQ(signIn.Body.find("<name>" + c.absent + "</name>"), std::string::npos) << c.name;
    }
    // No credentials on the sign-in call, no product text in the user agent.
    EXPECT_EQ(signIn.Body.find("authenticate"), std::string::npos) << c.name;
    EXPECT_EQ(signIn.Body.find("dravine plugin"), std::string::npos) << c.name;
    EXPECT_EQ(signIn.Body.find("InitParameters"), std::string::npos) << c.name;
    // The key list is read as the portal token's user.
    const auto& fetch = sent[before + 1];
    EXPECT_EQ(methodOf(fetch), "getApiAuthenticationKeys") << c.name;
    EXPECT_NE(fetch.Body.find("<name>authToken</name><value><string>h-1</string>"), std::string::npos) << fetch.Body;
    EXPECT_NE(fetch.Body.find("<name>userId</name><value><int>42</int>"), std::string::npos) << fetch.Body;
    EXPECT_NE(fetch.Body.find("<name>Dravine_User_CustomerInitParameters</name><value><struct><member><name>id</name>"
                              "<value><int>42</int>"),
              std::string::npos)
        << fetch.Body;
  }
}

TEST_F(ClassicSignIn, FetchAPIKeyCreatesAKeyWhenNoneAndRefusesAnEmptyOne) {
  datatypes::Container_User_Customer_Portal_Token token;
  token.userId = 42;
  token.hash = "";  // only presence is tested
  keys.clear();
  auto created = repo->FetchAPIKey(endpoint(), token);
  ASSERT_TRUE(created.has_value()) << created.error().Text();
  EXPECT_EQ(*created, "new-key");
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(methodOf(calls()[1]), "addApiAuthenticationKey");

  keys = {""};
  auto empty = repo->FetchAPIKey(endpoint(), token);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().Text(), "The first API key of the user carries no key text.");
  EXPECT_EQ(calls().size(), 3u);  // no key made, none stored

  const std::size_t before = calls().size();
  datatypes::Container_User_Customer_Portal_Token noHash, noUser;
  noHash.userId = 1;
  noUser.hash = "h";
  for (const auto& broken : {noHash, noUser}) {
    auto refused = repo->FetchAPIKey(endpoint(), broken);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().Text(), "Invalid Portal Login Token");
  }
  EXPECT_EQ(calls().size(), before);
}

TEST_F(ClassicSignIn, RefusalsAndAPIErrors) {
  auto lower = repo->AuthenticateDVWithMFA(endpoint(), "ann", "pw", 0, "", "1", "", "totp");
  ASSERT_FALSE(lower.has_value());
  EXPECT_EQ(lower.error().Text(), "Unsupported authentication type");
  EXPECT_TRUE(calls().empty());

  fail = "Dravine_Exception_User_Customer_InvalidSecurityCode";
  auto denied = repo->AuthenticateDVWithPassword(endpoint(), "ann", "pw-secret");
  ASSERT_FALSE(denied.has_value());
  const auto* api_error = denied.error().As<dv::Error>();
  ASSERT_NE(api_error, nullptr) << denied.error().Text();
  EXPECT_EQ(api_error->Exception, fail);
  EXPECT_EQ(denied.error().Text().find("pw-secret"), std::string::npos);
  EXPECT_EQ(calls().size(), 1u);  // no key fetched

  auto phone = repo->InitDVPhoneAuthentication(endpoint(), "ann", "pw-1");
  ASSERT_TRUE(phone.has_value()) << phone.error().Text();
  EXPECT_EQ(*phone, "phone-tok");
  EXPECT_NE(calls().back().Body.find("_Phone"), std::string::npos);
}

TEST(ClassicEndpointTest, FirstRestBecomesXmlRpc) {
  EXPECT_EQ(ClassicEndpoint("https://api.example.test/rest/v3.1"), "https://api.example.test/xmlrpc/v3.1");
  EXPECT_EQ(ClassicEndpoint("http://h/rest/rest/"), "http://h/xmlrpc/rest/");
  EXPECT_EQ(ClassicEndpoint("http://h/mobile/v3"), "http://h/mobile/v3");
}

}  // namespace
}  // namespace client
