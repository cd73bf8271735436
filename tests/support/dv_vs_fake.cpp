// The fake infrastructure API of bench/dv_vs_list, on 127.0.0.1:
//   dv_vs_fake serve <url-file>     serves until killed; writes its base URL to <url-file>
// The account holds 20,000 virtual servers, in the pages of 100 that getVirtualGuests is asked for (an
// offset past the end gives the empty page that ends the read).
#include <httplib.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_main.hpp"

namespace {

using nlohmann::json;

constexpr int kServers = 20000;
constexpr int kPerPage = 100;

json server(int i) {
  const std::string n = std::to_string(i);
  const std::string host = "host-" + std::to_string((i * 7919) % kServers);
  return {{"id", 100000 + i},
          {"globalIdentifier", "6c1e9d2f-0b6f-4a7e-" + n},
          {"hostname", host},
          {"domain", "example.com"},
          {"fullyQualifiedDomainName", host + ".example.com"},
          {"hourlyBillingFlag", i % 2 == 0},
          {"status", {{"name", "Active"}}},
          {"powerState", {{"name", "Running"}}},
          {"datacenter", {{"name", i % 2 ? "dal13" : "ams03"}}},
          {"maxCpu", 1 << (i % 4)},
          {"maxMemory", 1024 << (i % 5)},
          {"primaryIpAddress", "169.45." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
          {"primaryBackendIpAddress", "10.1." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
          {"createDate", "2024-03-06T09:05:01-06:00"},
          {"billingItem", {{"orderItem", {{"order", {{"userRecord", {{"username", "owner" + n}}}}}}}}},
          {"tagReferences", {{{"tag", {{"name", "web"}}}}, {{"tag", {{"name", "tier" + std::to_string(i % 5)}}}}}}};
}

int serve(const std::string& urlFile) {
  std::vector<std::string> pages;
  for (int from = 0; from < kServers; from += kPerPage) {
    json page = json::array();
    for (int i = from; i < from + kPerPage && i < kServers; ++i) page.push_back(server(i));
    pages.push_back(page.dump());
  }
  httplib::Server fake;
  // Headers and body go out as separate writes; without this each of the 200 pages waits for a delayed ACK.
  fake.set_tcp_nodelay(true);
  fake.Get("/rest/v3.1/Dravine_Account/getVirtualGuests.json",
           [&pages](const httplib::Request& request, httplib::Response& response) {
             const std::string limit = request.has_param("resultLimit") ? request.get_param_value("resultLimit") : "0,100";
             const std::size_t page = std::stoul(limit.substr(0, limit.find(','))) / kPerPage;
             response.set_content(page < pages.size() ? pages[page] : "[]", "application/json");
           });
  const int port = fake.bind_to_any_port("127.0.0.1");
  std::ofstream(urlFile) << "http://127.0.0.1:" << port << "\n";
  fake.listen_after_bind();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return test_support::FakeMain(argc, argv, "dv_vs_fake", serve); }
