// End-to-end runs of the built client's "target", "regions" and "network regions" commands against fake
// platform services and a fake Cloud Foundry on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "session_helpers.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"
#include "support/ports.hpp"

namespace session_target_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;
using test_support::CLIRunner;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;
using namespace session_e2e;

const std::string kGlobal = "https://cloud.talvane.com";

class TargetE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"IAM_ENDPOINT", "ZIDO_ENDPOINT", "ACCOUNT_MANAGEMENT_ENDPOINT", "RESOURCE_MANAGER_ENDPOINT",
                             "RESOURCE_CATALOG_ENDPOINT", "CF_ADMIN_ENDPOINT"}) {
      cli_.SetEnv(name, platform_.URL());
    }
    cf_.Route("GET", "/v2/info", [this](const RecordedRequest&) {
      return jsonReply({{"api_version", "2.75.0"}, {"authorization_endpoint", cf_.URL()}});
    });
  }

  std::string client() const { return test_support::ClientExecutable(); }

  // A logged-in session on `endpoint` of the public cloud, token of account "1001" linked to "778".
  json session(const std::string& endpoint) const {
    return json{{"APIEndpoint", endpoint},
                {"ConsoleEndpoint", "https://console.example.test"},
                {"IAMEndpoint", platform_.URL()},
                {"CloudType", "public"},
                {"CloudName", "veltric"},
                {"IAMToken", "bearer " + accessToken({{"email", "me@example.test"},
                                                      {"account", {{"bss", "1001"}, {"orvid", "778"}}}})},
                {"IAMRefreshToken", "refresh-1"},
                {"Account", {{"GUID", "1001"}, {"Name", "Acme"}, {"Owner", "owner-1"}}}};
  }
  void write(const json& core, const json& cf = json::object()) {
    std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
    std::ofstream(cli_.ConfigHome() / ".cf/config.json") << cf.dump();
  }
  json core() const { return json::parse(cli_.ReadConfigFile("config.json")); }
  json cfDoc() const {
    const std::string text = cli_.ReadConfigFile(".cf/config.json");
    return text.empty() ? json::object() : json::parse(text);
  }
  // A Cloud Foundry document targeting the fake, logged in, with org and space.
  json cfTargeted() const {
    return json{{"ConfigVersion", 3},
                {"Target", cf_.URL()},
                {"APIVersion", "2.75.0"},
                {"AuthorizationEndpoint", cf_.URL()},
                {"AccessToken", "bearer uaa-1"},
                {"RefreshToken", "uaa-refresh-1"},
                {"OrganizationFields", {{"GUID", "o1"}, {"Name", "org-one"}}},
                {"SpaceFields", {{"GUID", "s1"}, {"Name", "dev"}}}};
  }

  static std::vector<RecordedRequest> at(const FakeServer& server, const std::string& path) {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests()) {
      if (r.Path == path) out.push_back(r);
    }
    return out;
  }

  // ZIDO regions: us-south and eu-gb, each with the fake Cloud Foundry as its endpoint.
  void serveZIDORegions() {
    platform_.Route("GET", "/v2/regions", [this](const RecordedRequest&) {
      return jsonReply(json::array({
          {{"id", "talvane:yp:us-south"}, {"name", "us-south"}, {"display_name", "Dallas"}, {"cf_api", cf_.URL()},
           {"type", "public"}},
          {{"id", "talvane:yp:eu-gb"}, {"name", "eu-gb"}, {"display_name", "London"}, {"cf_api", cf_.URL() + "/"},
           {"type", "public"}},
      }));
    });
  }
  // The catalog's regions: one geography holding us-south and eu-gb.
  void serveCatalogRegions() {
    platform_.Route("GET", "/api/v1", [](const RecordedRequest&) {
      return jsonReply({{"resources", json::array({{{"id", "geo"}, {"name", "geo"}, {"kind", "geography"}}})}});
    });
    platform_.Route("GET", "/api/v1/geo", [](const RecordedRequest&) {
      auto region = [](const std::string& name, const std::string& display) {
        return json{{"id", name},
                    {"name", name},
                    {"kind", "region"},
                    {"overview_ui", {{"en", {{"display_name", display}}}}},
                    {"metadata", {{"deployment", {{"zido_id", "talvane:yp:" + name}}}}}};
      };
      return jsonReply({{"id", "geo"},
                        {"kind", "geography"},
                        {"children", json::array({region("us-south", "Dallas"), region("eu-gb", "London")})}});
    });
  }
  // The first-generation accounts 1001 and 1002 (1002 linked to infrastructure account 990).
  void serveAccounts() {
    platform_.Route("GET", "/v1/accounts", [](const RecordedRequest&) {
      auto account = [](const std::string& guid, const std::string& name, json linked) {
        return json{{"metadata", {{"guid", std::stoll(guid)}, {"origin", "BSS"}, {"linked_accounts", linked}}},
                    {"entity", {{"name", name}, {"primary_owner", {{"vivuzader", "owner-" + guid}}}}}};
      };
      return jsonReply({{"resources", json::array({account("1001", "Acme", json::array()),
                                                   account("1002", "Beta", json::array({{{"id", "990"},
                                                                                         {"origin", "Orvid"}}}))})}});
    });
  }
  // The identity service's token endpoint: refresh grants answered with a token of the account asked for.
  void serveIAMTokens(int status = 200) {
    platform_.Route("POST", "/identity/token", [status](const RecordedRequest& r) {
      if (status != 200) return jsonReply({{"errorCode", "BXNIM0407E"}, {"errorMessage", "refused"}}, status);
      auto f = form(r.Body);
      const std::string account = f.count("bss_account") ? f["bss_account"] : "1001";
      return jsonReply({{"access_token", accessToken({{"email", "me@example.test"}, {"account", {{"bss", account}}}})},
                        {"refresh_token", "refresh-2"},
                        {"token_type", "Bearer"}});
    });
  }
  void serveGroups(json groups) {
    platform_.Route("GET", "/v1/resource_groups",
                    [groups](const RecordedRequest&) { return jsonReply({{"resources", groups}}); });
  }
  void serveUAA() {
    cf_.Route("POST", "/oauth/token", [](const RecordedRequest&) {
      return jsonReply({{"access_token", "uaa-new"}, {"refresh_token", "uaa-refresh-new"}, {"token_type", "bearer"}});
    });
  }
  // Organisations "org-1".."org-<n>" on pages of `pageSize`; each page request is counted.
  void serveOrgs(int n, int pageSize = 50) {
    cf_.Route("GET", "/v2/organizations", [n, pageSize, this](const RecordedRequest& r) {
      int page = 1;
      if (auto at = r.Query.find("page="); at != std::string::npos) page = std::stoi(r.Query.substr(at + 5));
      std::string named;  // the "q=name:<name>" filter of a look-up
      if (auto at = r.Query.find("name%3A"); at != std::string::npos) {
        named = r.Query.substr(at + 7, r.Query.find('&', at) - at - 7);
      }
      json resources = json::array();
      for (int i = (page - 1) * pageSize + 1; i <= std::min(n, page * pageSize); ++i) {
        if (!named.empty() && named != "org-" + std::to_string(i)) continue;
        resources.push_back({{"metadata", {{"guid", "o" + std::to_string(i)}}},
                             {"entity", {{"name", "org-" + std::to_string(i)}, {"quota_definition_guid", "q1"}}}});
      }
      json body{{"total_results", n}, {"resources", resources}};
      body["next_url"] = page * pageSize < n ? json("/v2/organizations?page=" + std::to_string(page + 1)) : json();
      return jsonReply(body);
    });
    cf_.Route("GET", "/v2/quota_definitions/q1", [](const RecordedRequest&) {
      return jsonReply({{"metadata", {{"guid", "q1"}}},
                        {"entity", {{"name", "default"}, {"memory_limit", 2048}, {"total_routes", 10}}}});
    });
  }
  void serveSpaces(const std::string& orgGUID, std::vector<std::string> names) {
    cf_.Route("GET", "/v2/organizations/" + orgGUID + "/spaces", [names](const RecordedRequest& r) {
      json resources = json::array();
      for (size_t i = 0; i < names.size(); ++i) {
        if (r.Query.find("q=name") != std::string::npos && r.Query.find(names[i]) == std::string::npos) continue;
        resources.push_back({{"metadata", {{"guid", "s-" + names[i]}}},
                             {"entity", {{"name", names[i]}, {"allow_ssh", true}}}});
      }
      return jsonReply({{"total_results", resources.size()}, {"resources", resources}, {"next_url", nullptr}});
    });
  }

  FakeServer platform_;
  FakeServer cf_;
  CLIRunner cli_;
};

// ---------- view and usage ----------

TEST_F(TargetE2ETest, ViewLoggedOutAndLoggedIn) {
  auto none = cli_.Run({"target"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "FAILED\nNo API endpoint set. Use '" + client() + " api' to set an endpoint.\n\n");

  write({{"APIEndpoint", kGlobal}, {"ConsoleEndpoint", "c"}, {"CloudType", "public"}, {"CloudName", "veltric"},
         {"Region", "us-south"}, {"RegionID", "talvane:yp:us-south"}});
  auto out = cli_.Run({"target"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(out.out, "\n" + table({{"API endpoint:", kGlobal}, {"Region:", "us-south"}}) + "Not logged in. Use '" +
                         client() + " login' to log in.\n");

  write(session(kGlobal));
  out = cli_.Run({"target"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  const std::string tip = "\nTip: If you are managing Cloud Foundry applications and services\n- Use '" + client() +
                          " target --cf' to target Cloud Foundry org/space interactively, or use '" + client() +
                          " target --cf-api ENDPOINT -o ORG -s SPACE' to target the org/space.\n- Use '" + client() +
                          " cf' if you want to run the Cloud Foundry CLI with current Talvane Cloud CLI context.\n\n";
  EXPECT_EQ(out.out, "\n" +
                         table({{"API endpoint:", kGlobal},
                                {"Region:", ""},
                                {"User:", "me@example.test"},
                                {"Account:", "Acme (1001) <-> 778"},
                                {"Resource group:", "No resource group targeted, use '" + client() +
                                                        " target -g RESOURCE_GROUP'"},
                                {"CF API endpoint:", ""},
                                {"Org:", ""},
                                {"Space:", ""}}) +
                         tip);

  // A dedicated cloud without identity service has no resource groups; org and space targeted: no tip.
  auto dedicated = session(kGlobal);
  dedicated["APIEndpoint"] = platform_.URL();
  dedicated["CloudType"] = "dedicated";
  dedicated["IAMEndpoint"] = "";
  dedicated["IAMToken"] = "";
  dedicated.erase("Account");
  auto cf = cfTargeted();
  write(dedicated, cf);
  out = cli_.Run({"target"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_THAT(out.out, Not(HasSubstr("Resource group:")));
  EXPECT_THAT(out.out, Not(HasSubstr("Tip:")));
  EXPECT_THAT(out.out, HasSubstr("CF API endpoint:   " + cf_.URL() + " (API version: 2.75.0)   \n"));
  EXPECT_TRUE(platform_.Requests().empty());
  EXPECT_TRUE(cf_.Requests().empty());
}

TEST_F(TargetE2ETest, UsageErrorsChangeAndReadNothing) {
  write(session(kGlobal));
  ASSERT_EQ(cli_.Run({"target"}).exitCode, 0);  // the documents in the client's own layout
  const std::string before = cli_.ReadConfigFile("config.json");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"target", "extra"}, "Incorrect Usage.\n"},
      {{"target", "-r", "us-south", "--unset-region"}, "Incorrect Usage: '-r' and '--unset-region' are exclusive\n"},
      {{"target", "-g", "dev", "--unset-resource-group", "-c", "1002"},
       "Incorrect Usage: '-g' and '--unset-resource-group' are exclusive\n"},
  };
  for (const auto& c : cases) {
    auto out = cli_.Run(c.args);
    EXPECT_EQ(out.exitCode, 2) << c.message;
    EXPECT_THAT(out.err + out.out, HasSubstr(c.message));
    EXPECT_THAT(out.out, HasSubstr("--unset-resource-group"));  // the help
  }
  EXPECT_EQ(cli_.ReadConfigFile("config.json"), before);
  EXPECT_TRUE(platform_.Requests().empty());
}

// ---------- account ----------

TEST_F(TargetE2ETest, AccountSwitchLinksTheTokenErasesInfrastructureKeysAndTargetsTheDefaultGroup) {
  write(session(kGlobal), cfTargeted());
  std::filesystem::create_directories(cli_.ConfigHome() / "plugins/dravine");
  std::ofstream(cli_.ConfigHome() / "plugins/dravine/config.json")
      << R"({"orvid_account_id":"1","orvid_user_id":2,"orvid_token":"t","DravineApiEndpoint":"x"})";
  serveAccounts();
  serveIAMTokens();
  serveGroups(json::array({{{"id", "rg-default"}, {"name", "Default"}, {"default", true}, {"state", "ACTIVE"}}}));

  auto out = cli_.Run({"target", "-c", "1002"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with("Targeted account Beta (1002) <-> 990\n\nTargeted resource group Default\n\n\n"))
      << out.out;
  const auto tokens = at(platform_, "/identity/token");
  ASSERT_EQ(tokens.size(), 1u);
  auto f = form(tokens[0].Body);
  EXPECT_EQ(f["grant_type"], "refresh_token");
  EXPECT_EQ(f["refresh_token"], "refresh-1");
  EXPECT_EQ(f["bss_account"], "1002");
  EXPECT_EQ(f["orvid_account"], "990");
  const auto groups = at(platform_, "/v1/resource_groups");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_THAT(groups[0].Query, HasSubstr("account_id=1002"));
  EXPECT_THAT(groups[0].Query, HasSubstr("default=true"));
  EXPECT_THAT(groups[0].Header("Authorization"), HasSubstr("Bearer "));

  const auto stored = core();
  EXPECT_EQ(stored["Account"]["GUID"], "1002");
  EXPECT_EQ(stored["Account"]["Owner"], "owner-1002");
  EXPECT_EQ(stored["IAMRefreshToken"], "refresh-2");
  EXPECT_EQ(stored["ResourceGroup"]["GUID"], "rg-default");
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "");  // the previous account's org is gone
  EXPECT_EQ(cfDoc()["AccessToken"], "bearer uaa-1");     // the UAA tokens are not touched
  const auto plugin = json::parse(cli_.ReadConfigFile("plugins/dravine/config.json"));
  EXPECT_EQ(plugin, (json{{"DravineApiEndpoint", "x"}}));

  // The account the token already belongs to: no token request.
  out = cli_.Run({"target", "-c", "1002", "--unset-resource-group"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(at(platform_, "/identity/token").size(), 1u);
  EXPECT_EQ(at(platform_, "/v1/resource_groups").size(), 1u);
  EXPECT_EQ(core()["ResourceGroup"]["GUID"], "");
}

TEST_F(TargetE2ETest, NoAccountInBothTokenStates) {
  std::filesystem::create_directories(cli_.ConfigHome() / "plugins/dravine");
  const std::string keys = R"({"orvid_account_id":"1","orvid_user_id":2,"orvid_token":"t"})";
  std::ofstream(cli_.ConfigHome() / "plugins/dravine/config.json") << keys;

  // The token belongs to an account: the session ends, the keys stay.
  write(session(kGlobal));
  auto out = cli_.Run({"target", "-c", ""});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err, "FAILED\nCould not set account:\nTo log out of your current account, use '" + client() +
                         " login' to re-login.\n\n");
  EXPECT_EQ(core()["IAMToken"], "");
  EXPECT_EQ(json::parse(cli_.ReadConfigFile("plugins/dravine/config.json")).size(), 3u);

  // A token of no account: everything of the account is cleared quietly and the keys are erased.
  auto noAccount = session(kGlobal);
  noAccount["IAMToken"] = "bearer " + accessToken({{"email", "me@example.test"}});
  write(noAccount, cfTargeted());
  out = cli_.Run({"target", "-c", ""});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with("\n")) << out.out;
  EXPECT_EQ(core()["Account"]["GUID"], "");
  EXPECT_EQ(cfDoc()["SpaceFields"]["GUID"], "");
  EXPECT_EQ(json::parse(cli_.ReadConfigFile("plugins/dravine/config.json")), json::object());
  EXPECT_TRUE(platform_.Requests().empty());
}

TEST_F(TargetE2ETest, RefusedSwitchEndsTheSessionADroppedConnectionKeepsIt) {
  serveAccounts();
  serveIAMTokens(400);
  write(session(kGlobal));
  auto refused = cli_.Run({"target", "-c", "1002"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("FAILED\nCould not set account:\n"));
  EXPECT_EQ(core()["IAMToken"], "");
  EXPECT_EQ(core()["IAMRefreshToken"], "");

  write(session(kGlobal));
  const std::string token = core()["IAMToken"];
  cli_.SetEnv("IAM_ENDPOINT", "http://127.0.0.1:" + std::to_string(test_support::ClosedPort()));
  auto dropped = cli_.Run({"target", "-c", "1002"});
  EXPECT_EQ(dropped.exitCode, 1);
  EXPECT_THAT(dropped.err, HasSubstr("FAILED\nCould not set account:\n"));
  EXPECT_EQ(core()["IAMToken"], token);
  EXPECT_EQ(core()["IAMRefreshToken"], "refresh-1");
  EXPECT_EQ(core()["Account"]["GUID"], "");  // cleared before the switch, as always

  auto unknown = cli_.Run({"target", "-c", "nope"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("FAILED\nCould not get account:\n"));
}

// ---------- resource group ----------

TEST_F(TargetE2ETest, ResourceGroupByNameChoiceAndNotFound) {
  write(session(kGlobal));
  serveGroups(json::array({
      {{"id", "rg-1"}, {"name", "dev"}, {"created_at", "2026-01-01"}},
      {{"id", "rg-2"}, {"name", "dup"}, {"created_at", "2026-02-01"}},
      {{"id", "rg-3"}, {"name", "dup"}, {"created_at", "2026-03-01"}},
  }));
  auto out = cli_.Run({"target", "-g", "dev"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with("Targeted resource group dev\n\n")) << out.out;
  EXPECT_EQ(core()["ResourceGroup"]["GUID"], "rg-1");
  EXPECT_THAT(at(platform_, "/v1/resource_groups").at(0).Query, HasSubstr("account_id=1001"));

  out = cli_.Run({"target", "-g", "dup"}, "2\n");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_THAT(out.out, HasSubstr("Multiple resource groups found with the name 'dup'.\nSelect one to continue:"));
  EXPECT_THAT(out.out, HasSubstr("1. ID: rg-2, created at: 2026-02-01"));
  EXPECT_THAT(out.out, HasSubstr("2. ID: rg-3, created at: 2026-03-01"));
  EXPECT_EQ(core()["ResourceGroup"]["GUID"], "rg-3");

  out = cli_.Run({"target", "-g", "dup"}, "\n");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(core()["ResourceGroup"]["GUID"], "");

  out = cli_.Run({"target", "-g", "none"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err, "FAILED\nCould not get resource group:\nResource group 'none' was not found. Use '" + client() +
                         " resource groups' to list all available resource groups.\n\n");

  const size_t before = platform_.Requests().size();
  out = cli_.Run({"target", "--unset-resource-group"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(platform_.Requests().size(), before);
}

TEST_F(TargetE2ETest, ExpiredTokenIsRefreshedOnceAndTheRequestRepeated) {
  write(session(kGlobal));
  serveIAMTokens();
  int calls = 0;
  std::mutex lock;
  platform_.Route("GET", "/v1/resource_groups", [&](const RecordedRequest&) {
    std::lock_guard guard(lock);
    if (++calls == 1) return jsonReply({{"errorCode", "BXNIM0407E"}}, 401);
    return jsonReply({{"resources", json::array({{{"id", "rg-1"}, {"name", "dev"}}})}});
  });
  auto out = cli_.Run({"target", "-g", "dev"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  const auto groups = at(platform_, "/v1/resource_groups");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_NE(groups[0].Header("Authorization"), groups[1].Header("Authorization"));
  ASSERT_EQ(at(platform_, "/identity/token").size(), 1u);
  EXPECT_EQ(form(at(platform_, "/identity/token")[0].Body)["grant_type"], "refresh_token");
  EXPECT_EQ(core()["IAMRefreshToken"], "refresh-2");
}

// ---------- region ----------

TEST_F(TargetE2ETest, RegionOnGlobalAndRegionalEndpoints) {
  serveCatalogRegions();
  serveZIDORegions();
  write(session(kGlobal));
  auto out = cli_.Run({"target", "-r", "eu-gb"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with("Switched to region eu-gb\n\n")) << out.out;
  EXPECT_EQ(core()["Region"], "eu-gb");
  EXPECT_EQ(core()["RegionID"], "talvane:yp:eu-gb");
  EXPECT_EQ(core()["APIEndpoint"], kGlobal);
  out = cli_.Run({"target", "--unset-region"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(core()["Region"], "");

  out = cli_.Run({"target", "-r", "mars"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.err, HasSubstr("FAILED\nCould not get region:\n"));
  EXPECT_THAT(out.err, HasSubstr("mars"));

  // A regional endpoint moves to the region's endpoint and is refreshed there.
  platform_.Route("GET", "/v2/info", [](const RecordedRequest&) {
    return jsonReply({{"region", "eu-gb"}, {"console_endpoint", "https://console.eu-gb.test"},
                      {"iam_endpoint", "https://iam.eu-gb.test"}});
  });
  auto regional = session(platform_.URL());
  regional["Region"] = "us-south";
  regional["RegionID"] = "talvane:yp:us-south";
  write(regional);
  out = cli_.Run({"target", "-r", "eu-gb"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(core()["APIEndpoint"], cf_.URL() + "/");
  EXPECT_EQ(core()["ConsoleEndpoint"], "https://console.eu-gb.test");
  EXPECT_EQ(core()["Region"], "eu-gb");
  EXPECT_EQ(at(platform_, "/v2/info").size(), 1u);

  out = cli_.Run({"target", "--unset-region"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err,
            "FAILED\nCould not set region:\nTo clear the current region, target Talvane Cloud global API endpoint.\n\n");
  EXPECT_EQ(core()["Region"], "eu-gb");
}

TEST_F(TargetE2ETest, RegionMovesAPublicCloudFoundryTargetWithItsOrgAndSpace) {
  serveCatalogRegions();
  serveZIDORegions();
  serveOrgs(1);
  serveSpaces("o1", {"dev"});
  auto s = session(kGlobal);
  s["Region"] = "us-south";
  s["RegionID"] = "talvane:yp:us-south";
  s.erase("Account");  // no account check of the org
  auto cf = cfTargeted();
  cf["OrganizationFields"] = {{"GUID", "o1"}, {"Name", "org-1"}};
  write(s, cf);

  auto out = cli_.Run({"target", "-r", "eu-gb"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(cfDoc()["Target"], cf_.URL());  // eu-gb's endpoint, normalised
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "o1");
  EXPECT_EQ(cfDoc()["SpaceFields"]["Name"], "dev");
  EXPECT_EQ(cfDoc()["AccessToken"], "bearer uaa-1");  // same kind, same endpoint: tokens kept
  EXPECT_THAT(out.out, HasSubstr("Targeted org org-1\n"));
  EXPECT_THAT(out.out, HasSubstr("Targeted space dev\n"));
}

// ---------- Cloud Foundry endpoint ----------

TEST_F(TargetE2ETest, CFAPIKnownUnknownNotReadyAndEmpty) {
  serveZIDORegions();
  serveUAA();
  platform_.Route("GET", "/api/v1-beta/environments", [](const RecordedRequest&) {
    return jsonReply({{"resources", json::array({{{"cf_name", "k1"},
                                                  {"cf_api_endpoint", "https://api.k1.example.test"},
                                                  {"last_operation", {{"state", "in progress"}}}}})}});
  });
  write(session(kGlobal));

  auto out = cli_.Run({"target", "--cf-api", cf_.URL() + "/"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_TRUE(out.out.starts_with("Targeted Cloud Foundry (" + cf_.URL() + ")\n")) << out.out;
  const auto exchanges = at(cf_, "/oauth/token");
  ASSERT_EQ(exchanges.size(), 1u);
  auto f = form(exchanges[0].Body);
  EXPECT_EQ(f["grant_type"], "iam_token");
  EXPECT_EQ(f["iam_token"], core()["IAMToken"].get<std::string>().substr(7));  // the bare token
  EXPECT_EQ(cfDoc()["Target"], cf_.URL());
  EXPECT_EQ(cfDoc()["AccessToken"], "bearer uaa-new");
  EXPECT_EQ(core()["KerrowTargeted"], false);

  out = cli_.Run({"target", "--cf-api", "https://api.unknown.example.test"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err, "FAILED\nCould not get Cloud Foundry instances:\nCloud Foundry instance(API endpoint: "
                     "https://api.unknown.example.test) was not found as a public instance, or as a Kerrow "
                     "Environment.\n\n");

  out = cli_.Run({"target", "--cf-api", "api.k1.example.test"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err, "FAILED\nCould not get Cloud Foundry instances:\nCloud Foundry instance 'k1' "
                     "(https://api.k1.example.test) currently not avaliable\n\n");
  EXPECT_EQ(cfDoc()["Target"], cf_.URL());

  const size_t before = platform_.Requests().size() + cf_.Requests().size();
  out = cli_.Run({"target", "--cf-api", ""});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(platform_.Requests().size() + cf_.Requests().size(), before);
  EXPECT_EQ(cfDoc()["Target"], "");
  EXPECT_EQ(cfDoc()["AccessToken"], "");
}

TEST_F(TargetE2ETest, InteractiveEndpointChoiceAndTheExchangeRetry) {
  serveZIDORegions();
  platform_.Route("GET", "/api/v1-beta/environments",
                  [](const RecordedRequest&) { return jsonReply({{"resources", json::array()}}); });
  serveIAMTokens();
  int exchanges = 0;
  std::mutex lock;
  cf_.Route("POST", "/oauth/token", [&](const RecordedRequest&) {
    std::lock_guard guard(lock);
    if (++exchanges == 1) return jsonReply({{"error", "invalid_token"}}, 401);
    return jsonReply({{"access_token", "uaa-new"}, {"refresh_token", "uaa-r"}, {"token_type", "bearer"}});
  });
  serveOrgs(1);
  serveSpaces("o1", {"dev"});
  auto expired = session(kGlobal);
  expired.erase("Account");
  expired["IAMToken"] =
      "bearer " + accessToken({{"email", "me@example.test"}, {"account", {{"bss", "1001"}}}, {"exp", 1000}});
  write(expired);

  // Two public instances: a choice; the expired token is refreshed first, the refused exchange once more.
  auto out = cli_.Run({"target", "--cf"}, "2\n");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_THAT(out.out, HasSubstr("Select a Cloud Foundry instance:"));
  EXPECT_THAT(out.out, HasSubstr("1. public CF us-south (" + cf_.URL() + ")"));
  EXPECT_THAT(out.out, HasSubstr("2. public CF eu-gb (" + cf_.URL() + "/)"));
  EXPECT_EQ(at(platform_, "/identity/token").size(), 2u);
  EXPECT_EQ(exchanges, 2);
  EXPECT_EQ(cfDoc()["AccessToken"], "bearer uaa-new");
  EXPECT_EQ(cfDoc()["Target"], cf_.URL());
  EXPECT_EQ(core()["IAMRefreshToken"], "refresh-2");
}

// ---------- organisation and space ----------

TEST_F(TargetE2ETest, OrgAndSpaceByNameAndInteractively) {
  serveZIDORegions();
  serveOrgs(3);
  serveSpaces("o2", {"dev", "prod"});
  auto s = session(kGlobal);
  s.erase("Account");
  s["Region"] = "us-south";
  s["RegionID"] = "talvane:yp:us-south";
  write(s, cfTargeted());

  // 2 to 49 organisations: a numbered choice; two spaces: another.
  auto out = cli_.Run({"target", "--cf"}, "2\n2\n");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_THAT(out.out, HasSubstr("Select an organization (or press enter to skip):"));
  EXPECT_THAT(out.out, HasSubstr("Targeted org org-2\n"));
  EXPECT_THAT(out.out, HasSubstr("Select a space (or press enter to skip):"));
  EXPECT_THAT(out.out, HasSubstr("Targeted space prod\n"));
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "o2");
  EXPECT_EQ(cfDoc()["OrganizationFields"]["QuotaDefinition"]["name"], "default");
  EXPECT_EQ(cfDoc()["SpaceFields"]["AllowSSH"], true);
  const auto orgRequests = at(cf_, "/v2/organizations");
  ASSERT_FALSE(orgRequests.empty());
  EXPECT_EQ(orgRequests[0].Header("Authorization"), "bearer uaa-1");

  // Enter skips: no org, and the space step ends quietly.
  out = cli_.Run({"target", "--cf"}, "\n");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "");

  out = cli_.Run({"target", "-s", "dev"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err, "FAILED\nAn org must be targeted before targeting a space\n\n");

  out = cli_.Run({"target", "-o", "org-2", "-s", "missing"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.err, HasSubstr("FAILED\nCould not get space:\n"));
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "o2");
  EXPECT_EQ(cfDoc()["SpaceFields"]["GUID"], "");

  // Input closed at the prompt.
  out = cli_.Run({"target", "--cf"}, "");
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_THAT(out.err, HasSubstr("FAILED\nCould not get org:\n"));
}

TEST_F(TargetE2ETest, FiftyOrganisationsAskForANameAndStopThePaging) {
  serveZIDORegions();
  serveOrgs(120, 20);
  auto s = session(kGlobal);
  s.erase("Account");
  s["Region"] = "us-south";
  s["RegionID"] = "talvane:yp:us-south";
  write(s, cfTargeted());
  auto out = cli_.Run({"target", "--cf"}, "\n");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_THAT(out.out, HasSubstr("There are too many organizations to display, please type in the name.\n\nOrg"));
  EXPECT_THAT(out.out, Not(HasSubstr("org-51")));
  EXPECT_EQ(at(cf_, "/v2/organizations").size(), 3u);  // pages of 20: the 50th entry is on the third
}

TEST_F(TargetE2ETest, PublicCloudFoundryOrgsAreCheckedAgainstTheAccount) {
  platform_.Route("GET", "/coe/v2/accounts", [](const RecordedRequest&) {
    return jsonReply({{"resources", json::array({{{"metadata", {{"guid", "1001"}}},
                                                  {"entity", {{"name", "Acme"},
                                                              {"organizations_region",
                                                               json::array({{{"guid", "o3"}, {"region", "us-south"}}})}}}}})},
                      {"next_url", nullptr}});
  });
  write(session(kGlobal), cfTargeted());
  cf_.Route("GET", "/v2/organizations", [](const RecordedRequest&) {
    return jsonReply({{"resources", json::array({{{"metadata", {{"guid", "o2"}}},
                                                   {"entity", {{"name", "org-2"}, {"quota_definition_guid", "q1"}}}}})},
                      {"next_url", nullptr}});
  });
  auto out = cli_.Run({"target", "-o", "org-2"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.err, "FAILED\nCould not get org:\nOrg 'org-2' was not found under account 'Acme'.\n\n");
  EXPECT_EQ(cfDoc()["OrganizationFields"]["GUID"], "");
}

// ---------- regions ----------

TEST_F(TargetE2ETest, RegionsOnPublicAndDedicatedCloudsAndWithoutEndpoint) {
  serveCatalogRegions();
  write(session(kGlobal));
  const std::string listed = "Listing regions...\n\nName       Display name   \nus-south   Dallas   \neu-gb      London   \n";
  for (const auto& args : {std::vector<std::string>{"regions"}, {"network", "regions"}}) {
    auto out = cli_.Run(args);
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out, listed);
  }

  auto dedicated = session(platform_.URL());
  dedicated["CloudType"] = "dedicated";
  write(dedicated);
  platform_.Route("GET", "/v2/regions", [](const RecordedRequest&) { return jsonReply(json::array()); });
  auto out = cli_.Run({"regions"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  EXPECT_EQ(out.out, "Listing regions...\n\nNo regions were found.\n\n");

  auto extra = cli_.Run({"regions", "x"});
  EXPECT_EQ(extra.exitCode, 2);
  EXPECT_THAT(extra.err + extra.out, HasSubstr("Incorrect Usage."));

  write(json::object());
  auto none = cli_.Run({"regions"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.out, HasSubstr("No api endpoint set."));
  EXPECT_THAT(none.out, HasSubstr("Listing public regions...\n"));
  EXPECT_THAT(none.err, HasSubstr("FAILED\nCould not get public regions: "));

  FakeServer broken500;
  broken500.Route("GET", "/api/v1", Reply{500, {}, "not json"});
  cli_.SetEnv("RESOURCE_CATALOG_ENDPOINT", broken500.URL());
  write(session(kGlobal));
  auto broken = cli_.Run({"regions"});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_THAT(broken.err, HasSubstr("FAILED\nCould not get regions: "));
}

}  // namespace
}  // namespace session_target_test
