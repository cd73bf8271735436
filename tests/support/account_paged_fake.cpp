// A paged fake platform for bench/listing: the proxy (regions, Cloud Foundry information, organisations),
// a Kerrow Environment's admin service and cloud controller,
// the UAA login server and account management, all on one server of 127.0.0.1.
//   account_paged_fake serve <url-file>      serves until killed; writes its base URL to <url-file>
// Organisations and account users: 20,000 each in 20 pages chained by relative next_url links.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_main.hpp"
#include "support/fake_server.hpp"

namespace {

using nlohmann::json;
using test_support::RecordedRequest;
using test_support::Reply;

constexpr int kItems = 20000;
constexpr int kPages = 20;
constexpr int kPerPage = kItems / kPages;
constexpr const char* kOrgsPath = "/v2/organizations";
constexpr const char* kUsersPath = "/v1/accounts/acc-1/users";

std::string pageNumber(const std::string& query) {
  const size_t at = query.find("page=");
  if (at == std::string::npos) return "0";
  const size_t end = query.find('&', at);
  return query.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

std::vector<std::string> pages(const std::string& path, const std::string& query,
                               json (*item)(int index)) {
  std::vector<std::string> out;
  for (int p = 0; p < kPages; ++p) {
    json resources = json::array();
    for (int i = p * kPerPage; i < (p + 1) * kPerPage; ++i) resources.push_back(item(i));
    json page{{"total_results", kItems}, {"resources", resources}};
    page["next_url"] = p + 1 < kPages ? json(path + "?page=" + std::to_string(p + 1) + query) : json(nullptr);
    out.push_back(page.dump());
  }
  return out;
}

json org(int i) {
  const std::string guid = "org-" + std::to_string(100000 + i) + "-7a4b-4c1e-9d2f-0123456789ab";
  return {{"metadata", {{"guid", guid}, {"url", "/v2/organizations/" + guid}, {"created_at", "2024-03-06T09:05:01Z"}}},
          {"entity", {{"name", "organization-" + std::to_string(i)}, {"region", i % 2 ? "us-south" : "eu-gb"},
                      {"status", "active"}, {"billing_enabled", false},
                      {"quota_definition_guid", "quota-7a4b-4c1e-9d2f-0123456789ab"}}}};
}

json user(int i) {
  const std::string n = std::to_string(100000 + i);
  return {{"metadata", {{"guid", "user-" + n}, {"url", "/v1/accounts/acc-1/users/user-" + n},
                        {"identity", {{"id", "IBMid-" + n}, {"username", "user" + n + "@example.com"}}},
                        {"linkages", json::array({{{"origin", "UAA"}, {"id", "uaa-" + n}}})}}},
          {"entity", {{"account_id", "acc-1"}, {"first_name", "First"}, {"last_name", "Last " + n},
                      {"state", "ACTIVE"}, {"email", "user" + n + "@example.com"}, {"role", "MEMBER"}}}};
}

Reply jsonReply(std::string body) { return Reply{200, {{"Content-Type", "application/json"}}, std::move(body)}; }

int serve(const std::string& urlFile) {
  const auto orgPages = pages(kOrgsPath, "&region=all", org);
  const auto userPages = pages(kUsersPath, "", user);
  // One Kerrow Environment "E" whose cloud controller lists the same organisations, next links relative
  // to its base (which has a path).
  const auto envOrgPages = pages(kOrgsPath, "", org);
  test_support::FakeServer server;
  const std::string url = server.URL();
  server.Route("GET", "/v2/regions", jsonReply(json::array({{{"name", "us-south"}, {"zido_api", url}, {"cf_api", url}}}).dump()));
  server.Route("GET", "/v2/info", jsonReply(json{{"authorization_endpoint", url}}.dump()));
  server.Route("POST", "/oauth/token",
               jsonReply(json{{"access_token", "eyJhbGciOiJub25lIn0.e30.c2ln"}, {"refresh_token", "r"},
                              {"token_type", "bearer"}}.dump()));
  server.Route("GET", "/coe/v2/accounts", jsonReply(json{{"resources", json::array()}, {"next_url", nullptr}}.dump()));
  server.Route("GET", kOrgsPath, [&](const RecordedRequest& r) { return jsonReply(orgPages.at(std::stoul(pageNumber(r.Query)))); });
  server.Route("GET", kUsersPath, [&](const RecordedRequest& r) { return jsonReply(userPages.at(std::stoul(pageNumber(r.Query)))); });
  server.Route("GET", "/api/v1-beta/environments",
               jsonReply(json{{"resources", json::array({{{"id", "E"}, {"cf_name", "E"}, {"cf_api_endpoint", url}}})}}.dump()));
  server.Route("GET", std::string("/api/v1-beta/environments/E/cf") + kOrgsPath,
               [&](const RecordedRequest& r) { return jsonReply(envOrgPages.at(std::stoul(pageNumber(r.Query)))); });
  test_support::ServeUntilEnded(urlFile, url);
}

}  // namespace

int main(int argc, char** argv) { return test_support::FakeMain(argc, argv, "account_paged_fake", serve); }
