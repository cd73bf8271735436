// Tests of the plug-in context: where each answer comes from, and the token refreshes.
#include "plugin/plugin_context.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_server.hpp"
#include "support/scoped_config_home.hpp"

namespace plugin {
namespace {

// A configuration folder with the given core and Cloud Foundry documents, and no environment overrides.
class contextFixture {
 public:
  // The overrides are cleared first so that variables set on the machine running the tests cannot
  // decide an answer. Both documents are written before the configuration is opened on them, and
  // any error it reports fails the running test.
  contextFixture(const std::string& core, const std::string& cf) {
    for (const char* name : {"TALVANECLOUD_TRACE", "VELTRIC_TRACE", "TALVANECLOUD_COLOR", "VELTRIC_COLOR",
                             "TALVANECLOUD_CLI", "VELTRIC_CLI", "TALVANECLOUD_PLUGIN_NAMESPACE",
                             "VELTRIC_PLUGIN_NAMESPACE", "IAM_ENDPOINT", "TALVANECLOUD_HTTP_TIMEOUT",
                             "VELTRIC_HTTP_TIMEOUT"}) {
      env.Unset(name);
    }
    std::filesystem::create_directories(home.Sub(".cf"));
    std::ofstream(home.Sub("config.json")) << core;
    std::ofstream(home.Sub(".cf/config.json")) << cf;
    config = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    context = createPluginContext(home.Sub("plugins/demo"), config);
  }

  // Members are destroyed in reverse order, so the context and its configuration go before the
  // folder they use and before the environment guard.
  test_support::ScopedEnv env;
  test_support::ScopedConfigHome home;
  std::shared_ptr<core_config::ReadWriter> config;
  std::shared_ptr<PluginContext> context;
};

TEST(PluginContext, APIEndpointDependsOnTheSDKVersionThatWroteTheDocument) {
  struct Case {
    std::string sdkVersion, coreEndpoint, want;
  };
  // Versions up to 0.1.0, and ones that are empty or unreadable as a version, take the Cloud
  // Foundry target; from 0.1.1 on the core document's own endpoint counts. The last case shows
  // there is no fallback: with 0.2.0 and an empty core endpoint the answer stays empty although a
  // target is set.
  const Case cases[] = {
      {"0.1.0", "https://core.example", "https://cf.example"},
      {"", "https://core.example", "https://cf.example"},
      {"a.b.c", "https://core.example", "https://cf.example"},
      {"0.1.1", "https://core.example", "https://core.example"},
      {"0.2.0", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sdkVersion);
    contextFixture f(R"({"SDKVersion":")" + c.sdkVersion + R"(","APIEndpoint":")" + c.coreEndpoint + R"("})",
                     R"({"ConfigVersion":3,"Target":"https://cf.example"})");
    EXPECT_EQ(f.context->APIEndpoint(), c.want);
    EXPECT_EQ(f.context->HasAPIEndpoint(), !c.want.empty());
    EXPECT_EQ(f.context->CF()->APIEndpoint(), "https://cf.example");
  }
}

TEST(PluginContext, EnvironmentOverridesTraceColourAndTimeoutAndCarriesTheClientsHandOver) {
  // The fixture has cleared the environment, so the first group of checks sees the document's
  // values. The CLI name and the command namespace have no counterpart here and come back empty.
  contextFixture f(R"({"Trace":"false","ColorEnabled":"true","Locale":"fr_FR","HTTPTimeout":7,)"
                   R"("CheckCLIVersionDisabled":true,"CloudName":"bluemix"})",
                   "{}");
  auto& c = *f.context;
  EXPECT_EQ(c.Trace(), "false");
  EXPECT_EQ(c.ColorEnabled(), "true");
  EXPECT_EQ(c.CLIName(), "");
  EXPECT_EQ(c.CommandNamespace(), "");
  EXPECT_EQ(c.Locale(), "fr_FR");
  EXPECT_EQ(c.HTTPTimeout(), 7);
  EXPECT_FALSE(c.VersionCheckEnabled());
  EXPECT_EQ(c.CloudName(), "bluemix");
  EXPECT_EQ(c.PluginDirectory(), f.home.Sub("plugins/demo"));
  // Two calls must compare equal, so the context hands out one configuration instead of building
  // another each time.
  EXPECT_EQ(c.PluginConfig(), c.PluginConfig());

  // These are set after the context was built and must still take effect, so the answers are
  // worked out at each call and not kept from creation. The two prefixes are mixed to show that
  // either is accepted.
  f.env.Set("TALVANECLOUD_TRACE", "true").Set("VELTRIC_COLOR", "false");
  f.env.Set("VELTRIC_CLI", "/usr/bin/vt").Set("TALVANECLOUD_PLUGIN_NAMESPACE", "ks keys");
  f.env.Set("TALVANECLOUD_HTTP_TIMEOUT", "3");
  EXPECT_EQ(c.Trace(), "true");
  EXPECT_EQ(c.HTTPTimeout(), 3);
  EXPECT_EQ(c.ColorEnabled(), "false");
  EXPECT_EQ(c.CLIName(), "/usr/bin/vt");
  EXPECT_EQ(c.CommandNamespace(), "ks keys");
  // As for the core's client: 0 or less is no limit, whatever the configuration says.
  f.env.Set("TALVANECLOUD_HTTP_TIMEOUT", "-1");
  // The document still says 7, so a value of -1 has to win as an override and then be turned into
  // 0, not be ignored as invalid.
  EXPECT_EQ(c.HTTPTimeout(), 0);
}

TEST(PluginContext, PluginConfigLivesInThePluginFolder) {
  contextFixture f("{}", "{}");
  // The fixture never creates the plug-in folder; the first Set has to do so.
  ASSERT_TRUE(f.context->PluginConfig()->Set("k", "v"));
  EXPECT_TRUE(std::filesystem::exists(f.home.Sub("plugins/demo/config.json")));
}

TEST(PluginContext, RefreshIAMTokenPostsToTheOverrideEndpointThroughTheClientsHTTPClient) {
  test_support::FakeServer server;
  server.Route("POST", "/identity/token",
               test_support::Reply{.Status = 200,
                                   .Headers = {{"Content-Type", "application/json"}},
                                   .Body = R"({"access_token":"new","refresh_token":"r2","token_type":"Bearer"})"});
  // The document's endpoint is a port where no test server is started, so a successful refresh
  // proves that IAM_ENDPOINT was used instead.
  contextFixture f(R"({"SDKVersion":"0.2.0","IAMEndpoint":"http://127.0.0.1:1","IAMRefreshToken":"r1"})", "{}");
  f.env.Set("IAM_ENDPOINT", server.URL());

  auto token = f.context->RefreshIAMToken();
  ASSERT_TRUE(token) << token.error().Text();
  // The returned and stored token is the answer's type, a space and the access token: "Bearer" and
  // "new" give "Bearer new".
  EXPECT_EQ(*token, "Bearer new");
  EXPECT_EQ(f.config->IAMToken(), "Bearer new");
  EXPECT_EQ(f.config->IAMRefreshToken(), "r2");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].Body.find("refresh_token=r1"), std::string::npos);
  EXPECT_TRUE(requests[0].Header("User-Agent").starts_with("Talvane Cloud CLI")) << requests[0].Header("User-Agent");
}

TEST(PluginContext, RefreshFailuresChangeNothing) {
  test_support::FakeServer server;
  server.Route("POST", "/identity/token", test_support::Reply{.Status = 500, .Headers = {}, .Body = "{}"});
  // Neither document names an endpoint, so both refreshes below must fail before anything is sent.
  contextFixture f(R"({"SDKVersion":"0.2.0","IAMToken":"Bearer old","IAMRefreshToken":"r1"})", "{}");

  auto missing = f.context->RefreshIAMToken();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "IAM endpoint is not set");
  auto uaa = f.context->CF()->RefreshUAAToken();
  ASSERT_FALSE(uaa);
  EXPECT_EQ(uaa.error().Text(), "CloudFoundry API endpoint is not set");

  f.env.Set("IAM_ENDPOINT", server.URL());
  EXPECT_FALSE(f.context->RefreshIAMToken());
  EXPECT_EQ(f.config->IAMToken(), "Bearer old");
  EXPECT_EQ(f.config->IAMRefreshToken(), "r1");
  // The single request is the one answered with 500, so a failed refresh is not tried again.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(PluginContext, RefreshUAATokenStoresTheNewPair) {
  test_support::FakeServer server;
  server.Route("POST", "/oauth/token",
               test_support::Reply{.Status = 200,
                                   .Headers = {{"Content-Type", "application/json"}},
                                   .Body = R"({"access_token":"u2","refresh_token":"ur2","token_type":"bearer"})"});
  // The token request goes to the authorization endpoint, here the fake server. The target is set
  // as well, because without an API endpoint the refresh stops with an error.
  contextFixture f("{}", R"({"ConfigVersion":3,"Target":"https://cf.example","APIVersion":"2.1",)"
                         R"("AuthorizationEndpoint":")" + server.URL() + R"(","RefreshToken":"ur1"})");
  auto token = f.context->CF()->RefreshUAAToken();
  ASSERT_TRUE(token) << token.error().Text();
  EXPECT_EQ(*token, "bearer u2");
  EXPECT_EQ(f.context->CF()->UAAToken(), "bearer u2");
  EXPECT_EQ(f.context->CF()->UAARefreshToken(), "ur2");
}

}  // namespace
}  // namespace plugin
