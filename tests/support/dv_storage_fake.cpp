// A paged fake of the infrastructure API's storage listings for bench/dv_list.
//   dv_storage_fake serve <url-file>              serves until killed; writes its base URL to <url-file>
// Volumes: 20,000 block and 20,000 file volumes in 200 pages of 100 (resultLimit offsets), then an
// empty page. Access: one reply with 20,000 allowed virtual servers, each with a credential.
// Replies go out without waiting for the peer's acknowledgement, so kept-alive page reads are not held
// back by delayed acknowledgements (the listing's cost, not the fake's, is what the bench measures).
#define CPPHTTPLIB_TCP_NODELAY true
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 200;
constexpr int kPerPage = 100;
constexpr int kHosts = 20000;

std::string volumePage(int p, bool block) {
  std::string body = "[";
  for (int i = 0; i < kPerPage; ++i) {
    const int id = p * kPerPage + i + 1;
    const std::string n = std::to_string(id);
    if (i > 0) body += ",";
    // Capacities run against the ids, so a sort by capacity moves every record.
    body += R"({"id":)" + n + R"(,"username":"SL0)" + n + R"(","capacityGb":)" + std::to_string(kPages * kPerPage - id) +
            R"(,"bytesUsed":")" + std::to_string(id * 1024) +
            R"(","serviceResource":{"datacenter":{"name":"dal1)" + std::to_string(id % 3) +
            R"("}},"serviceResourceBackendIpAddress":"10.0.)" + std::to_string(id % 250) + "." +
            std::to_string(id % 200) + R"(","storageType":{"keyName":"ENDURANCE_)" + (block ? "BLOCK" : "FILE") +
            R"(_STORAGE"},"activeTransactionCount":0,"notes":"volume )" + n + R"(",)" +
            (block ? R"("lunId":")" + std::to_string(id % 255) + R"(",)"
                   : R"("fileNetworkMountAddress":"fsf-dal1-)" + n + R"(.service.example:/SL0)" + n + R"(/data01",)") +
            R"("billingItem":{"orderItem":{"order":{"id":)" + std::to_string(1000 + id % 7) +
            R"(,"userRecord":{"username":"owner)" + std::to_string(id % 5) + R"("}}}}})";
  }
  return body + "]";
}

std::string accessReply() {
  std::string body = R"({"id":1,"allowedVirtualGuests":[)";
  for (int i = 0; i < kHosts; ++i) {
    const std::string n = std::to_string(i + 1);
    if (i > 0) body += ",";
    body += R"({"id":)" + n + R"(,"hostname":"host-)" + n + R"(","domain":"example.com","primaryBackendIpAddress":"10.1.)" +
            std::to_string(i % 250) + "." + std::to_string(i % 200) +
            R"(","allowedHost":{"id":)" + n + R"(,"name":"iqn.2020-01.com.example:host-)" + n +
            R"(","credential":{"username":"IBM01SU-)" + n + R"(","password":"pw-)" + n + R"("}}})";
  }
  return body + "]}";
}

int serve(const std::string& urlFile) {
  std::vector<std::string> block, file;
  for (int p = 0; p < kPages; ++p) {
    block.push_back(volumePage(p, true));
    file.push_back(volumePage(p, false));
  }
  block.emplace_back("[]");
  file.emplace_back("[]");
  const std::string access = accessReply();

  httplib::Server server;
  // Headers and body go out as separate writes; without this each page waits for a delayed ACK.
  server.set_tcp_nodelay(true);
  auto paged = [](const std::vector<std::string>& pages) {
    return [&pages](const httplib::Request& req, httplib::Response& res) {
      const std::string limit = req.get_param_value("resultLimit");
      const int offset = limit.empty() ? 0 : std::stoi(limit.substr(0, limit.find(',')));
      const int p = std::min(offset / kPerPage, kPages);
      res.set_content(pages[static_cast<std::size_t>(p)], "application/json");
    };
  };
  server.Get(R"(/rest/v3\.1/Dravine_Account/getIscsiNetworkStorage\.json)", paged(block));
  server.Get(R"(/rest/v3\.1/Dravine_Account/getNasNetworkStorage\.json)", paged(file));
  server.Get(R"(/rest/v3\.1/Dravine_Network_Storage/1\.json)",
             [&access](const httplib::Request&, httplib::Response& res) { res.set_content(access, "application/json"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::ofstream(urlFile) << "http://127.0.0.1:" << port << "\n";
  return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "serve") return serve(args[1]);
  std::cerr << "usage: dv_storage_fake serve <url-file>\n";
  return 2;
}
