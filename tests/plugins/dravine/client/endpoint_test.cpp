// Tests of the plug-in's endpoint: where it comes from and its two forms.
#include "plugins/dravine/client/endpoint.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_config_home.hpp"

namespace client {
namespace {

TEST(DravineEndpoint, FormSwitchChangesOnlyTheFirstSegment) {
  struct Case {
    std::string endpoint;
    bool sso;
    std::string want;
  };
  const Case cases[] = {
      {"https://h/rest/v3.1", true, "https://h/mobile/v3.1"},
      {"https://h/rest/v3.1", false, "https://h/rest/v3.1"},
      {"https://h/mobile/v3.1", false, "https://h/rest/v3.1"},
      {"https://h/mobile/v3.1", true, "https://h/mobile/v3.1"},
      {"https://h/rest/a/rest/b", true, "https://h/mobile/a/rest/b"},
      {"https://h/mobile/a/mobile/b", false, "https://h/rest/a/mobile/b"},
      {"https://h/xmlrpc/v3.1", true, "https://h/xmlrpc/v3.1"},
      {"https://h/xmlrpc/v3.1", false, "https://h/xmlrpc/v3.1"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getSSOEndpoint(c.endpoint, c.sso), c.want) << c.endpoint << " sso=" << c.sso;
  }
}

// A plug-in context whose settings document holds `settings`.
class endpointFixture {
 public:
  explicit endpointFixture(const std::string& settings) {
    std::filesystem::create_directories(home.Sub("plugins/dv"));
    std::ofstream(home.Sub("config.json")) << "{}";
    std::ofstream(home.Sub("plugins/dv/config.json")) << settings;
    auto config = core_config::NewCoreConfig([](const errs::Error& err) { ADD_FAILURE() << err.Text(); });
    context = plugin::createPluginContext(home.Sub("plugins/dv"), config);
  }

  test_support::ScopedConfigHome home;
  std::shared_ptr<plugin::PluginContext> context;
};

TEST(DravineEndpoint, EnvironmentThenSettingThenDefault) {
  const std::string fallback = DefaultEndpoint();
  ASSERT_TRUE(fallback.starts_with("https://")) << fallback;
  ASSERT_TRUE(fallback.ends_with("/rest/v3.1")) << fallback;
  struct Case {
    std::optional<std::string> env;
    std::string settings;
    bool sso;
    std::string want;
  };
  const Case cases[] = {
      {"https://127.0.0.1:1/rest/v3.1", R"({"DravineApiEndpoint":"https://s/rest/v3"})", true,
       "https://127.0.0.1:1/mobile/v3.1"},
      {"", R"({"DravineApiEndpoint":"https://s/mobile/v3"})", false, "https://s/rest/v3"},
      {std::nullopt, R"({"DravineApiEndpoint":"https://s/rest/v3"})", true, "https://s/mobile/v3"},
      {std::nullopt, R"({"DravineApiEndpoint":""})", false, fallback},
      {std::nullopt, R"({"DravineApiEndpoint":["https://s/rest/v3"]})", false, fallback},
      {std::nullopt, "{}", true, getSSOEndpoint(fallback, true)},
      {std::nullopt, R"({"DravineApiEndpoint":"https://s/xmlrpc/v3"})", true, "https://s/xmlrpc/v3"},
  };
  for (const auto& c : cases) {
    endpointFixture fixture(c.settings);
    test_support::ScopedEnv env(kEndpointEnvVar, c.env);
    EXPECT_EQ(GetDVApiEndPoint(*fixture.context, c.sso), c.want) << c.settings << " env=" << c.env.value_or("-");
  }
}

}  // namespace
}  // namespace client
