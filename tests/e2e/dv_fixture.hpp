// A signed-in classic-infrastructure plug-in against a fake API on 127.0.0.1: the plug-in's settings
// hold a user name and an API key, every REST call goes to the fake, and each run goes through the
// client as a user types it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.hpp"
#include "support/dv_calls.hpp"
#include "support/fake_server.hpp"

namespace dv_testing {

using Call = test_support::DvCall;
inline Call Decode(const test_support::RecordedRequest& r) { return test_support::DecodeDvCall(r); }

// The bare-metal package a hardware order is priced from: two data centres, two sizes and each kind of item.
inline nlohmann::json PackagePrice(int id) { return {{"id", id}, {"recurringFee", 0}, {"hourlyRecurringFee", 0}}; }
inline nlohmann::json PackageItem(const std::string& category, int price, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json item{{"itemCategory", {{"categoryCode", category}}}, {"prices", {PackagePrice(price)}}};
  item.update(extra);
  return item;
}
inline nlohmann::json BareMetalPackage() {
  return {{"id", 50},
          {"regions", {{{"keyname", "DALLAS13"},
                        {"location", {{"location", {{"name", "dal13"}, {"longName", "Dallas 13"}}}}}},
                       {{"keyname", "AMSTERDAM01"},
                        {"location", {{"location", {{"name", "ams01"}, {"longName", "Amsterdam 1"}}}}}}}},
          {"activePresets", {{{"id", 11}, {"keyName", "S1"}, {"name", "S"}, {"description", "small box"}},
                             {{"id", 12}, {"keyName", "M1"}, {"name", "M"}, {"description", "medium box"}}}},
          {"items",
           {PackageItem("pri_ip_addresses", 101), PackageItem("vpn_management", 201),
            PackageItem("remote_management", 301),
            PackageItem("os", 401,
                        {{"softwareDescription", {{"referenceCode", "UBUNTU_20"}, {"longDescription", "Ubuntu 20"}}}}),
            PackageItem("bandwidth", 501, {{"capacity", 0}}), PackageItem("bandwidth", 502, {{"capacity", 500}}),
            PackageItem("port_speed", 601, {{"capacity", 100}, {"description", "100 Mbps"}}),
            PackageItem("port_speed", 602, {{"capacity", 1000}, {"description", "1 Gbps"}}),
            PackageItem("port_speed", 603, {{"capacity", 20}, {"description", "20 Mbps"}}),
            PackageItem("pri_ipv6_addresses", 701, {{"keyName", "IPV6"}, {"description", "IPv6"}})}}};
}

class DvSessionTest : public ::testing::Test {
 protected:
  DvSessionTest() {
    cli_.SetEnv("ENV_DV_API_ENDPOINT", server_.URL() + "/rest/v3.1");
    WriteSettings({{"DravineUsername", "someone"}, {"DravineApiKey", std::string(64, 'k')}});
  }

  static std::string Path(const std::string& service, const std::string& method, std::int64_t id = 0) {
    return test_support::DvRestPath(service, method, id);
  }

  /// Runs `talvanecloud <args>` with `input` on standard input (not a terminal).
  test_support::ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") const {
    return cli_.Run(args, input);
  }

  void WriteSettings(const nlohmann::json& settings) {
    const auto dir = cli_.ConfigHome() / "plugins" / "dravine";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "config.json") << settings.dump(2);
  }

  /// Every call the fake received, in order, decoded.
  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    for (const auto& r : server_.Requests()) calls.push_back(Decode(r));
    return calls;
  }

  test_support::FakeServer server_;
  test_support::CLIRunner cli_;
};

}  // namespace dv_testing
