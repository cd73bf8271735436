// The fake infrastructure API of bench/dv_hardware_list, on 127.0.0.1:
//   dv_hardware_fake serve <url-file>     serves until killed; writes its base URL to <url-file>
// The account holds 20,000 bare-metal servers, all in the one reply of getHardware.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/fake_main.hpp"
#include "support/fake_server.hpp"

namespace {

using nlohmann::json;

constexpr int kServers = 20000;

// Host names are scrambled but distinct, because 7919 shares no factor with 20,000: servers 1, 2
// and 3 get host-7919, host-15838 and host-3757. The fully qualified name uses the plain index
// instead, so server 3 is host-3.example.com there. Cores cycle through 8, 16, 24 and 32, and
// memory through 64, 128 and 256. The index is split over the last two address bytes, so the last
// server, 19999, has 10.0.78.31.
json server(int i) {
  const std::string n = std::to_string(i);
  return {{"id", 100000 + i},
          {"hostname", "host-" + std::to_string((i * 7919) % kServers)},
          {"domain", "example.com"},
          {"globalIdentifier", "0b6f7a4e-9d2f-4c1e-" + n},
          {"fullyQualifiedDomainName", "host-" + n + ".example.com"},
          {"hardwareStatus", {{"status", "ACTIVE"}}},
          {"processorPhysicalCoreAmount", 8 + i % 4 * 8},
          {"memoryCapacity", 64 << (i % 3)},
          {"provisionDate", "2024-03-06T09:05:01-06:00"},
          {"primaryIpAddress", "10.0." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
          {"primaryBackendIpAddress", "10.1." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
          {"networkManagementIpAddress", "10.2.0.1"},
          {"datacenter", {{"name", i % 2 ? "dal13" : "ams03"}}},
          {"operatingSystem", {{"softwareLicense", {{"softwareDescription", {{"name", "Ubuntu"}, {"version", "22.04"}}}}}}},
          {"billingItem", {{"id", i}, {"orderItem", {{"order", {{"userRecord", {{"username", "owner" + n}}}}}}}}},
          {"tagReferences", {{{"tag", {{"name", "web"}}}}, {{"tag", {{"name", "tier" + std::to_string(i % 5)}}}}}}};
}

int serve(const std::string& urlFile) {
  json servers = json::array();
  for (int i = 0; i < kServers; ++i) servers.push_back(server(i));
  // The whole listing is built and serialised once, up front, so answering a request involves no
  // JSON work and each reply has the same bytes.
  const std::string body = servers.dump();
  test_support::FakeServer fake;
  fake.Route("GET", "/rest/v3.1/Dravine_Account/getHardware.json",
             test_support::Reply{200, {{"Content-Type", "application/json"}}, body});
  test_support::ServeUntilEnded(urlFile, fake.URL());
}

}  // namespace

int main(int argc, char** argv) { return test_support::FakeMain(argc, argv, "dv_hardware_fake", serve); }
