// End-to-end runs of what the Windows client reads from its system rather than from variables (under
// Wine): the user's locale, the home folder of the profile that "~" and the configuration folder stand
// on, commands found by the suffixes of PATHEXT, and the system's name in the User-Agent.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/read_file.hpp"
#include "support/stall_server.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

class WindowsSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::WindowsClient()) GTEST_SKIP() << "the Windows executable's system settings (scripts/test-windows)";
  }
  // The regional information service, for the endpoint and every service of the run.
  void serveInfo(FakeServer& server) {
    server.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}}, R"({"region":"","iam_endpoint":""})"});
    for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT"}) cli_.SetEnv(name, server.URL());
  }
  CLIRunner cli_;
};

// Windows sets no locale variable: the command processor removes the one Wine passes on, and the client
// still speaks the user's language, which Wine takes from its own LC_ALL.
TEST_F(WindowsSystem, TheUsersLocaleChoosesTheLanguageWithoutAnyVariable) {
  FakeServer server;
  serveInfo(server);
  cli_.SetEnv("LC_ALL", "de_DE.UTF-8");
  std::vector<std::string> argv = test_support::LaunchCommand("cmd");
  argv.insert(argv.end(), {"/c", "set LC_ALL=&& " + test_support::ClientExecutable() + " api " + server.URL()});
  auto r = test_support::RunProcess(argv, cli_.Options());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ASSERT_FALSE(server.Requests().empty());
  std::vector<std::string> tags;  // each header's comma-separated tags
  for (const std::string& value : server.Requests().front().HeaderValues("Accept-Language")) {
    for (size_t from = 0; from <= value.size();) {
      const size_t comma = std::min(value.find(',', from), value.size());
      std::string tag = value.substr(from, comma - from);
      while (!tag.empty() && tag.front() == ' ') tag.erase(0, 1);
      tags.push_back(tag);
      from = comma + 1;
    }
  }
  EXPECT_THAT(tags, ::testing::IsSupersetOf({"de", "de-DE"}));
}

// "~" is the profile's home folder (Wine's HOMEDRIVE and HOMEPATH): the rest is joined with the backslash
// and cleaned.
TEST_F(WindowsSystem, TheHomeFolderIsJoinedWithTheBackslashAndCleaned) {
  FakeServer server;
  serveInfo(server);
  auto r = cli_.Run({"login", "--apikey", "@~/keys/../missing.json"});
  EXPECT_EQ(r.exitCode, 1);
  const std::string shown = "Could not read API key from '~/keys/../missing.json': open ";
  const size_t at = r.out.find(shown);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string path = r.out.substr(at + shown.size(), r.out.find(": ", at + shown.size()) - at - shown.size());
  EXPECT_THAT(path, ::testing::MatchesRegex("[A-Za-z]:\\\\.*\\\\missing\\.json")) << r.out;
  EXPECT_THAT(path, Not(HasSubstr("/")));
  EXPECT_THAT(path, Not(HasSubstr("..")));
}

// With no TALVANECLOUD_CONFIG_HOME the configuration folder is in the profile's home: HOMEDRIVE followed
// by HOMEPATH, else USERPROFILE; "~" in a file option is the same home.
TEST_F(WindowsSystem, WithoutAVariableTheConfigurationFolderIsInTheProfilesHome) {
  namespace fs = std::filesystem;
  FakeServer server;
  serveInfo(server);
  const fs::path drive = cli_.ConfigHome() / "drive-home";
  const fs::path profile = cli_.ConfigHome() / "profile";
  for (const fs::path& home : {drive, profile}) fs::create_directories(home / ".talvanecloud");
  const std::string driveHome = test_support::ClientPath(drive);  // "Z:\..."
  struct Case {
    std::string name, settings;
    fs::path home;
  } cases[] = {
      {"HOMEDRIVE and HOMEPATH",
       "set HOMEDRIVE=" + driveHome.substr(0, 2) + "&& set HOMEPATH=" + driveHome.substr(2) +
           "&& set USERPROFILE=" + test_support::ClientPath(profile),
       drive},
      {"USERPROFILE", "set HOMEDRIVE=&& set HOMEPATH=&& set USERPROFILE=" + test_support::ClientPath(profile), profile},
  };
  for (const auto& c : cases) {
    const auto run = [&](const std::string& words) {
      std::vector<std::string> argv = test_support::LaunchCommand("cmd");
      argv.insert(argv.end(), {"/c", "set TALVANECLOUD_CONFIG_HOME=&& " + c.settings + "&& " +
                                         test_support::ClientExecutable() + " " + words});
      return test_support::RunProcess(argv, cli_.Options());
    };
    const auto set = run("config --http-timeout 7");
    ASSERT_EQ(set.exitCode, 0) << c.name << ": " << set.out << set.err;
    const auto document = nlohmann::json::parse(test_support::ReadWholeFile((c.home / ".talvanecloud" / "config.json").string()));
    EXPECT_EQ(document["HTTPTimeout"], 7) << c.name;
    EXPECT_FALSE(fs::exists(cli_.ConfigHome() / "config.json")) << c.name;

    const auto login = run("login --apikey @~/missing.json");
    EXPECT_EQ(login.exitCode, 1) << c.name;
    EXPECT_THAT(login.out, HasSubstr("Could not read API key from '~/missing.json': open " +
                                     test_support::ClientPath(c.home / "missing.json") + ": "))
        << c.name << ": " << login.out;
  }
}

// A core request names the client's system in its User-Agent, with the blank at its end, as sent.
TEST_F(WindowsSystem, TheUserAgentOfACoreRequestNamesWindows) {
  test_support::StallServer server(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT"}) cli_.SetEnv(name, server.URL());
  cli_.SetEnv("TALVANECLOUD_HTTP_TIMEOUT", "5");
  cli_.Run({"api", server.URL()});
  const auto heads = server.Heads();
  ASSERT_FALSE(heads.empty());
  EXPECT_THAT(heads.front(), ::testing::StartsWith("GET /v2/info HTTP/1.1\r\n"));
  EXPECT_THAT(heads.front(), HasSubstr("\r\nUser-Agent: Talvane Cloud CLI 0.13.1 / windows \r\n")) << heads.front();
}

// The former client "vt" is looked for as the system finds a command: a vt.cmd on the search path
// counts, and the Cloud Foundry tool beside it (cfcli\cf.exe, here the test plug-in's program) runs.
TEST_F(WindowsSystem, TheFormerClientIsFoundByTheSuffixesOfPATHEXT) {
  namespace fs = std::filesystem;
  const fs::path former = cli_.ConfigHome() / "former";
  fs::create_directories(former / "cfcli");
  std::ofstream(former / "vt.cmd") << "@exit /b 0\r\n";
  fs::copy_file(test_support::PluginFile(TC_E2E_PLUGIN), former / "cfcli" / "cf.exe");
  fs::create_directories(cli_.ConfigHome() / ".cf");
  std::ofstream(cli_.ConfigHome() / ".cf" / "config.json")
      << nlohmann::json{{"ConfigVersion", 3}, {"Target", "http://127.0.0.1:9"}, {"APIVersion", "2.128.0"}}.dump();
  std::vector<std::string> argv = test_support::LaunchCommand("cmd");
  argv.insert(argv.end(), {"/c", "set PATH=" + test_support::ClientPath(former) + ";%PATH%&& " +
                                     test_support::ClientExecutable() + " cf echo a"});
  auto r = test_support::RunProcess(argv, cli_.Options());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Invoking 'cf echo a'...\n\nargs=echo|a\n")) << r.out;
}

}  // namespace
