// End-to-end runs of the built client's "api", "logout", "config" and "update" commands against fake
// services on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/file_size_limit.hpp"
#include "support/ports.hpp"
#include "support/read_file.hpp"
#include "support/rename_watch.hpp"

namespace session_simple_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::Reply;

class SessionCommandsTest : public ::testing::Test {
 protected:
  nlohmann::json coreConfig() const {
    const std::string text = cli_.ReadConfigFile("config.json");
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
  }
  // A regional information service answering for any endpoint the client is pointed at.
  void serveInfo(FakeServer& server) {
    server.Route("GET", "/v2/info",
                 Reply{200,
                       {{"Content-Type", "application/json"}},
                       R"({"region":"","console_endpoint":"https://console.example.com","iam_endpoint":"https://iam.example.com"})"});
    cli_.SetEnv("ZIDO_ENDPOINT", server.URL());
  }

  CLIRunner cli_;
};

TEST_F(SessionCommandsTest, ApiShowsSetsAndUnsetsTheEndpoint) {
  auto fresh = cli_.Run({"api"});
  EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_THAT(fresh.out, HasSubstr("Default api endpoint: https://"));

  FakeServer server;
  serveInfo(server);
  auto set = cli_.Run({"api", server.URL() + "/"});
  ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
  EXPECT_THAT(set.out, HasSubstr("Insecure http API endpoint detected"));
  EXPECT_THAT(set.out, HasSubstr("OK\n\nAPI endpoint: " + server.URL() + "\n"));
  auto stored = coreConfig();
  EXPECT_EQ(stored["APIEndpoint"], server.URL());
  EXPECT_EQ(stored["ConsoleEndpoint"], "https://console.example.com");
  EXPECT_EQ(stored["IAMEndpoint"], "https://iam.example.com");

  auto unset = cli_.Run({"api", "--unset", "https://ignored.example.com"});
  EXPECT_EQ(unset.exitCode, 0) << unset.err;
  EXPECT_THAT(unset.out, HasSubstr("Unsetting api endpoint...\nOK\n\nNo api endpoint set.\n"));
  EXPECT_EQ(coreConfig()["APIEndpoint"], "");
}

// An IP address as the API endpoint's host has no first label to replace: no service endpoint is derived
// from it (so no name is looked up), and the command fails at once naming the service and its override.
TEST_F(SessionCommandsTest, AnIPAddressEndpointDerivesNoServiceEndpoint) {
  FakeServer server;
  server.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}}, "{}"});
  const auto run = cli_.Run({"api", server.URL()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_THAT(run.out + run.err, HasSubstr("No ZIDO endpoint can be derived from the API endpoint " + server.URL() +
                                           ". Set ZIDO_ENDPOINT to the service's URL."));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SessionCommandsTest, UntrustedCertificateFailsUntilChecksAreSkipped) {
  FakeServer server(FakeServer::Scheme::HTTPS);
  serveInfo(server);
  auto refused = cli_.Run({"api", server.URL()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("FAILED"));
  EXPECT_THAT(refused.err, HasSubstr("Invalid SSL Cert for"));
  EXPECT_THAT(refused.err, HasSubstr("api --skip-ssl-validation"));
  EXPECT_THAT(refused.out, Not(HasSubstr("OK")));
  EXPECT_EQ(coreConfig()["APIEndpoint"], "");
  EXPECT_EQ(coreConfig()["SSLDisabled"], false);

  // The refresh of the same run already goes through a client without certificate checks.
  auto skipped = cli_.Run({"api", server.URL(), "--skip-ssl-validation"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_EQ(coreConfig()["APIEndpoint"], server.URL());
  EXPECT_EQ(coreConfig()["SSLDisabled"], true);
}

TEST_F(SessionCommandsTest, LogoutKeepsTheEndpoint) {
  FakeServer server;
  serveInfo(server);
  ASSERT_EQ(cli_.Run({"api", server.URL()}).exitCode, 0);
  auto out = cli_.Run({"logout"});
  EXPECT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(out.out, "Logging out...\nOK\n");
  EXPECT_EQ(coreConfig()["APIEndpoint"], server.URL());
}

// logout and api to a new endpoint change both documents: a run that cannot write one of them (its new copy
// outgrows the file size limit, as on a full disk, or what stands at its path is no document: a folder, a
// named pipe, a dangling link, a link to a device) fails and leaves the other byte for byte as it was, and no
// new copy beside either.
TEST_F(SessionCommandsTest, LogoutAndApiSaveBothDocumentsOrNeither) {
  FakeServer server;
  serveInfo(server);
  FakeServer next;
  next.Route("GET", "/v2/info", Reply{200, {{"Content-Type", "application/json"}}, "{}"});
  const std::filesystem::path core = cli_.ConfigHome() / "config.json";
  const std::filesystem::path cf = cli_.ConfigHome() / ".cf" / "config.json";
  const std::string pad = "https://pad.example.com/" + std::string(16 * 1024, 'p');
  constexpr rlim_t kLimit = 8 * 1024;  // above the plain documents, below a padded one
  enum class Kind { TooLarge, Folder, Fifo, DanglingLink, DeviceLink };
  const std::vector<std::vector<std::string>> commands = {{"logout"}, {"api", next.URL()}};
  for (const auto& args : commands) {
    for (const bool cfUnwritable : {false, true}) {
      for (const Kind kind : {Kind::TooLarge, Kind::Folder, Kind::Fifo, Kind::DanglingLink, Kind::DeviceLink}) {
        SCOPED_TRACE(args.front() + (cfUnwritable ? ", .cf/config.json" : ", config.json") + " of kind " +
                     std::to_string(static_cast<int>(kind)));
        std::filesystem::remove_all(cf.parent_path());
        std::filesystem::remove_all(core);
        ASSERT_EQ(cli_.Run({"api", server.URL()}).exitCode, 0);
        nlohmann::json coreDocument = coreConfig();
        coreDocument["IAMToken"] = "bearer core";
        coreDocument["IAMRefreshToken"] = "refresh";
        nlohmann::json cfDocument = nlohmann::json::parse(cli_.ReadConfigFile(".cf/config.json"));
        cfDocument["AccessToken"] = "bearer cf";
        cfDocument["Target"] = server.URL();
        const nlohmann::json padded = nlohmann::json::array({{{"Name", "pad"}, {"URL", pad}}});
        if (kind == Kind::TooLarge) (cfUnwritable ? cfDocument : coreDocument)["PluginRepos"] = padded;
        std::ofstream(core) << coreDocument.dump(2);
        std::ofstream(cf) << cfDocument.dump(2);
        const std::filesystem::path bad = cfUnwritable ? cf : core;
        const std::filesystem::path good = cfUnwritable ? core : cf;
        if (kind != Kind::TooLarge) std::filesystem::remove(bad);
        if (kind == Kind::Folder) std::filesystem::create_directories(bad / "inside");
        if (kind == Kind::Fifo) {
          ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
        }
        if (kind == Kind::DanglingLink) std::filesystem::create_symlink(bad.string() + ".missing", bad);
        if (kind == Kind::DeviceLink) std::filesystem::create_symlink("/dev/null", bad);
        const auto badType = std::filesystem::symlink_status(bad).type();
        const std::string goodBefore = test_support::ReadWholeFile(good.string());
        const std::string badBefore = kind == Kind::TooLarge ? test_support::ReadWholeFile(bad.string()) : "";

        const auto result = kind == Kind::TooLarge
                                ? test_support::WithFileSizeLimit(kLimit, SIG_IGN, [&] { return cli_.Run(args); })
                                : cli_.Run(args);
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_THAT(result.err, HasSubstr("FAILED\n"));
        EXPECT_THAT(result.out, Not(HasSubstr("OK")));
        EXPECT_EQ(test_support::ReadWholeFile(good.string()), goodBefore) << good << " changed";
        EXPECT_EQ(std::filesystem::symlink_status(bad).type(), badType);
        if (kind == Kind::TooLarge) {
          EXPECT_EQ(test_support::ReadWholeFile(bad.string()), badBefore);
        }
        for (const auto& folder : {cli_.ConfigHome(), cf.parent_path()}) {
          for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp-"))) << "a new copy left behind";
          }
        }
      }
    }
  }
}

TEST_F(SessionCommandsTest, ConfigExitCodesAndListing) {
  auto none = cli_.Run({"config"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err, "FAILED\nIncorrect Usage.\n\n");
  EXPECT_THAT(none.out, HasSubstr("--usage-stats-collect"));
  EXPECT_THAT(none.out, Not(HasSubstr("Incorrect Usage")));

  auto locale = cli_.Run({"config", "--locale", "en_us"});
  EXPECT_EQ(locale.exitCode, 1);
  EXPECT_THAT(locale.err, HasSubstr("zh_Hant"));

  EXPECT_EQ(cli_.Run({"config", "--http-timeout", "0"}).exitCode, 0);
  EXPECT_EQ(cli_.Run({"config", "--check-version=false"}).exitCode, 0);
  EXPECT_EQ(coreConfig()["CheckCLIVersionDisabled"], true);
  auto list = cli_.Run({"config", "--list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(list.out, ::testing::ContainsRegex("HTTP timeout \\(Second\\) +0"));
  EXPECT_THAT(list.out, ::testing::ContainsRegex("Check CLI version enabled +false"));
}

TEST_F(SessionCommandsTest, UpdateWithUnreachableReleaseServiceFails) {
  nlohmann::json document{{"CLIInfoEndpoint", "http://127.0.0.1:" + std::to_string(test_support::ClosedPort())}};
  std::ofstream(cli_.ConfigHome() / "config.json") << document.dump();
  auto result = cli_.Run({"update"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.out, HasSubstr("Checking for updates..."));
  EXPECT_THAT(result.err, HasSubstr("FAILED\nAn error occurred when fetching latest CLI info:\n"));
}

// The stored endpoint cannot be reached and its derived settings are incomplete: every command warns
// on the error stream, keeps the configuration and runs.
TEST_F(SessionCommandsTest, AnUnreachableEndpointIsAWarningAndTheCommandRuns) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;       // what standard output starts with
    std::string endpoint;  // the stored endpoint afterwards
  };
  const std::string stored = "https://api.example.test";
  const std::vector<Case> cases = {
      {{"config", "--list"}, 0, "Name", stored},
      {{"api"}, 0, "API endpoint: " + stored, stored},
      {{"api", "--unset"}, 0, "Unsetting api endpoint...\nOK\n", ""},
      {{"logout"}, 0, "Logging out...\nOK\n", stored},
      {{"update"}, 1, "Checking for updates...", stored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    nlohmann::json document{{"APIEndpoint", stored}, {"CloudName", ""}, {"CLIInfoEndpoint", closed}};
    std::ofstream(cli_.ConfigHome() / "config.json") << document.dump();
    cli_.SetEnv("ZIDO_ENDPOINT", closed);
    auto result = cli_.Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_THAT(result.err, ::testing::StartsWith("Could not refresh API configuration: Get \"" + closed +
                                                  "/v2/info\": dial tcp 127.0.0.1:"));
    EXPECT_THAT(result.err, HasSubstr("connect: connection refused\n"));
    EXPECT_THAT(result.out, ::testing::StartsWith(c.out));
    EXPECT_EQ(coreConfig()["APIEndpoint"], c.endpoint);
  }
}

// The stored endpoint is an IP address, no ZIDO_ENDPOINT is set and the derived settings are missing: no
// service can be asked to complete them, so the repair unsets the endpoint. A command fails with the cause;
// the commands that set or clear the endpoint or change local settings run all the same, the cause a
// warning.
TEST_F(SessionCommandsTest, AnEndpointTheRepairCannotCompleteIsUnsetAndApiLogoutAndConfigRun) {
  FakeServer server;
  const std::string stored = server.URL();
  const std::string cause = "Could not refresh API configuration: No ZIDO endpoint can be derived from the API "
                            "endpoint " + stored + ". Set ZIDO_ENDPOINT to the service's URL.\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;     // what standard output starts with
    std::string locale;  // the stored locale afterwards
  };
  const std::vector<Case> cases = {
      {{"resource", "groups"}, 1, "", ""},
      {{"api"}, 0, "No api endpoint set.", ""},
      {{"logout"}, 0, "Logging out...\nOK\n", ""},
      {{"config", "--locale", "de_DE"}, 0, "", "de_DE"},
  };
  cli_.SetEnv("ZIDO_ENDPOINT", std::nullopt);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    nlohmann::json document{{"APIEndpoint", stored}, {"IAMToken", "bearer old"}, {"Locale", ""}};
    std::ofstream(cli_.ConfigHome() / "config.json") << document.dump();
    auto result = cli_.Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_EQ(result.err, cause);
    EXPECT_THAT(result.out, ::testing::StartsWith(c.out));
    EXPECT_EQ(coreConfig()["APIEndpoint"], "");
    EXPECT_EQ(coreConfig()["Locale"], c.locale);
    auto again = cli_.Run({"api"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err, "");
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SessionCommandsTest, AnUntrustedStoredEndpointStillLetsApiSkipTheChecks) {
  FakeServer server(FakeServer::Scheme::HTTPS);
  serveInfo(server);
  nlohmann::json document{{"APIEndpoint", server.URL()}, {"CloudName", ""}};
  std::ofstream(cli_.ConfigHome() / "config.json") << document.dump();
  auto result = cli_.Run({"api", server.URL(), "--skip-ssl-validation"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.err, ::testing::StartsWith("Could not refresh API configuration: "));
  EXPECT_THAT(result.out, HasSubstr("OK\n\nAPI endpoint: " + server.URL() + "\n"));
  EXPECT_EQ(coreConfig()["SSLDisabled"], true);
  EXPECT_EQ(coreConfig()["ConsoleEndpoint"], "https://console.example.com");
}

// How often a command replaces each configuration document: never for a read-only command or an
// unchanged value, at most once for a change.
TEST_F(SessionCommandsTest, CommandsSaveEachDocumentAtMostOnceAndOnlyForAChange) {
  const std::string core = (cli_.ConfigHome() / "config.json").string();
  const std::string cf = (cli_.ConfigHome() / ".cf" / "config.json").string();
  std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
  {
    test_support::RenameWatch watch({cli_.ConfigHome(), cli_.ConfigHome() / ".cf"});
    ASSERT_EQ(cli_.Run({"--version"}).exitCode, 0);
    auto first = watch.Take();
    EXPECT_GE(first[core], 1);
    EXPECT_LE(first[core], 2) << "created, and the official plug-in repository added";
    EXPECT_EQ(first[cf], 0) << "not read";
  }
  ASSERT_EQ(cli_.Run({"config", "--list"}).exitCode, 0);  // creates the Cloud Foundry document
  const std::string closed = "http://127.0.0.1:" + std::to_string(test_support::ClosedPort());
  struct Case {
    std::vector<std::string> args;
    int core, cf;  // renames of each document
  };
  const std::vector<Case> cases = {
      {{"config", "--list"}, 0, 0},
      {{"api"}, 0, 0},
      {{"--version"}, 0, 0},
      {{"config", "--color", "false"}, 1, 1},
      {{"config", "--color", "false"}, 0, 0},
      {{"api", closed}, 0, 0},  // refused: nothing changes
      {{"config", "--list"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
    test_support::RenameWatch watch({cli_.ConfigHome(), cli_.ConfigHome() / ".cf"});
    auto result = cli_.Run(c.args);
    auto renames = watch.Take();
    EXPECT_EQ(renames[core], c.core) << result.err;
    EXPECT_EQ(renames[cf], c.cf) << result.err;
  }
  EXPECT_EQ(coreConfig()["ColorEnabled"], "false");
}

// Runs that change the configuration at the same time: every run's change is in the documents. `config`
// has six options, so the sixteen runs share them, each option with one value. The documents were
// written by the client, or by hand without most members (a run writes those with their defaults,
// which are no change of its own).
TEST_F(SessionCommandsTest, ConcurrentConfigRunsKeepEveryChange) {
  struct Start {
    const char* name;
    const char* core;  // nothing: as the client writes it
    const char* cf;
  };
  const std::vector<Start> starts = {
      {"written by the client", nullptr, nullptr},
      {"written by hand", R"({"APIEndpoint": ""})", R"({"ConfigVersion": 3})"},
  };
  struct Option {
    std::vector<std::string> args;
    const char* key;
    nlohmann::json value;
    bool inCF;  // also a member of the Cloud Foundry document
  };
  const std::vector<Option> options = {
      {{"--http-timeout", "45"}, "HTTPTimeout", 45, false},
      {{"--trace", "false"}, "Trace", "false", true},
      {{"--color", "false"}, "ColorEnabled", "false", true},
      {{"--locale", "fr_FR"}, "Locale", "fr_FR", true},
      {{"--check-version", "false"}, "CheckCLIVersionDisabled", true, false},
      {{"--usage-stats-collect", "false"}, "UsageStatsDisabled", true, false},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.name);
    std::filesystem::remove_all(cli_.ConfigHome() / ".cf");
    std::filesystem::remove(cli_.ConfigHome() / "config.json");
    if (start.core == nullptr) {
      ASSERT_EQ(cli_.Run({"config", "--list"}).exitCode, 0);  // both documents exist
    } else {
      std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
      std::ofstream(cli_.ConfigHome() / "config.json") << start.core;
      std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << start.cf;
    }
    constexpr int kRuns = 16;
    std::vector<test_support::ProcessResult> results(kRuns);
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i) {
      runs.emplace_back([&, i] {
        std::vector<std::string> args{"config"};
        for (const auto& arg : options[i % options.size()].args) args.push_back(arg);
        results[i] = cli_.Run(args);
      });
    }
    for (auto& run : runs) run.join();
    for (int i = 0; i < kRuns; ++i) EXPECT_EQ(results[i].exitCode, 0) << i << ": " << results[i].err;

    const auto core = coreConfig();
    const auto cf = nlohmann::json::parse(cli_.ReadConfigFile(".cf/config.json"));
    for (const auto& option : options) {
      EXPECT_EQ(core[option.key], option.value) << option.key;
      if (option.inCF) {
        EXPECT_EQ(cf[option.key], option.value) << option.key;
      }
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(cli_.ConfigHome())) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".cf", "config.json", "plugins"})) << "no lock or temporary files";
  }
}

}  // namespace
}  // namespace session_simple_test
