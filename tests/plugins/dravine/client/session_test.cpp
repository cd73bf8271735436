// Tests of the sessions made from the plug-in's settings: credentials, endpoint form and transport
// as a fake infrastructure API on 127.0.0.1 sees them.
#include "plugins/dravine/client/session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/encoding/encoding.hpp"
#include "configuration/core_config/repository.hpp"
#include "infra/services/account.hpp"
#include "plugins/dravine/client/endpoint.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"
#include "support/scoped_env.hpp"

namespace client {
namespace {

using test_support::Reply;

class SessionFromSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Unset("TALVANECLOUD_TRACE").Unset("VELTRIC_TRACE").Unset("TALVANECLOUD_HTTP_TIMEOUT").Unset(
        "VELTRIC_HTTP_TIMEOUT");
    env.Set(kEndpointEnvVar, api.URL() + "/rest/v3.1");
    api.Route("GET", "/rest/v3.1/Dravine_Account/getCurrentUser.json", Reply{200, {}, R"({"id":1})"});
    api.Route("GET", "/mobile/v3.1/Dravine_Account/getCurrentUser.json", Reply{200, {}, R"({"id":2})"});
  }

  std::shared_ptr<plugin::PluginContext> contextWith(const std::string& settings) {
    std::filesystem::create_directories(home.Sub("plugins/dv"));
    std::ofstream(home.Sub("plugins/dv/config.json")) << settings;
    config = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    return plugin::createPluginContext(home.Sub("plugins/dv"), config);
  }

  test_support::ScopedEnv env;
  test_support::ScopedConfigHome home;
  test_support::FakeServer api;
  std::shared_ptr<core_config::ReadWriter> config;
};

TEST_F(SessionFromSettings, CredentialsAndEndpointForm) {
  const std::string key(64, 'k');
  struct Case {
    std::string settings;
    std::string path;
    std::string credentials;
  };
  const Case cases[] = {
      {R"({"DravineUsername":"u1","DravineApiKey":")" + key + R"("})", "/rest/v3.1", "u1:" + key},
      // The token pair wins over the user name and key, on the token form of the endpoint.
      {R"({"DravineUsername":"u1","DravineApiKey":"k","orvid_user_id":77,"orvid_token":"tok"})", "/mobile/v3.1",
       "77:tok"},
      {R"({"orvid_user_id":"77","orvid_token":"tok"})", "/mobile/v3.1", "77:tok"},
      // A user id of 0 or one that is no integer falls through to the user name and key.
      {R"({"DravineUsername":"u2","DravineApiKey":"k2","orvid_user_id":0,"orvid_token":"tok"})", "/rest/v3.1",
       "u2:k2"},
      {R"({"DravineUsername":"u2","DravineApiKey":"k2","orvid_user_id":"x7","orvid_token":"tok"})", "/rest/v3.1",
       "u2:k2"},
  };
  for (const auto& c : cases) {
    auto context = contextWith(c.settings);
    auto sess = NewDravineClientSessionFromConfig(*context);
    ASSERT_TRUE(sess.has_value()) << c.settings << ": " << sess.error().Text();
    EXPECT_FALSE((*sess)->Debug);
    ASSERT_TRUE(services::GetAccountService(**sess).GetCurrentUser().has_value()) << c.settings;
    const auto sent = api.Requests().back();
    EXPECT_EQ(sent.Path, c.path + "/Dravine_Account/getCurrentUser.json") << c.settings;
    EXPECT_EQ(sent.Header("Authorization"), "Basic " + encoding::Base64StdEncode(c.credentials)) << c.settings;
    EXPECT_TRUE(sent.Header("User-Agent").ends_with(" Talvane Cloud CLI dravine plugin 0.1.10"))
        << sent.Header("User-Agent");
    EXPECT_TRUE(sent.Header("User-Agent").starts_with("dravine-go/")) << sent.Header("User-Agent");
  }
}

TEST_F(SessionFromSettings, MissingCredentialsAskForInit) {
  for (std::string settings : {R"({})", R"({"DravineUsername":"u1"})", R"({"DravineApiKey":"k"})",
                               R"({"orvid_user_id":77})", R"({"orvid_token":"tok","orvid_user_id":0})"}) {
    auto sess = NewDravineClientSessionFromConfig(*contextWith(settings));
    ASSERT_FALSE(sess.has_value()) << settings;
    EXPECT_NE(sess.error().Text().find("dv init' to configure authentication"), std::string::npos)
        << sess.error().Text();
  }
  EXPECT_TRUE(api.Requests().empty());
}

TEST_F(SessionFromSettings, XmlRpcEndpointSpeaksXmlRpc) {
  env.Set(kEndpointEnvVar, api.URL() + "/xmlrpc/v3.1");
  api.Route("POST", "/xmlrpc/v3.1/Dravine_Account",
            Reply{200, {{"Content-Type", "text/xml"}},
                  "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><name>id</name>"
                  "<value><int>3</int></value></member></struct></value></param></params></methodResponse>"});
  auto sess = NewDravineClientSessionFromConfig(*contextWith(R"({"DravineUsername":"u1","DravineApiKey":"k1"})"));
  ASSERT_TRUE(sess.has_value());
  auto user = services::GetAccountService(**sess).GetCurrentUser();
  ASSERT_TRUE(user.has_value()) << user.error().Text();
  EXPECT_EQ(user->id, 3);
  const auto sent = api.Requests().back();
  EXPECT_NE(sent.Body.find("<methodName>getCurrentUser</methodName>"), std::string::npos) << sent.Body;
  EXPECT_NE(sent.Body.find("<name>username</name><value><string>u1</string></value>"), std::string::npos)
      << sent.Body;
}

TEST_F(SessionFromSettings, TraceAndTimeOut) {
  struct Case {
    std::string trace;
    bool debug;
  };
  const Case cases[] = {{"True", true}, {"1", true}, {"t", true},       {"TRUE", true}, {"false", false},
                        {"yes", false}, {"", false}, {"/tmp/trace.log", false}, {"tRUE", false}};
  for (const auto& c : cases) {
    auto context = contextWith(R"({"DravineUsername":"u1","DravineApiKey":"k1"})");
    config->SetTrace(c.trace);
    config->SetHTTPTimeout(42);
    auto sess = NewDravineClientSessionFromConfig(*context);
    ASSERT_TRUE(sess.has_value());
    EXPECT_EQ((*sess)->Debug, c.debug) << c.trace;
    EXPECT_EQ((*sess)->Timeout, std::chrono::seconds(42));
  }
}

TEST_F(SessionFromSettings, ExplicitValuesAreUsedUnchanged) {
  auto context = contextWith("{}");
  auto sess = NewDravineClientSession(api.URL() + "/mobile/v3.1", "u", "k", "true", 7, *context);
  ASSERT_TRUE(sess.has_value());
  EXPECT_EQ((*sess)->Endpoint, api.URL() + "/mobile/v3.1");
  EXPECT_TRUE((*sess)->Debug);
  EXPECT_EQ((*sess)->Timeout, std::chrono::seconds(7));
  for (auto [endpoint, user, key] : {std::tuple{"", "u", "k"}, {"https://h/rest/v3.1", "", "k"},
                                     {"https://h/rest/v3.1", "u", ""}}) {
    auto refused = NewDravineClientSession(endpoint, user, key, "", 0, *context);
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().Text().find("dv init"), std::string::npos);
  }
}

}  // namespace
}  // namespace client
