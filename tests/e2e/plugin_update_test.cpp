// End-to-end update notice of an installed plug-in: the built client, the small test plug-in and a
// latest-version cache that names a newer release of it.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "veltric/env.hpp"

namespace plugin_update_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using test_support::CLIRunner;

// Runs the built client with an installed plug-in and a latest-version cache written by hand, and
// checks what is printed ahead of the plug-in's own output. The fixture installs and registers the
// plug-in for each test; the test then writes the cache, runs the plug-in's command and reads the
// output. A .lastcheck file in the plug-in's folder carries state from one run to the next.
constexpr const char* kPluginName = "e2e-plugin";  // version 1.2.3

// gmtime gives UTC, which the literal Z in the format stands for; the 20 characters and the
// terminator fit the buffer.
std::string utcNow() {
  char text[32];
  const std::time_t seconds = std::time(nullptr);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
  return text;
}

class PluginUpdateNoticeTest : public ::testing::Test {
 protected:
  PluginUpdateNoticeTest() {
    const auto metadata = cli_.InstallPluginProgram(kPluginName, test_support::PluginFile(TC_E2E_PLUGIN));
    nlohmann::json installed;
    // The install's output must be the plug-in's metadata as JSON: parse throws on anything else,
    // which fails the test before its body starts.
    installed["Plugins"][kPluginName] = nlohmann::json::parse(metadata.out);
    std::ofstream(cli_.ConfigHome() / "plugins" / "config.json") << installed.dump(2);
  }

  // A cache that this client refreshed from the official repository a moment ago.
  void writeCache(const std::string& latestVersion) {
    const nlohmann::json cache = {
        {"LastUpdated", utcNow()},
        {"Success", true},
        {"RepositoryURL", TC_OFFICIAL_PLUGIN_REPO_URL},
        {"CLIVersion", std::string(veltric::kClientVersion)},
        {"Plugins",
         {{{"PluginName", {kPluginName}},
           {"Version", latestVersion},
           {"URL", "https://dl.example/e2e-plugin"},
           {"Checksum", "0000000000000000000000000000000000000000"},
           {"ReleaseNotesLink", "https://notes.example/" + latestVersion}}}}};
    // A file stream creates no folders, so without this step no cache would be written and the
    // runs that expect no notice would pass for the wrong reason.
    std::filesystem::create_directories(cli_.ConfigHome() / "plugins" / ".cache");
    std::ofstream(cli_.ConfigHome() / "plugins" / ".cache" / "latest.json") << cache.dump(2);
  }

  CLIRunner cli_;
  const std::string exe_ = test_support::ClientExecutable();
};

TEST_F(PluginUpdateNoticeTest, ANewerReleaseIsAnnouncedOnceBeforeThePluginRuns) {
  writeCache("1.3.0");
  auto result = cli_.Run({"e2e", "echo", "x"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("\nPlug-in 'e2e-plugin 1.3.0' is now available (you have 1.2.3).\n"
                                     "Release notes: https://notes.example/1.3.0\n"
                                     "Use '" + exe_ + " plugin update e2e-plugin' to upgrade the plug-in.\n"));
  // This text begins with the end of the previous match, so the two together pin the whole notice,
  // the blank line after it and the plug-in's output.
  EXPECT_THAT(result.out, HasSubstr(" to upgrade the plug-in.\nUse '" + exe_ +
                                    " config --check-version=false' to disable update check.\n\nargs=echo|x\n"));
  EXPECT_TRUE(std::filesystem::exists(cli_.ConfigHome() / "plugins" / kPluginName / ".lastcheck"));

  result = cli_.Run({"e2e", "echo", "x"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("args=echo|x\n")) << "one notice per notification interval";
}

TEST_F(PluginUpdateNoticeTest, NoNoticeWithoutANewerReleaseOrWithTheCheckSwitchedOff) {
  writeCache("1.2.3");
  auto result = cli_.Run({"e2e", "echo"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("args=echo\n"));

  // A record left by the first run could silence the second by itself; with it gone and 1.3.0 in
  // the cache, the switch is what holds the notice back.
  std::filesystem::remove(cli_.ConfigHome() / "plugins" / kPluginName / ".lastcheck");
  writeCache("1.3.0");
  std::ofstream(cli_.ConfigHome() / "config.json") << R"({"CheckCLIVersionDisabled": true})";
  result = cli_.Run({"e2e", "echo"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("args=echo\n"));
  EXPECT_FALSE(std::filesystem::exists(cli_.ConfigHome() / "plugins" / kPluginName / ".lastcheck"));
}

}  // namespace
}  // namespace plugin_update_test
