// End-to-end fixture of the kerrow tree: the environment admin service (with each environment's cloud
// controller below its path) and one server for account management and identity, both on 127.0.0.1;
// a configuration with the IAM token of user@example.com, a targeted account and, when asked, a Kerrow
// Environment targeted with its organisation and space.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account_fixture.hpp"

namespace kerrow_e2e {

using account_e2e::kEmail;
using account_e2e::OrgResource;
using account_e2e::Page;
using account_e2e::SpaceResource;
using account_e2e::Token;
using account_e2e::UserResource;
using nlohmann::json;
using resource_e2e::JSONReply;
using resource_e2e::Trimmed;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

// CC() puts this prefix before a cloud controller path, so "/v2/apps" is answered at
// /api/v1-beta/environments/E1/cf/v2/apps. The id E1 is written into it and has to match the first
// entry of environments_.
inline constexpr const char* kCC = "/api/v1-beta/environments/E1/cf";

// What WriteConfig() writes as targeted. The defaults describe a full target and a test changes
// single fields. org does not depend on kerrow, so an organisation can be written without an
// endpoint.
struct Targets {
  bool kerrow = true;         // the Cloud Foundry document names E1's endpoint and KerrowTargeted is set
  std::string envID = "E1";   // the cached id ("" for none)
  bool org = true;            // an organisation and space targeted
  // Read only while kerrow is true; otherwise the Cloud Foundry document gets no Target at all.
  std::string endpoint;       // the targeted endpoint; "" for E1's own
};

class KerrowE2E : public ::testing::Test {
 protected:
  KerrowE2E() {
    cli_.SetEnv("CF_ADMIN_ENDPOINT", admin_.URL());
    cli_.SetEnv("ACCOUNT_MANAGEMENT_ENDPOINT", platform_.URL());
    cli_.SetEnv("IAM_ENDPOINT", platform_.URL());
    // The handler reads environments_ when a request arrives. So the route can be set before the
    // list is filled, and a test can change the list later without a new route.
    admin_.Route("GET", "/api/v1-beta/environments", [this](const RecordedRequest&) { return JSONReply(environments_); });
    environments_ = json{{"resources", json::array({Environment("E1", "prod-env", E1Endpoint()),
                                                    Environment("E2", "Test-Env", admin_.URL() + "/e2")})}};
    WriteConfig();
  }

  static json Environment(const std::string& id, const std::string& name, const std::string& endpoint) {
    return {{"id", id}, {"cf_name", name}, {"cf_api_endpoint", endpoint}, {"last_operation", {{"state", "succeeded"}}}};
  }

  std::string E1Endpoint() const { return admin_.URL() + "/e1"; }
  // ExpectIAMTokenOnly() builds this token again and compares the text, so equal claims have to
  // give equal tokens.
  static std::string IAMAccess() { return Token({{"email", kEmail}, {"iam_id", "IBMid-1"}, {"exp", 4102444800}}); }

  void WriteConfig() { WriteConfig(Targets{}); }
  // Replaces both documents whole, so call it before Run(). Each stream is a temporary that closes
  // at the end of its statement, which puts the text on disk before the child starts.
  void WriteConfig(const Targets& t) {
    json core{{"APIEndpoint", platform_.URL()},
              {"ConsoleEndpoint", platform_.URL()},
              {"CloudType", "public"},
              {"CloudName", "veltric"},
              {"Region", "us-south"},
              {"IAMEndpoint", platform_.URL()},
              {"IAMToken", "Bearer " + IAMAccess()},
              {"IAMRefreshToken", "iam-refresh"},
              {"Account", {{"GUID", "acc-1"}, {"Name", "My Account"}, {"Owner", "owner@example.com"}}},
              {"KerrowTargeted", t.kerrow},
              {"KerrowEnvID", t.envID},
              {"CheckCLIVersionDisabled", true},
              {"UsageStatsDisabled", true}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
    // An ofstream creates no directories: without this the Cloud Foundry document would silently
    // not be written.
    std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
    json cf{{"ConfigVersion", 3}};
    if (t.kerrow) {
      cf["Target"] = t.endpoint.empty() ? E1Endpoint() : t.endpoint;
      cf["APIVersion"] = "2.150.0";
      cf["AuthorizationEndpoint"] = admin_.URL() + "/uaa";
      // Differs from the IAM token, so ExpectIAMTokenOnly() notices if this one is sent instead.
      cf["AccessToken"] = "bearer uaa-token-never-sent";
    }
    if (t.org) {
      cf["OrganizationFields"] = {{"GUID", "org-1"}, {"Name", "my-org"}};
      cf["SpaceFields"] = {{"GUID", "space-1"}, {"Name", "dev"}, {"AllowSSH", true}};
    }
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf.dump();
  }

  test_support::ProcessResult Run(std::vector<std::string> args, const std::string& input = "") {
    return cli_.Run(args, input);
  }

  /// A route on E1's cloud controller.
  void CC(const std::string& method, const std::string& path, test_support::Handler handler) {
    admin_.Route(method, kCC + path, std::move(handler));
  }
  void CC(const std::string& method, const std::string& path, Reply reply) { admin_.Route(method, kCC + path, reply); }

  // The path is compared whole and without the query, so the pages of one listing count together.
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
  // Grouped by server: the order between requests to admin_ and requests to platform_ is not kept.
  std::string AllRequests() const { return "admin:\n" + Lines(admin_) + "platform:\n" + Lines(platform_); }
  json Core() const { return json::parse(cli_.ReadConfigFile("config.json")); }
  json CF() const { return json::parse(cli_.ReadConfigFile(".cf/config.json")); }

  /// Every request carried the IAM token, none the UAA token.
  void ExpectIAMTokenOnly(const std::string& token = "") const {
    const std::string want = "Bearer " + (token.empty() ? IAMAccess() : token);
    // Looks at admin_ and not at platform_. With no request recorded there is nothing to compare
    // and the check passes.
    for (auto& r : admin_.Requests()) EXPECT_EQ(r.Header("Authorization"), want) << r.Method << " " << r.Path;
  }

  // Declared before admin_ and so destroyed after it: the server's handler reads this list through
  // the fixture.
  json environments_;
  FakeServer admin_;
  FakeServer platform_;
  test_support::CLIRunner cli_;
};

}  // namespace kerrow_e2e
