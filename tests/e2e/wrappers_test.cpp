// End-to-end runs of the deprecated app, service and network wrappers: the built client is linked into
// a folder of its own with a recording stand-in for the Cloud Foundry tool in "cfcli" beside it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"

namespace wrappers_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using test_support::ProcessResult;

std::string base64URL(const std::string& in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : in) {
    value = (value << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(value >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(value << (6 - bits)) & 63];
  return out;
}

class Wrappers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "tc-e2e-wrappers-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    installDir() = pattern;
    test_support::PlaceClient(installDir());
    // The recording stand-in as the tool: it writes its words and the variables it got to TOOL_RECORD,
    // prints one line and exits with TOOL_EXIT.
    ASSERT_TRUE(test_support::PlaceRecorder(installDir() / "cfcli", test_support::ExecutableName("cf"), TC_E2E_RECORDER));
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(installDir(), ignored);
  }
  static fs::path& installDir() {
    static fs::path dir;
    return dir;
  }

  void SetUp() override {
    record_ = cli_.ConfigHome() / "tool-record";
    cli_.SetEnv("TOOL_RECORD", test_support::ClientPath(record_));
    cli_.SetEnv("TOOL_EXIT", std::nullopt);
    writeConfig();
  }

  /// Logged in, with a Cloud Foundry endpoint, login, organisation and space unless left out.
  void writeConfig(bool org = true, bool space = true, bool kerrow = false, bool cfLogin = true,
                   const std::string& cloudType = "public") {
    const std::string claims = json{{"iam_id", "IBMid-1"}, {"email", "u@example.com"}, {"exp", 4102444800}}.dump();
    json core{{"APIEndpoint", endpoint_},
              {"CloudType", cloudType},
              {"CloudName", "veltric"},
              {"Region", "us-south"},
              {"ConsoleEndpoint", endpoint_},
              {"IAMEndpoint", "http://127.0.0.1:9"},
              {"IAMToken", "Bearer " + base64URL(R"({"alg":"none"})") + "." + base64URL(claims) + ".sig"},
              {"IAMRefreshToken", "refresh"},
              {"Account", {{"GUID", "acc"}, {"Name", "Acc"}}},
              {"KerrowTargeted", kerrow},
              {"CheckCLIVersionDisabled", true},
              {"UsageStatsDisabled", true}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
    fs::create_directories(cli_.ConfigHome() / ".cf");
    json cf{{"ConfigVersion", 3}, {"Target", endpoint_}, {"APIVersion", "2.150.0"}};
    if (cfLogin) cf["AccessToken"] = "bearer cf-token";
    if (org) cf["OrganizationFields"] = {{"GUID", "org-guid"}, {"Name", "my-org"}};
    if (space) cf["SpaceFields"] = {{"GUID", "space-guid"}, {"Name", "my-space"}};
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf.dump();
  }

  ProcessResult run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = test_support::LaunchCommand((installDir() / test_support::ExecutableName("talvanecloud")).string());
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::RunProcess(argv, cli_.Options());
  }

  /// The tool's arguments, or nullopt when it did not run; the record is removed.
  std::optional<std::vector<std::string>> toolArgs() { return test_support::TakeRecordedArguments(record_); }

  std::string endpoint_ = "http://127.0.0.1:9";
  test_support::CLIRunner cli_;
  fs::path record_;
};

struct Case {
  std::vector<std::string> line;  // the client's words
  int exitCode;
  std::vector<std::string> tool;  // the tool's words; empty: not started
  std::string notice = "";        // the words of the notice where they differ (masked values)
};

// Every member, with flags anywhere on the line; wrong counts and undeclared flags refused.
const std::vector<Case>& memberCases() {
  static const std::vector<Case> cases = {
      {{"app", "delete", "my-app", "-f", "-r"}, 0, {"delete", "my-app", "-f", "-r"}},
      {{"app", "delete", "-f", "my-app"}, 0, {"delete", "-f", "my-app"}},
      {{"app", "delete"}, 2, {}},
      {{"app", "domain-create", "o", "d.com"}, 0, {"create-domain", "o", "d.com"}},
      {{"app", "domain-delete", "d.com", "-f"}, 0, {"delete-domain", "d.com", "-f"}},
      {{"app", "domains"}, 0, {"domains"}},
      {{"app", "domains", "x"}, 2, {}},
      {{"app", "env", "a"}, 0, {"env", "a"}},
      {{"app", "env-set", "a", "K", "V"}, 0, {"set-env", "a", "K", "V"}, "set-env a K ******"},
      {{"app", "env-unset", "a", "K"}, 0, {"unset-env", "a", "K"}},
      {{"app", "events", "a"}, 0, {"events", "a"}},
      {{"app", "files", "a"}, 0, {"files", "a"}},
      {{"app", "files", "a", "logs/x", "-i", "2"}, 0, {"files", "a", "logs/x", "-i", "2"}},
      {{"app", "files"}, 2, {}},
      {{"app", "files", "a", "b", "c"}, 2, {}},
      {{"app", "instance-restart", "a", "0"}, 0, {"restart-app-instance", "a", "0"}},
      {{"app", "manifest-create", "a", "-p", "m.yml"},
       0,
       {"create-app-manifest", "a", "-p", "m.yml"},
       "create-app-manifest a -p ******"},
      {{"app", "list"}, 0, {"apps"}},
      {{"app", "list", "extra"}, 2, {}},
      {{"app", "logs", "--recent", "a"}, 0, {"logs", "--recent", "a"}},
      {{"app", "orphaned-routes-delete", "-f"}, 0, {"delete-orphaned-routes", "-f"}},
      {{"app", "push"}, 0, {"push"}},
      {{"app", "push", "a", "--no-start", "-i", "2"}, 0, {"push", "a", "--no-start", "-i", "2"}},
      {{"app", "push", "a", "b"}, 2, {}},
      {{"app", "rename", "a", "b"}, 0, {"rename", "a", "b"}},
      {{"app", "rename", "a", "b", "-x"}, 2, {}},
      {{"app", "restage", "a"}, 0, {"restage", "a"}},
      {{"app", "restart", "a"}, 0, {"restart", "a"}},
      {{"app", "route-check", "h", "d.com"}, 0, {"check-route", "h", "d.com"}},
      {{"app", "route-create", "s", "d.com", "-n", "h"}, 0, {"create-route", "s", "d.com", "-n", "h"}},
      {{"app", "route-delete", "d.com", "-n", "h", "-f"}, 0, {"delete-route", "d.com", "-n", "h", "-f"}},
      {{"app", "route-map", "a", "d.com", "-n", "h"}, 0, {"map-route", "a", "d.com", "-n", "h"}},
      {{"app", "route-unmap", "a", "d.com"}, 0, {"unmap-route", "a", "d.com"}},
      {{"app", "routes", "--orglevel"}, 0, {"routes", "--orglevel"}},
      {{"app", "scale", "a", "-i", "2", "-k", "1G", "-m", "512M", "-f"},
       0,
       {"scale", "a", "-i", "2", "-k", "1G", "-m", "512M", "-f"}},
      {{"app", "shared-domain-create", "d.com"}, 0, {"create-shared-domain", "d.com"}},
      {{"app", "shared-domain-delete", "d.com", "-f"}, 0, {"delete-shared-domain", "d.com", "-f"}},
      {{"app", "show", "a", "--guid"}, 0, {"app", "a", "--guid"}},
      {{"app", "stack-show", "s", "--guid"}, 0, {"stack", "s", "--guid"}},
      {{"app", "stacks"}, 0, {"stacks"}},
      {{"app", "start", "a"}, 0, {"start", "a"}},
      {{"app", "stop", "a"}, 0, {"stop", "a"}},
      {{"service", "bind", "a", "db", "-c", "p.json"}, 0, {"bind-service", "a", "db", "-c", "p.json"}},
      {{"service", "create", "svc", "plan", "db", "-t", "x,y"}, 0, {"create-service", "svc", "plan", "db", "-t", "x,y"}},
      {{"service", "create", "svc", "plan"}, 2, {}},
      {{"service", "delete", "-f", "db"}, 0, {"delete-service", "-f", "db"}},
      {{"service", "key-create", "db", "k", "-c", "{}"}, 0, {"create-service-key", "db", "k", "-c", "{}"}},
      {{"service", "key-delete", "db", "k", "-f"}, 0, {"delete-service-key", "db", "k", "-f"}},
      {{"service", "key-show", "db", "k", "--guid"}, 0, {"service-key", "db", "k", "--guid"}},
      {{"service", "keys", "db"}, 0, {"service-keys", "db"}},
      {{"service", "list"}, 0, {"services"}},
      {{"service", "list", "extra"}, 2, {}},
      {{"service", "offerings"}, 0, {"marketplace"}},
      {{"service", "offerings", "extra"}, 2, {}},
      {{"service", "rename", "a", "b"}, 0, {"rename-service", "a", "b"}},
      {{"service", "rename", "a", "b", "-x"}, 2, {}},
      {{"service", "show", "db", "--guid"}, 0, {"service", "db", "--guid"}},
      {{"service", "unbind", "a", "db"}, 0, {"unbind-service", "a", "db"}},
      {{"service", "update", "db", "-p", "standard"},
       0,
       {"update-service", "db", "-p", "standard"},
       "update-service db -p ******"},
      {{"service", "user-provided-create", "ups", "-p", "{\"a\":1}", "-l", "syslog://x"},
       0,
       {"create-user-provided-service", "ups", "-p", "{\"a\":1}", "-l", "syslog://x"},
       "create-user-provided-service ups -p ****** -l syslog://x"},
      {{"service", "user-provided-update", "ups", "-l", "syslog://y"},
       0,
       {"update-user-provided-service", "ups", "-l", "syslog://y"}},
      {{"network", "routes"}, 0, {"routes"}},
      {{"network", "routes", "x"}, 2, {}},
      {{"network", "route-check", "h", "d.com"}, 0, {"check-route", "h", "d.com"}},
      {{"network", "route-map", "a", "d.com"}, 0, {"map-route", "a", "d.com"}},
      {{"network", "route-unmap", "a", "d.com", "-n", "h"}, 0, {"unmap-route", "a", "d.com", "-n", "h"}},
      {{"network", "route-create", "s", "d.com"}, 0, {"create-route", "s", "d.com"}},
      {{"network", "route-delete", "d.com", "-f"}, 0, {"delete-route", "d.com", "-f"}},
      {{"network", "orphaned-routes-delete"}, 0, {"delete-orphaned-routes"}},
      {{"network", "domains"}, 0, {"domains"}},
      {{"network", "domain-create", "o", "d.com"}, 0, {"create-domain", "o", "d.com"}},
      {{"network", "domain-delete", "d.com"}, 0, {"delete-domain", "d.com"}},
      {{"network", "shared-domain-create", "d.com"}, 0, {"create-shared-domain", "d.com"}},
      {{"network", "shared-domain-delete", "d.com"}, 0, {"delete-shared-domain", "d.com"}},
  };
  return cases;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST_F(Wrappers, EveryMemberHandsItsWordsToTheTool) {
  for (const auto& c : memberCases()) {
    const auto r = run(c.line);
    const std::string line = joined(c.line);
    EXPECT_EQ(r.exitCode, c.exitCode) << line << "\n" << r.err;
    if (c.tool.empty()) {
      EXPECT_EQ(toolArgs(), std::nullopt) << line;
      continue;
    }
    EXPECT_EQ(toolArgs(), c.tool) << line;
    const std::string notice = c.notice.empty() ? joined(c.tool) : c.notice;
    EXPECT_EQ(r.out, "Invoking 'cf " + notice + "'...\n\ntool output\n") << line;
    EXPECT_EQ(r.err, "") << line;
  }
}

TEST_F(Wrappers, ToolExitCodeAndQuietSwitch) {
  cli_.SetEnv("TOOL_EXIT", "3");
  auto failed = run({"app", "list"});
  EXPECT_EQ(failed.exitCode, 3);
  EXPECT_EQ(failed.err, "");
  cli_.SetEnv("TOOL_EXIT", std::nullopt);
  auto quiet = run({"-q", "app", "list"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "tool output\n");
}

TEST_F(Wrappers, SetEnvValueIsMaskedInTheNoticeOnly) {
  auto r = run({"app", "env-set", "a", "TOKEN", "s3cret"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Invoking 'cf set-env a TOKEN ******'...\n\ntool output\n");
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"set-env", "a", "TOKEN", "s3cret"}));
  auto direct = run({"cf", "set-env", "a", "TOKEN", "s3cret"});
  EXPECT_THAT(direct.out, HasSubstr("set-env a TOKEN ******"));
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"set-env", "a", "TOKEN", "s3cret"}));
}

TEST_F(Wrappers, RequirementOrders) {
  // No space: the space-set members ask for it; org-set and login-set members still run.
  writeConfig(true, false);
  auto space = run({"app", "list"});
  EXPECT_EQ(space.exitCode, 1);
  EXPECT_THAT(space.err, HasSubstr("space"));
  EXPECT_EQ(toolArgs(), std::nullopt);
  EXPECT_EQ(run({"app", "domains"}).exitCode, 0);
  toolArgs();
  // No organisation: org-set members fail, login-set members run.
  writeConfig(false, false);
  auto org = run({"app", "domains"});
  EXPECT_EQ(org.exitCode, 1);
  EXPECT_EQ(toolArgs(), std::nullopt);
  EXPECT_EQ(run({"app", "domain-create", "o", "d.com"}).exitCode, 0);
  toolArgs();
  // Not logged in to Cloud Foundry: even the login-set members fail; the count is checked first.
  writeConfig(true, true, false, false);
  auto login = run({"app", "stacks"});
  EXPECT_EQ(login.exitCode, 1);
  EXPECT_EQ(toolArgs(), std::nullopt);
  EXPECT_EQ(run({"app", "stacks", "x"}).exitCode, 2);
  // A Kerrow target refuses route-map before the login test, even with a space targeted.
  writeConfig(true, true, true, false);
  auto kerrow = run({"app", "route-map", "a", "d.com"});
  EXPECT_EQ(kerrow.exitCode, 1);
  EXPECT_THAT(kerrow.err, HasSubstr("The operation is not supported in the targeted Cloud Foundry environment."));
  EXPECT_EQ(toolArgs(), std::nullopt);
  auto aliased = run({"network", "route-map", "a", "d.com"});
  EXPECT_EQ(aliased.err, kerrow.err);
}

TEST_F(Wrappers, PushManifestCheck) {
  auto missing = run({"app", "push", "a", "-f", "missing.yml"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.out, HasSubstr("The manifest file 'missing.yml' does not exist.\n\n"));
  EXPECT_THAT(missing.err + missing.out, HasSubstr("Incorrect Usage."));
  EXPECT_EQ(toolArgs(), std::nullopt);
  auto noManifest = run({"app", "push", "--no-manifest", "-f", "missing.yml"});
  EXPECT_EQ(noManifest.exitCode, 2);
  const std::string folder = test_support::ClientPath(cli_.ConfigHome());
  auto present = run({"app", "push", "-f", folder});
  EXPECT_EQ(present.exitCode, 0) << present.err;
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"push", "-f", folder}));
}

TEST_F(Wrappers, HelpAndUsageLines) {
  auto top = run({"help"});
  EXPECT_THAT(top.out, Not(HasSubstr("network")));
  EXPECT_THAT(top.out, HasSubstr("service"));
  auto alias = run({"network", "route-delete", "-h"});
  EXPECT_THAT(alias.out, HasSubstr("network route-delete DOMAIN [-n HOST_NAME] [-f]"));
  EXPECT_THAT(alias.out, HasSubstr("The host name of the route to be deleted"));
  EXPECT_THAT(alias.out, HasSubstr("Force deletion without confirmation"));
  auto routes = run({"network", "routes", "-h"});
  EXPECT_THAT(routes.out, HasSubstr("network routes [--orglevel]"));
  auto push = run({"app", "push", "-h"});
  EXPECT_THAT(push.out, HasSubstr("Push multiple apps with a manifest:"));
  EXPECT_THAT(push.out, HasSubstr("--random-route"));
  // The usage lines of list, domains and routes are English in every locale.
  cli_.SetEnv("LANG", "de_DE.UTF-8");
  for (const char* word : {"list", "domains", "routes"}) {
    auto help = run({"app", word, "-h"});
    EXPECT_THAT(help.out, HasSubstr(std::string("app ") + word)) << word;
  }
}

// catalog template-run: the creation over the console, then the tool starts or shows the application.
class TemplateRun : public Wrappers {
 protected:
  TemplateRun() {
    endpoint_ = server_.URL();
    cli_.SetEnv("CONSOLE_API_ENDPOINT", server_.URL());
  }
  void serveDomains(const json& shared, const json& privateDomains = json::array()) {
    auto page = [](const json& domains) {
      json resources = json::array();
      for (const auto& [guid, name] : domains.items()) {
        (void)guid;
        resources.push_back({{"metadata", {{"guid", name[0]}}}, {"entity", {{"name", name[1]}}}});
      }
      return json{{"total_results", resources.size()}, {"resources", resources}};
    };
    // A query "q=name:<escaped name>" keeps the domains of that name.
    auto filtered = [=](const json& domains) {
      return [=](const test_support::RecordedRequest& r) {
        json kept = json::array();
        for (const auto& d : domains) {
          std::string escaped = d[1].get<std::string>();
          if (escaped == "a&b.com") escaped = "a%26b.com";
          if (r.Query.find("q=name") == std::string::npos || r.Query.find(escaped) != std::string::npos) {
            kept.push_back(d);
          }
        }
        return test_support::Reply{200, {{"Content-Type", "application/json"}}, page(kept).dump()};
      };
    };
    server_.Route("GET", "/v2/shared_domains", filtered(shared));
    server_.Route("GET", "/v2/organizations/org-guid/private_domains", filtered(privateDomains));
  }
  std::vector<test_support::RecordedRequest> posts() const {
    std::vector<test_support::RecordedRequest> out;
    for (const auto& r : server_.Requests()) {
      if (r.Method == "POST") out.push_back(r);
    }
    return out;
  }

  test_support::FakeServer server_;
};

TEST_F(TemplateRun, CurrentInterfaceBodyAndStart) {
  serveDomains(json::array({json::array({"shared-1", "apps.example.com"}), json::array({"shared-2", "b.com"})}));
  server_.Route("POST", "/conapi/template/java/create_application",
                test_support::Reply{201, {{"Content-Type", "application/json"}}, json{{"guid", "app-guid"}}.dump()});
  auto r = run({"catalog", "template-run", "java", "My-App"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Creating application 'My-App' based on the template 'java'...\n"
            "\nThe application GUID is: app-guid.\n\n"
            "Invoking 'cf start My-App'...\n\ntool output\n");
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"start", "My-App"}));
  const auto sent = posts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(json::parse(sent[0].Body), (json{{"applicationName", "My-App"},
                                             {"description", ""},
                                             {"host", "My-App"},
                                             {"domain_guid", "shared-1"},
                                             {"space_guid", "space-guid"},
                                             {"cfRegion", "us-south"},
                                             {"url", ""},
                                             {"memory", 0}}));

  // An empty -n is sent as given; --no-start shows the application; the tool's exit code is passed on.
  cli_.SetEnv("TOOL_EXIT", "4");
  auto shown = run({"catalog", "template-run", "java", "a", "-n", "", "--no-start", "--desc", "d"});
  EXPECT_EQ(shown.exitCode, 4);
  EXPECT_THAT(shown.out, HasSubstr("The application GUID is: app-guid."));
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"app", "a"}));
  const auto second = json::parse(posts().back().Body);
  EXPECT_EQ(second["host"], "");
  EXPECT_EQ(second["description"], "d");

  EXPECT_EQ(run({"catalog", "template-run", "java"}).exitCode, 2);
  EXPECT_EQ(posts().size(), 2u);
}

TEST_F(TemplateRun, LegacyInterfaceDomainsAndEscaping) {
  writeConfig(true, true, false, true, "dedicated");
  serveDomains(json::array({json::array({"shared-ab", "a&b.com"})}),
               json::array({json::array({"private-ab", "a&b.com"})}));
  server_.Route("POST", "/rest/templates/createApp/..%2Fx",
                test_support::Reply{200, {{"Content-Type", "application/json"}}, json{{"app_guid", "legacy-guid"}}.dump()});
  auto r = run({"catalog", "template-run", "../x", "app", "-d", "a&b.com"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("The application GUID is: legacy-guid."));
  // The private domain wins; the domain name travels as one escaped query value.
  const auto sent = posts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Path, "/rest/templates/createApp/..%2Fx");
  EXPECT_EQ(json::parse(sent[0].Body)["domain_guid"], "private-ab");
  bool escapedQuery = false;
  for (const auto& req : server_.Requests()) {
    if (req.Path == "/v2/organizations/org-guid/private_domains") {
      escapedQuery = req.Query.find("a%26b.com") != std::string::npos;
      EXPECT_EQ(req.Query.find("&b.com"), std::string::npos) << req.Query;
    }
  }
  EXPECT_TRUE(escapedQuery);

  auto unknown = run({"catalog", "template-run", "t", "app", "-d", "nowhere.com"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("Domain nowhere.com was not found."));
  EXPECT_EQ(posts().size(), 1u);
  EXPECT_EQ(toolArgs(), (std::vector<std::string>{"start", "app"}));
}

TEST_F(TemplateRun, NoSharedDomain) {
  serveDomains(json::array());
  auto r = run({"catalog", "template-run", "java", "app"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("Default domain was not found."));
  EXPECT_TRUE(posts().empty());
  EXPECT_EQ(toolArgs(), std::nullopt);
}

}  // namespace
}  // namespace wrappers_test
