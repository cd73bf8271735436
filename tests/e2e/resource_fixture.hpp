// End-to-end fixture of the resource commands: one fake platform on 127.0.0.1 that stands for every
// service the commands reach, and a configuration that is logged in with an account, a resource group,
// a region, an organisation and a space targeted.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/fake_server.hpp"

namespace resource_e2e {

using nlohmann::json;
using test_support::FakeServer;
using test_support::RecordedRequest;
using test_support::Reply;

inline std::string base64URL(const std::string& in) {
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

/// The lines without the blanks that pad the last column of tables.
inline std::string Trimmed(const std::string& text) {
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

/// A JSON reply.
inline Reply JSONReply(const json& body, int status = 200) {
  return Reply{status, {{"Content-Type", "application/json"}}, body.dump()};
}

/// A resource-controller page: {"rows_count", "next_url", "resources"}.
inline json RCPage(const json& resources, const std::string& next = "") {
  json page{{"rows_count", resources.size()}, {"resources", resources}};
  page["next_url"] = next.empty() ? json(nullptr) : json(next);
  return page;
}

/// A cloud-controller resource: {"metadata": {"guid"}, "entity"}.
inline json cc(const std::string& guid, const json& entity) {
  return json{{"metadata", {{"guid", guid}}}, {"entity", entity}};
}

inline constexpr const char* kEmail = "user@example.com";
inline constexpr const char* kAccountGUID = "acc-guid";
inline constexpr const char* kGroupID = "rg-targeted";
inline constexpr const char* kSpaceGUID = "space-guid";
inline constexpr const char* kOrgGUID = "org-guid";

class ResourceE2E : public ::testing::Test {
 protected:

  ResourceE2E() {
    for (const char* name : {"RESOURCE_MANAGER_ENDPOINT", "RESOURCE_CONTROLLER_ENDPOINT", "RESOURCE_CATALOG_ENDPOINT",
                             "GST_API_ENDPOINT", "IAM_ENDPOINT", "IAM_PAP_ENDPOINT", "CF_ADMIN_ENDPOINT"}) {
      cli_.SetEnv(name, server_.URL());
    }
    writeConfig();
  }

  /// The core and Cloud Foundry documents; `group` empty means no resource group targeted.
  void writeConfig(const std::string& group = kGroupID, const std::string& groupName = "dev") {
    const std::string claims = json{{"iam_id", "IBMid-1"}, {"email", kEmail}, {"exp", 4102444800}}.dump();
    json core{{"APIEndpoint", server_.URL()},
              {"ConsoleEndpoint", server_.URL()},
              {"CloudType", "public"},
              {"CloudName", "veltric"},
              {"Region", "us-south"},
              {"IAMEndpoint", server_.URL()},
              {"IAMToken", "Bearer " + base64URL(R"({"alg":"none"})") + "." + base64URL(claims) + ".sig"},
              {"IAMRefreshToken", "refresh"},
              {"Account", {{"GUID", kAccountGUID}, {"Name", "My Account"}, {"Owner", "owner"}}},
              {"ResourceGroup", {{"GUID", group}, {"Name", group.empty() ? "" : groupName}}},
              {"CheckCLIVersionDisabled", true},
              {"UsageStatsDisabled", true}};
    std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
    std::filesystem::create_directories(cli_.ConfigHome() / ".cf");
    json cf{{"ConfigVersion", 3},
            {"Target", server_.URL()},
            {"APIVersion", "2.150.0"},
            {"AccessToken", "bearer cf-token"},
            {"RefreshToken", "cf-refresh"},
            {"OrganizationFields", {{"GUID", kOrgGUID}, {"Name", "my-org"}}},
            {"SpaceFields", {{"GUID", kSpaceGUID}, {"Name", "my-space"}}}};
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf.dump();
  }

  test_support::ProcessResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "resource");
    return cli_.Run(args, input);
  }

  /// The requests of one method and path, in order.
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_.Requests()) {
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }
  /// Requests that change something (anything but GET).
  size_t writes() const {
    size_t n = 0;
    for (auto& r : server_.Requests()) n += r.Method != "GET" ? 1 : 0;
    return n;
  }

  FakeServer server_;
  test_support::CLIRunner cli_;
};

}  // namespace resource_e2e
