// End-to-end runs of the plug-in management commands: a fake plug-in repository on 127.0.0.1 and
// installed plug-ins written into a throw-away configuration folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/ports.hpp"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::Reply;

namespace fs = std::filesystem;

// The lines without the blanks that pad the last column of tables.
std::string trimmed(const std::string& text) {
  std::string out, line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    const size_t last = line.find_last_not_of(' ');
    out += (last == std::string::npos ? std::string() : line.substr(0, last + 1)) + "\n";
    line.clear();
  }
  return out + line;
}

json version(const std::string& v, const std::string& minCLI = "", bool linux = true) {
  json binaries = json::array();
  if (linux) binaries.push_back({{"platform", "linux64"}, {"url", "http://127.0.0.1/x"}, {"checksum", "abc" + v}});
  return {{"version", v}, {"min_cli_version", minCLI}, {"binaries", binaries}};
}

json metadata(const std::string& name, const std::vector<std::string>& aliases, int major) {
  return {{"Name", name},
          {"Aliases", aliases},
          {"Version", {{"Major", major}, {"Minor", 0}, {"Build", 0}}},
          {"MinCliVersion", {{"Major", 0}, {"Minor", 0}, {"Build", 0}}},
          {"Namespaces", {{{"ParentName", ""}, {"Name", "files"}, {"Aliases", {"f"}}, {"Description", "Files"}}}},
          {"Commands",
           {{{"Namespace", "files"}, {"Name", "ls"}, {"Aliases", {"l"}}, {"Description", "List"}},
            {{"Namespace", ""}, {"Name", "version"}, {"Description", "Version"}}}},
          {"SDKVersion", {{"Major", 0}, {"Minor", 2}, {"Build", 0}}}};
}

class PluginCommands : public ::testing::Test {
 protected:
  PluginCommands() {
    // The official repository is never reachable here: its requests go to a closed loopback port.
    const std::string proxy = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
    for (const char* name : {"HTTPS_PROXY", "https_proxy"}) cli_.SetEnv(name, proxy);
    cli_.SetEnv("NO_PROXY", "127.0.0.1");
    cli_.SetEnv("no_proxy", "127.0.0.1");
    writeCore({{{"Name", "mine"}, {"URL", server_.URL()}}});
    installed_["Plugins"]["echo"] = metadata("echo", {"e"}, 1);
    installed_["Plugins"]["plain"] = metadata("plain", {}, 2);
    installed_["Plugins"]["plain"]["Namespaces"] = json::array();
    installed_["Plugins"]["plain"]["Commands"] = json::array();
    installed_["Plugins"]["plain"]["MinCliVersion"]["Minor"] = 12;
    installed_["Plugins"]["plain"]["SDKVersion"] = {{"Major", 0}, {"Minor", 0}, {"Build", 0}};
    writeInstalled();
    server_.Route("GET", "/vt/list",
                  Reply{200,
                        {{"Content-Type", "application/json"}},
                        json{{"plugins",
                              {{{"name", "echo"},
                                {"description", "Echoes"},
                                {"versions", {version("1.0.0"), version("1.5.0"), version("9.0.0", "99.0.0")}}},
                               {{"name", "other"},
                                {"aliases", {"o"}},
                                {"description", "Other"},
                                {"company", "ACME"},
                                {"authors", {{{"name", "Ann"}, {"contact", "ann@example.com"}}}},
                                {"tags", {"a", "b"}},
                                {"versions", {version("0.1.0"), version("0.2.0", "", false)}}},
                               {{"name", "PLAIN"}, {"versions", {version("1.0.0")}}}}}}
                            .dump()});
  }

  void writeCore(const json& repos) {
    json core{{"CheckCLIVersionDisabled", true}, {"UsageStatsDisabled", true}, {"PluginRepos", repos}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  }
  void writeInstalled() {
    for (auto& [name, m] : installed_["Plugins"].items()) fs::create_directories(cli_.ConfigHome() / "plugins" / name);
    std::ofstream(cli_.ConfigHome() / "plugins" / "config.json") << installed_.dump();
  }
  json repos() const { return json::parse(cli_.ReadConfigFile("config.json"))["PluginRepos"]; }
  test_support::ProcessResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "plugin");
    return cli_.Run(args, input);
  }

  json installed_;
  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
  const std::string exe_ = test_support::ClientExecutable();
};

TEST_F(PluginCommands, RepositoriesAreAddedListedAndRemoved) {
  auto listed = run({"repos"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_THAT(trimmed(listed.out), HasSubstr("Listing added plug-in repositories...\n\nRepo Name       URL"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("\nmine            " + server_.URL() + "\n"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("Official repository(Formerly named 'Veltric')"));

  auto added = run({"repo-add", "second", server_.URL() + "/"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "OK\n" + server_.URL() + "/ added as 'second'.\n\n");
  EXPECT_EQ(repos().back(), (json{{"Name", "second"}, {"URL", server_.URL() + "/"}}));

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string shown;
  };
  const Case cases[] = {
      {{"repo-add", "MINE", server_.URL()}, 0, server_.URL() + " already registered as mine"},
      {{"repo-add", "mine", "https://elsewhere.example"}, 1,
       "Plug-in repo named 'mine' already exists. Try a different name."},
      {{"repo-add", "x", "HTTP://127.0.0.1"}, 1,
       "HTTP://127.0.0.1 is not a valid repo URL. Provide a URL, for example, https://plugins.example.com"},
      {{"repo-add", "x", "http://plugins.example.com"}, 1, "Refusing the address 'http://plugins.example.com'"},
      {{"repo-add", "x", server_.URL() + "/missing"}, 1, "An error occurred when obtaining plug-ins from the repository.\n"},
      {{"repo-add", "x"}, 2, ""},
      {{"repo-remove", "talvane CLOUD"}, 1, "Default plug-in repository cannot be removed."},
      {{"repo-remove", "nothing"}, 1, "Plug-in repo named 'nothing' does not exist. Check the name and try again."},
      {{"repos", "extra"}, 2, ""},
  };
  for (const auto& c : cases) {
    auto result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
    EXPECT_THAT(result.out + result.err, HasSubstr(c.shown));
  }
  EXPECT_EQ(repos().size(), 3u);

  auto removed = run({"repo-remove", "SECOND"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out, "OK\n'SECOND' is successfully removed from list of repositories.\n");
  EXPECT_EQ(repos().size(), 2u);
}

TEST_F(PluginCommands, RepoPluginsRanksAgainstTheInstalledPlugins) {
  auto listed = run({"repo-plugins", "-r", "MINE", "extra"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(trimmed(listed.out),
            "Getting plug-ins from repository 'MINE'...\n"
            "\n"
            "Repository: MINE\n"
            "Status             Name      Versions              Description\n"
            "Update Available   echo      9.0.0, 1.5.0, 1.0.0   Echoes\n"
            "Not Installed      other/o   0.2.0, 0.1.0          Other\n"
            "Installed          PLAIN     1.0.0\n"
            "\n"
            "Use " + exe_ + " plugin update PLUGIN_NAME -r REPO_NAME to update a plugin from a repo.\n"
            "Use " + exe_ + " plugin update --all -r REPO_NAME to upgrade all available plugins from a repo.\n"
            "\n");

  auto unknown = run({"repo-plugins", "-r", "Veltric"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("'Veltric' does not exist as an available plug-in repo.\nUse '" + exe_ +
                                     " plugin repos' to list all the added repos."));
  EXPECT_THAT(unknown.out, Not(HasSubstr("to update a plugin")));

  // Every repository: the official one fails, the listing and the hints still come, exit code 0.
  auto all = run({"repo-plugins"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_THAT(trimmed(all.out), HasSubstr("Getting plug-ins from all repositories...\n\nRepository: mine\n"));
  EXPECT_THAT(trimmed(all.out), HasSubstr("\nError: Unable to fetch plug-ins from repository 'Talvane Cloud':\n"));
  EXPECT_THAT(trimmed(all.out), HasSubstr("to upgrade all available plugins from a repo.\n"));
}

TEST_F(PluginCommands, RepoPluginShowsOnePluginWithItsVersions) {
  auto shown = run({"repo-plugin", "O", "-r", "mine"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(trimmed(shown.out),
            "Looking up 'O' from repository 'mine'...\n"
            "\n"
            "Name:           other/o\n"
            "Description:    Other\n"
            "Company:        ACME\n"
            "Homepage:\n"
            "Authors:        Ann: ann@example.com\n"
            "Versions:       Version   Compatible   SHA1       Minimal CLI version required\n"
            "                0.2.0     No                      N/A\n"
            "                0.1.0     Yes          abc0.1.0   N/A\n"
            "Tags:           a, b\n"
            "\n");
  auto missing = run({"repo-plugin", "nope", "-r", "mine"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Plug-in 'nope' was not found in repository 'mine'.\nUse '" + exe_ +
                                     " plugin repo-plugins -r 'mine'' to list plugins available in the repo."));
  EXPECT_EQ(run({"repo-plugin"}).exitCode, 2);
  auto official = run({"repo-plugin", "echo"});
  EXPECT_EQ(official.exitCode, 1);
  EXPECT_THAT(official.out, HasSubstr("Looking up 'echo' from repository 'Talvane Cloud'..."));
}

TEST_F(PluginCommands, ListShowsStatusesOrCommands) {
  auto listed = run({"list"});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_THAT(trimmed(listed.out), HasSubstr("Listing installed plug-ins...\n\nError: Unable to fetch plug-ins from "
                                             "repository 'Talvane Cloud':\n"));
  EXPECT_THAT(trimmed(listed.out), HasSubstr("\n\nPlugin Name   Version   Status\necho/e        1.0.0\n"
                                             "plain         2.0.0\n\n"));
  EXPECT_THAT(listed.err, Not(HasSubstr("FAILED")));

  auto commands = run({"list", "-c"});
  ASSERT_EQ(commands.exitCode, 0) << commands.err;
  EXPECT_EQ(trimmed(commands.out),
            "Listing installed plug-ins...\n"
            "\n"
            "Plugin Name   Version   Command Name    Command Help\n"
            "echo, e       1.0.0      version        Version\n"
            "echo, e       1.0.0      files,f        Files\n"
            "echo, e       1.0.0      files,f ls,l   List\n"
            "\n");
}

TEST_F(PluginCommands, ShowAndUninstall) {
  auto shown = run({"show", "E"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(trimmed(shown.out),
            "\n"
            "Plugin Name                                  echo/e\n"
            "Plugin Version                               1.0.0\n"
            "Plugin SDK Version                           0.2.0\n"
            "Minimal Talvane Cloud CLI version required   N/A\n"
            "\n"
            "Commands:\n"
            " version        Version\n"
            " files,f        Files\n"
            " files,f ls,l   List\n"
            "\n");
  auto plain = run({"show", "plain"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_THAT(trimmed(plain.out), HasSubstr("Plugin SDK Version\nMinimal Talvane Cloud CLI version required   0.12.0\n"
                                            "\nCommands:\nNo command\n"));
  EXPECT_EQ(run({"show", "a", "b"}).exitCode, 2);
  auto missing = run({"show", "nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("Plug-in 'nope' was not installed."));

  auto notInstalled = run({"uninstall", "nope"});
  ASSERT_EQ(notInstalled.exitCode, 0) << notInstalled.err;
  EXPECT_EQ(notInstalled.out, "Uninstalling plug-in 'nope'...\nPlug-in 'nope' was not installed.\n");
  std::ofstream(cli_.ConfigHome() / "plugins" / "echo" / "config.json") << "{}";
  auto removed = run({"uninstall", "E"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out, "Uninstalling plug-in 'E'...\nOK\nPlug-in 'echo' was successfully uninstalled.\n");
  EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "plugins" / "echo"));
  EXPECT_FALSE(json::parse(cli_.ReadConfigFile("plugins/config.json"))["Plugins"].contains("echo"));
}

}  // namespace
