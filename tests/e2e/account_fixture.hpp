// End-to-end fixture of the account tree: the global proxy, one region's proxy and cloud controller (on a
// path), its UAA login server, and one server for account management, identity and console, all on
// 127.0.0.1; a configuration logged in on the public cloud with the IAM token of user@example.com.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "resource_fixture.hpp"
#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"

namespace account_e2e {

using nlohmann::json;
using resource_e2e::JSONReply;
using resource_e2e::Trimmed;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

inline constexpr const char* kEmail = "user@example.com";

/// The client's name as messages show it: the executable as typed.
inline std::string Exe() { return test_support::ClientExecutable(); }

/// An unsigned token with these claims.
inline std::string Token(const json& claims) {
  return resource_e2e::base64URL(R"({"alg":"none"})") + "." + resource_e2e::base64URL(claims.dump()) + ".sig";
}

/// A cloud controller page.
inline json Page(const std::vector<json>& resources, const std::string& next = "") {
  json page = json::object();
  page["resources"] = json::array();
  for (const auto& r : resources) page["resources"].push_back(r);
  page["next_url"] = next.empty() ? json(nullptr) : json(next);
  return page;
}

inline json OrgResource(const std::string& guid, const std::string& name, const std::string& region,
                        const std::string& status = "active", const std::string& quota = "quota-1") {
  return {{"metadata", {{"guid", guid}}},
          {"entity", {{"name", name}, {"region", region}, {"status", status}, {"quota_definition_guid", quota}}}};
}

inline json SpaceResource(const std::string& guid, const std::string& name, const std::string& org = "org-1",
                          const std::string& quota = "") {
  json entity{{"name", name}, {"organization_guid", org}, {"allow_ssh", true}};
  if (!quota.empty()) entity["space_quota_definition_guid"] = quota;
  return {{"metadata", {{"guid", guid}}}, {"entity", entity}};
}

inline json UserResource(const std::string& guid, const std::string& username) {
  return {{"metadata", {{"guid", guid}}}, {"entity", {{"username", username}}}};
}

inline json V2AccountResource(const std::string& guid, const std::string& owner, const json& orgs) {
  return {{"metadata", {{"guid", guid}}},
          {"entity", {{"name", "Acc " + guid}, {"type", "TRIAL"}, {"state", "ACTIVE"}, {"owner_userid", owner},
                      {"organizations_region", orgs}}}};
}

/// What the configuration targets.
struct Targets {
  std::string cloudType = "public";
  std::string region = "us-south";  // targeted region, "" for none
  bool account = true;              // an account targeted
  bool cfLoggedIn = false;          // a public Cloud Foundry targeted and logged in
  bool cfTargeted = false;          // the Cloud Foundry document names the endpoint and an org
};

class AccountE2E : public ::testing::Test {
 protected:
  AccountE2E() {
    cli_.SetEnv("ZIDO_ENDPOINT", global_.URL());
    for (const char* name : {"ACCOUNT_MANAGEMENT_ENDPOINT", "IAM_ENDPOINT", "CONSOLE_API_ENDPOINT"}) {
      cli_.SetEnv(name, platform_.URL());
    }
    for (FakeServer* proxy : {&global_, &region_}) {
      proxy->Route("GET", "/v2/regions", [this](const RecordedRequest&) { return JSONReply(regions()); });
    }
    for (FakeServer* proxy : {&global_, &region_}) {
      proxy->Route("GET", "/v2/info", [this](const RecordedRequest&) {
        return JSONReply({{"authorization_endpoint", uaa_.URL()}, {"token_endpoint", uaa_.URL()}});
      });
    }
    uaa_.Route("POST", "/oauth/token", [](const RecordedRequest&) {
      return JSONReply({{"access_token", UAAAccess()}, {"refresh_token", "uaa-refresh"}, {"token_type", "bearer"}});
    });
    WriteConfig();
  }

  static std::string IAMAccess() { return Token({{"email", kEmail}, {"iam_id", "IBMid-1"}, {"exp", 4102444800}}); }
  static std::string UAAAccess() {
    return Token({{"user_id", "uaa-guid-1"}, {"user_name", "me"}, {"email", kEmail}, {"exp", 4102444800}});
  }

  json regions() const {
    return json::array({{{"id", "public:yp:us-south"}, {"name", "us-south"}, {"zido_api", region_.URL()},
                         {"cf_api", cc_.URL() + "/cc"}, {"type", "public"}},
                        {{"id", "public:yp:eu-gb"}, {"name", "eu-gb"}, {"zido_api", region_.URL()},
                         {"cf_api", cc_.URL() + "/cc"}, {"type", "public"}}});
  }


  void WriteConfig() { WriteConfig(Targets{}); }
  void WriteConfig(const Targets& s) {
    json core{{"APIEndpoint", platform_.URL()},
              {"ConsoleEndpoint", platform_.URL()},
              {"CloudType", s.cloudType},
              {"CloudName", "veltric"},
              {"Region", s.region},
              {"IAMEndpoint", platform_.URL()},
              {"IAMToken", "Bearer " + IAMAccess()},
              {"IAMRefreshToken", "iam-refresh"},
              {"CheckCLIVersionDisabled", true},
              {"UsageStatsDisabled", true}};
    if (s.account) core["Account"] = {{"GUID", "acc-1"}, {"Name", "My Account"}, {"Owner", "owner@example.com"}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
    std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
    json cf{{"ConfigVersion", 3}};
    if (s.cfLoggedIn || s.cfTargeted) {
      cf["Target"] = cc_.URL() + "/cc";
      cf["APIVersion"] = "2.150.0";
      cf["AuthorizationEndpoint"] = uaa_.URL();
      cf["OrganizationFields"] = {{"GUID", "org-1"}, {"Name", "my-org"}};
      cf["SpaceFields"] = {{"GUID", "space-1"}, {"Name", "dev"}, {"AllowSSH", true}};
    }
    if (s.cfLoggedIn) {
      cf["AccessToken"] = "bearer " + Token({{"user_id", "cf-user"}, {"user_name", "cfme"}, {"email", kEmail}});
      cf["RefreshToken"] = "cf-refresh";
    }
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf.dump();
  }

  test_support::ProcessResult Run(std::vector<std::string> args, const std::string& input = "") {
    return cli_.Run(args, input);
  }

  static std::vector<RecordedRequest> Requests(const FakeServer& server, const std::string& method,
                                               const std::string& path) {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests()) {
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }
  static std::string Lines(const FakeServer& server) {
    std::string out;
    for (auto& r : server.Requests()) out += r.Method + " " + r.Path + (r.Query.empty() ? "" : "?" + r.Query) + "\n";
    return out;
  }
  /// Every request of the region's proxy, cloud controller and the platform, for failure messages.
  std::string AllRequests() const {
    return "global:\n" + Lines(global_) + "region:\n" + Lines(region_) + "cc:\n" + Lines(cc_) + "uaa:\n" + Lines(uaa_) +
           "platform:\n" + Lines(platform_);
  }
  json Core() const { return json::parse(cli_.ReadConfigFile("config.json")); }
  json CF() const { return json::parse(cli_.ReadConfigFile(".cf/config.json")); }

  FakeServer global_;
  FakeServer region_;
  FakeServer cc_;
  FakeServer uaa_;
  FakeServer platform_;
  test_support::CLIRunner cli_;
};

}  // namespace account_e2e
