// A classic-infrastructure fake for bench/dv_list: "getVirtualGuests" answers <servers> virtual servers
// in pages of the "resultLimit" asked for (an offset past the end gives an empty page), and
// "getHardware" all <servers> hardware servers in one reply, whatever the filter. Prints its port,
// then serves until its standard input closes.
#include <httplib.h>

#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Host names in a scrambled order, so that the default sort has work to do.
std::string hostname(std::size_t i, std::size_t count) { return "host-" + std::to_string(i * 7919 % count); }

// Fields vary with the index on different cycles, so that sorting and filtering have distinct
// values to work on. With 100 servers, index 5 gives id 1000005, host-95 (5 * 7919 = 39595, modulo
// 100), no hourly billing, wdc07, 2 CPUs, memory 1024 and the tag t5.
json virtualServer(std::size_t i, std::size_t count) {
  const std::string host = hostname(i, count);
  return json{{"id", 1000000 + i},
              {"globalIdentifier", "guid-" + std::to_string(i)},
              {"hostname", host},
              {"domain", "example.com"},
              {"fullyQualifiedDomainName", host + ".example.com"},
              {"hourlyBillingFlag", i % 2 == 0},
              {"status", {{"name", "Active"}}},
              {"powerState", {{"name", "Running"}}},
              {"datacenter", {{"name", i % 3 == 0 ? "dal10" : "wdc07"}}},
              {"maxCpu", 1 << (i % 4)},
              {"maxMemory", 1024 << (i % 5)},
              {"primaryIpAddress", "169.45." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
              {"primaryBackendIpAddress", "10.1." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
              {"createDate", "2024-03-06T09:05:01-06:00"},
              {"billingItem", {{"orderItem", {{"order", {{"userRecord", {{"username", "owner"}}}}}}}}},
              {"tagReferences", {{{"tag", {{"name", "web"}}}}, {{"tag", {{"name", "t" + std::to_string(i % 9)}}}}}}};
}

// Ids start at 2000000, so they stay clear of the virtual servers' ids for up to a million
// servers. The same index yields the same host name in both listings.
json hardwareServer(std::size_t i, std::size_t count) {
  const std::string host = hostname(i, count);
  return json{{"id", 2000000 + i},
              {"globalIdentifier", "hw-guid-" + std::to_string(i)},
              {"hostname", host},
              {"domain", "example.com"},
              {"fullyQualifiedDomainName", host + ".example.com"},
              {"hardwareStatus", {{"status", "ACTIVE"}}},
              {"datacenter", {{"name", i % 3 == 0 ? "dal10" : "wdc07"}}},
              {"processorPhysicalCoreAmount", 4 << (i % 3)},
              {"memoryCapacity", 32 << (i % 3)},
              {"primaryIpAddress", "169.46." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
              {"primaryBackendIpAddress", "10.2." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
              {"networkManagementIpAddress", "10.3." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)},
              {"provisionDate", "2024-03-06T09:05:01Z"},
              {"operatingSystem", {{"softwareLicense", {{"softwareDescription", {{"name", "Ubuntu"}}}}}}},
              {"billingItem", {{"orderItem", {{"order", {{"userRecord", {{"username", "owner"}}}}}}}}},
              {"tagReferences", {{{"tag", {{"name", "db"}}}}}}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dv_paged_fake <servers>\n";
    return 64;
  }
  const std::size_t count = std::stoul(argv[1]);
  std::vector<std::string> virtualPages;  // by offset / 100
  // The last page may be short: 250 servers give pages of 100, 100 and 50. A count of 0 gives no
  // pages, and the handler then answers with an empty array.
  for (std::size_t from = 0; from < count; from += 100) {
    json page = json::array();
    for (std::size_t i = from; i < count && i < from + 100; ++i) page.push_back(virtualServer(i, count));
    virtualPages.push_back(page.dump());
  }
  json hardware = json::array();
  for (std::size_t i = 0; i < count; ++i) hardware.push_back(hardwareServer(i, count));
  const std::string hardwareReply = hardware.dump();

  httplib::Server server;
  // Headers and body go out as separate writes; without this each page waits for a delayed ACK.
  server.set_tcp_nodelay(true);
  // The handlers capture by reference, so the prepared replies must outlive the server's thread;
  // the join at the end of main ensures that.
  server.Get("/rest/v3.1/Dravine_Account/getVirtualGuests.json",
             [&](const httplib::Request& request, httplib::Response& response) {
               const std::string limit = request.has_param("resultLimit") ? request.get_param_value("resultLimit") : "0,100";
               // Only the offset is used and the requested size is ignored: "200,100" selects page
               // 2. A request without the parameter gets the first page.
               const std::size_t offset = std::stoul(limit.substr(0, limit.find(',')));
               const std::size_t page = offset / 100;
               // Pages exist only at multiples of 100, so an offset such as 150 gets an empty
               // array, as does one past the end.
               response.set_content(offset % 100 == 0 && page < virtualPages.size() ? virtualPages[page] : "[]",
                                    "application/json");
             });
  server.Get("/rest/v3.1/Dravine_Account/getHardware.json", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(hardwareReply, "application/json");
  });
  // Binding comes before the thread starts, so the port is known here and can be printed without
  // waiting for the listener.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  // endl flushes, so a parent reading through a pipe gets the port at once.
  std::cout << port << std::endl;
  std::string ignored;
  // Input lines are discarded; the loop only blocks main until the parent closes the pipe or
  // exits.
  while (std::getline(std::cin, ignored)) {
  }
  // stop makes the listening call return, which lets the join finish; destroying a thread that is
  // still joinable would terminate the program.
  server.stop();
  listener.join();
  return 0;
}
