// A paged identity service for bench/iam_listing: "/apikeys" and "/serviceids" answer with <items>
// records in <pages> pages chained by "nextPageToken", whatever the owner asked for. Prints its port,
// then serves until its standard input closes.
#include <httplib.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::vector<std::string> pagesOf(size_t items, size_t pages, bool serviceIDs) {
  const size_t perPage = (items + pages - 1) / pages;
  std::vector<std::string> out;
  for (size_t p = 0; p < pages; ++p) {
    nlohmann::json body{{"items", nlohmann::json::array()}};
    for (size_t i = p * perPage; i < items && i < (p + 1) * perPage; ++i) {
      const std::string id = (serviceIDs ? "ServiceId-" : "ApiKey-") + std::to_string(100000 + i);
      nlohmann::json metadata{{"uuid", id},
                              {"version", "1-" + std::to_string(i)},
                              {"crn", "crn:v1:veltric:public:iam-identity::a/acc-1::" + id},
                              {"createdAt", "2024-01-01T10:00+0000"},
                              {"modifiedAt", "2024-02-01T10:00+0000"},
                              {"locked", i % 7 == 0}};
      if (serviceIDs) metadata["iam_id"] = "iam-" + id;
      body["items"].push_back({{"metadata", metadata},
                               {"entity",
                                {{"name", "name-" + std::to_string(i)},
                                 {"description", "description of item " + std::to_string(i)},
                                 {"boundTo", "crn:v1:veltric:public::::a/acc-1:::"}}}});
    }
    if (p + 1 < pages) body["nextPageToken"] = std::to_string(p + 1);
    out.push_back(body.dump());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: paged_fake <items> <pages>\n";
    return 64;
  }
  const size_t items = std::stoul(argv[1]);
  const size_t pages = std::stoul(argv[2]);
  const auto keyPages = pagesOf(items, pages, false);
  const auto serviceIDPages = pagesOf(items, pages, true);

  httplib::Server server;
  auto serve = [](const std::vector<std::string>& all) {
    return [&all](const httplib::Request& request, httplib::Response& response) {
      const size_t page = request.has_param("pagetoken") ? std::stoul(request.get_param_value("pagetoken")) : 0;
      response.set_content(page < all.size() ? all[page] : std::string(R"({"items":[]})"), "application/json");
    };
  };
  server.Get("/apikeys", serve(keyPages));
  server.Get("/serviceids", serve(serviceIDPages));
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  std::cout << port << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  server.stop();
  listener.join();
  return 0;
}
