// Tests of the plug-in repository client against a fake repository: the index format, the choice of a
// version and a binary for this platform, and the errors of both.
#include "api/plugin_repo.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "helpers/helpers.hpp"
#include "support/fake_server.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace api {
namespace {

using ::testing::ElementsAre;
using test_support::FakeServer;
using test_support::Reply;

std::string platformName() { return helpers::DeterminePlatform(); }

// This platform's name with its first letter in upper case: another platform to the index reader.
std::string capitalisedPlatform() {
  std::string name = platformName();
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

nlohmann::json version(const std::string& text, const std::string& minCLI, const std::string& platform) {
  return {{"version", text},
          {"updated", "2019-05-06T07:08:09+02:00"},
          {"min_cli_version", minCLI},
          {"binaries", {{{"platform", platform}, {"url", "https://dl.example/echo-" + text}, {"checksum", "sum-" + text}}}},
          {"releaseNotesLink", "https://notes.example/" + text}};
}

// echo (alias e): 1.0.0 and 2.0.0-RC run here; 2.5.0 has no binary for this platform; 3.0.0 and 4.0.0
// need client 9.0.0, and 4.0.0 has no binary here either. lonely has nothing this client may run.
nlohmann::json index() {
  nlohmann::json echo = {
      {"name", "echo"},
      {"aliases", {"e"}},
      {"description", "Echoes"},
      {"created", "2018-01-02T03:04:05Z"},
      {"updated", "2019-05-06T07:08:09.5+02:00"},
      {"company", "Example"},
      {"homepage", "https://echo.example"},
      {"authors", {{{"name", "Ann"}, {"homepage", "https://ann.example"}, {"contact", "ann@example"}}}},
      {"tags", {"Tools"}},
      {"unknown", true},
      {"versions",
       {version("1.0.0", "", platformName()), version("4.0.0", "9.0.0", capitalisedPlatform()),
        version("2.0.0-RC", "0.1.0", platformName()), version("3.0.0", "9.0.0", platformName()),
        version("2.5.0", "", capitalisedPlatform())}}};
  echo["versions"][0]["api_versions"] = {{{"hostname", "api.example"}, {"min", "1"}, {"max", "2"}}};
  nlohmann::json lonely = {{"name", "lonely"}, {"versions", {version("1.0.0", "9.0.0", platformName())}}};
  return {{"Plugins", {echo, lonely}}};  // the reader takes keys in any letter case
}

class PluginRepoTest : public ::testing::Test {
 protected:
  PluginRepoTest() {
    terminal::SetNoColor(true);
    veltric::SetClientName("tc");
    server_.Route("GET", "/vt/list", Reply{.Status = 200, .Headers = {}, .Body = index().dump()});
  }

  PluginList fetch() {
    auto plugins = repo_->Plugins(server_.URL());
    EXPECT_TRUE(plugins) << plugins.error().Text();
    return plugins ? *plugins : PluginList{};
  }

  Plugin echo() {
    auto plugins = fetch();
    return plugins.empty() ? Plugin{} : plugins.front();
  }

  FakeServer server_;
  std::shared_ptr<PluginRepository> repo_ = NewPluginRepository(rest::NewClient());
};

TEST_F(PluginRepoTest, ReadsTheIndexBelowTheRepositoryAddress) {
  for (const std::string& url : {server_.URL(), server_.URL() + "/"}) {
    auto plugins = repo_->Plugins(url);
    ASSERT_TRUE(plugins) << url << ": " << plugins.error().Text();
    ASSERT_EQ(plugins->size(), 2u);
    EXPECT_EQ((*plugins)[1].Name, "lonely");
  }
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.Path, "/vt/list");
    EXPECT_FALSE(request.HasHeader("Authorization"));
  }

  const Plugin plugin = echo();
  EXPECT_EQ(plugin.Name, "echo");
  EXPECT_THAT(plugin.Aliases, ElementsAre("e"));
  EXPECT_EQ(plugin.Description, "Echoes");
  EXPECT_EQ(plugin.Created.String(), "2018-01-02T03:04:05Z");
  EXPECT_EQ(plugin.Updated.String(), "2019-05-06T07:08:09.5+02:00");
  EXPECT_EQ(plugin.Company, "Example");
  EXPECT_EQ(plugin.Homepage, "https://echo.example");
  ASSERT_EQ(plugin.Authors.size(), 1u);
  EXPECT_EQ(plugin.Authors[0].Contact, "ann@example");
  EXPECT_TRUE(plugin.HasTag({"x", "Tools"}));
  EXPECT_FALSE(plugin.HasTag({"tools"}));
  ASSERT_EQ(plugin.Versions.size(), 5u);
  const auto& first = plugin.Versions[0];
  EXPECT_EQ(first.Version, "1.0.0");
  EXPECT_EQ(first.MinCLIVersion, "");
  EXPECT_EQ(first.ReleaseNotesLink, "https://notes.example/1.0.0");
  ASSERT_EQ(first.ApiVersions.size(), 1u);
  EXPECT_EQ(first.ApiVersions[0].Hostname, "api.example");
  ASSERT_EQ(first.Binaries.size(), 1u);
  EXPECT_EQ(first.Binaries[0].Url, "https://dl.example/echo-1.0.0");
  EXPECT_EQ(first.Binaries[0].Checksum, "sum-1.0.0");
  EXPECT_EQ(plugin.PluginName().String(), "echo/e");
}

TEST_F(PluginRepoTest, AnIndexThatCannotBeReadGivesNoListAndTheClientsError) {
  struct Case {
    std::string path;
    Reply reply;
    std::string error;  // empty: any text
  };
  const Case cases[] = {
      {"/bad-date", Reply{.Status = 200, .Headers = {}, .Body = R"({"plugins":[{"name":"a"},{"name":"b","created":"2018-01-02"}]})"}, ""},
      {"/not-json", Reply{.Status = 200, .Headers = {}, .Body = "<html>"}, ""},
      {"/broken", Reply{.Status = 503, .Headers = {}, .Body = "down"},
       "Error response from server. Status code: 503; message: down"},
  };
  for (const auto& c : cases) {
    server_.Route("GET", c.path + "/vt/list", c.reply);
    auto plugins = repo_->Plugins(server_.URL() + c.path);
    ASSERT_FALSE(plugins) << c.path;
    if (!c.error.empty()) {
      EXPECT_EQ(plugins.error().Text(), c.error);
      EXPECT_NE(plugins.error().As<rest::ErrorResponse>(), nullptr);
    }
  }
  auto gone = repo_->Plugins("http://127.0.0.1:" + std::to_string(test_support::ClosedPort()));
  EXPECT_FALSE(gone);
}

TEST_F(PluginRepoTest, PicksTheAskedVersionForThisPlatform) {
  const Plugin plugin = echo();

  auto chosen = plugin.CompatibleBinary("2.0.0-rc");  // letter case of the version ignored
  ASSERT_TRUE(chosen) << chosen.error().Text();
  EXPECT_EQ(*chosen, (PluginBinary{.PluginName = {"echo", "e"},
                                   .Version = "2.0.0-RC",
                                   .URL = "https://dl.example/echo-2.0.0-RC",
                                   .Checksum = "sum-2.0.0-RC",
                                   .ReleaseNotesLink = "https://notes.example/2.0.0-RC"}));

  // Binary ignores the minimum client version; CompatibleBinary does not.
  ASSERT_TRUE(plugin.Binary("3.0.0"));
  EXPECT_EQ(plugin.Binary("3.0.0")->URL, "https://dl.example/echo-3.0.0");

  struct Case {
    std::string asked;
    std::string error;
  };
  const std::string needsNewer =
      "The plug-in requires a minimum CLI version '9.0.0'. Current CLI version is '0.13.1'.\n"
      "Run 'tc plugin update' to update your CLI.";
  const Case cases[] = {
      {"1.0", "Plug-in 'echo/e 1.0' was not found."},  // versions are not padded
      {"", "Plug-in 'echo/e ' was not found."},
      {"3.0.0", "Plug-in 'echo/e 3.0.0' is not compatible:\n" + needsNewer},
      {"4.0.0", "Plug-in 'echo/e 4.0.0' is not compatible:\n" + needsNewer},  // before the missing binary
  };
  for (const auto& c : cases) {
    auto failed = plugin.CompatibleBinary(c.asked);
    ASSERT_FALSE(failed) << c.asked;
    EXPECT_EQ(failed.error().Text(), c.error);
  }
  auto incompatible = plugin.CheckVersion("4.0.0");
  ASSERT_FALSE(incompatible);
  const auto* reason = incompatible.error().As<PluginVersionIncompatibleError>();
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(reason->Err.RequiredMinCLIVersion, "9.0.0");

  for (const std::string asked : {"2.5.0", "4.0.0"}) {
    auto missing = plugin.Binary(asked);
    ASSERT_FALSE(missing) << asked;
    EXPECT_NE(missing.error().As<PluginBinaryNotAvailableError>(), nullptr);
    EXPECT_THAT(missing.error().Text(), ::testing::StartsWith("Plug-in 'echo/e " + asked + "' has no binary available for your "));
#if defined(__linux__) && defined(__x86_64__)
    EXPECT_EQ(missing.error().Text(),
              "Plug-in 'echo/e " + asked + "' has no binary available for your Linux AMD64 operating system.");
#endif
  }
}

TEST_F(PluginRepoTest, TheLatestCompatibleBinarySkipsVersionsThisClientCannotRun) {
  Plugin plugin = echo();
  auto latest = plugin.LatestCompatibleBinary();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->Version, "2.0.0-RC");
  std::vector<std::string> order;
  for (const auto& v : plugin.Versions) order.push_back(v.Version);
  EXPECT_THAT(order, ElementsAre("4.0.0", "3.0.0", "2.5.0", "2.0.0-RC", "1.0.0"));

  auto plugins = fetch();
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_FALSE(plugins[1].LatestCompatibleBinary());
  const auto all = plugins.LatestPlugins();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], *latest);
}

TEST_F(PluginRepoTest, FindsOnePluginByNameOrAliasIgnoringCase) {
  PluginList plugins = fetch();
  auto found = plugins.GetPlugin({"Echo", "e"});
  ASSERT_TRUE(found);
  ASSERT_TRUE(*found);
  EXPECT_EQ((*found)->Name, "echo");
  for (const std::vector<std::string>& names : {std::vector<std::string>{"nope"}, {}}) {
    auto none = plugins.GetPlugin(names);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
  }

  Plugin twin;
  twin.Name = "twin";
  twin.Aliases = {"E"};
  plugins.push_back(twin);
  auto several = plugins.GetPlugin({"x", "e"});
  ASSERT_FALSE(several);
  const auto* multiple = several.error().As<MultipleRepoPluginsFoundError>();
  ASSERT_NE(multiple, nullptr);
  EXPECT_EQ(multiple->Plugins.size(), 2u);
  EXPECT_EQ(several.error().Text(), "Multiple repository plug-ins found for 'x/e'.");
}

}  // namespace
}  // namespace api
