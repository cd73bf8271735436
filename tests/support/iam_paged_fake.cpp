// A paged identity service for bench/iam_listing: "/apikeys" and "/serviceids" answer with <items>
// records in <pages> pages chained by "nextPageToken", whatever the owner asked for. It also serves the
// access groups "users" and "service-ids", whose <items> members (in the reverse order of the account's
// users and service IDs) come in <pages> pages chained by "next", and the account service's <items>
// users of account acc-1 in <pages> pages chained by "next_url". Prints its port, then serves until its
// standard input closes.
#include <httplib.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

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

// Member pages of a group: user members name the account users, service members the service IDs.
std::vector<std::string> memberPages(size_t items, size_t pages, bool serviceIDs, const std::string& group) {
  const size_t perPage = (items + pages - 1) / pages;
  std::vector<std::string> out;
  for (size_t p = 0; p < pages; ++p) {
    nlohmann::json body{{"members", nlohmann::json::array()}, {"total_count", items}};
    for (size_t i = p * perPage; i < items && i < (p + 1) * perPage; ++i) {
      const size_t n = items - 1 - i;
      const std::string id =
          serviceIDs ? "iam-ServiceId-" + std::to_string(100000 + n) : "iam-user-" + std::to_string(n);
      body["members"].push_back({{"id", id}, {"type", serviceIDs ? "service" : "user"}});
    }
    if (p + 1 < pages) {
      body["next"] = {{"href", "http://127.0.0.1/v1/groups/" + group + "/members?page=" + std::to_string(p + 1)}};
    }
    out.push_back(body.dump());
  }
  return out;
}

std::vector<std::string> userPages(size_t items, size_t pages) {
  const size_t perPage = (items + pages - 1) / pages;
  std::vector<std::string> out;
  for (size_t p = 0; p < pages; ++p) {
    nlohmann::json body{{"total_results", items}, {"resources", nlohmann::json::array()}};
    for (size_t i = p * perPage; i < items && i < (p + 1) * perPage; ++i) {
      const std::string n = std::to_string(i);
      body["resources"].push_back({{"metadata", {{"guid", "guid-" + n}, {"identity", {{"id", "iam-user-" + n}}}}},
                                   {"entity", {{"email", "user" + n + "@example.com"}, {"state", "ACTIVE"}}}});
    }
    body["next_url"] = p + 1 < pages ? nlohmann::json("/v1/accounts/acc-1/users?page=" + std::to_string(p + 1))
                                     : nlohmann::json(nullptr);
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
  // Headers and body go out as separate writes; without this each page waits for a delayed ACK.
  server.set_tcp_nodelay(true);
  auto serve = [](const std::vector<std::string>& all) {
    return [&all](const httplib::Request& request, httplib::Response& response) {
      const size_t page = request.has_param("pagetoken") ? std::stoul(request.get_param_value("pagetoken")) : 0;
      response.set_content(page < all.size() ? all[page] : std::string(R"({"items":[]})"), "application/json");
    };
  };
  server.Get("/apikeys", serve(keyPages));
  server.Get("/serviceids", serve(serviceIDPages));

  const auto userMemberPages = memberPages(items, pages, false, "users");
  const auto serviceMemberPages = memberPages(items, pages, true, "service-ids");
  const auto accountUserPages = userPages(items, pages);
  const std::string groups = nlohmann::json{
      {"groups",
       {{{"id", "users"}, {"name", "users"}, {"description", ""}},
        {{"id", "service-ids"}, {"name", "service-ids"}, {"description", ""}}}},
      {"total_count", 2}}.dump();
  auto paged = [](const std::vector<std::string>& all) {
    return [&all](const httplib::Request& request, httplib::Response& response) {
      const size_t page = request.has_param("page") ? std::stoul(request.get_param_value("page")) : 0;
      response.set_content(page < all.size() ? all[page] : all.back(), "application/json");
    };
  };
  server.Get("/v1/groups", [&groups](const httplib::Request&, httplib::Response& response) {
    response.set_content(groups, "application/json");
  });
  server.Get("/v1/groups/users/members", paged(userMemberPages));
  server.Get("/v1/groups/service-ids/members", paged(serviceMemberPages));
  server.Get("/v1/accounts/acc-1/users", paged(accountUserPages));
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
