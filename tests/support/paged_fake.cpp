// A small paged fake of the resource controller and the global search service for the listing
// benchmark (bench/resource_listing).
//   paged_fake serve <url-file>          serves until killed; writes its base URL to <url-file>
// Instances: 20,000 records of about 700 bytes in 20 pages chained by relative next_url links.
// Search: 1,000 hits; each request gets the page its "limit" asks for, chained by tokens.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_main.hpp"
#include "support/fake_server.hpp"

namespace {

using nlohmann::json;

constexpr int kInstances = 20000;
constexpr int kPages = 20;
// Divides evenly, 20000 / 20 = 1000; a page count that left a remainder would drop the last
// records, as no page would reach them.
constexpr int kPerPage = kInstances / kPages;
constexpr int kHits = 1000;
constexpr const char* kInstancesPath = "/v2/resource_instances";

// The record is made from i alone, so each run serves the same data. Adding 100000 keeps the
// number six digits wide for indexes below kInstances: 0 gives 100000, 19999 gives 119999. The
// guid is also part of the crn, which doubles as the id, so its suffix must change in both places
// together.
json instance(int i) {
  const std::string id = "crn:v1:veltric:public:cloudantnosqldb:us-south:a/acc-guid:" + std::to_string(100000 + i) +
                         "-7a4b-4c1e-9d2f-0123456789ab::";
  return json{{"guid", std::to_string(100000 + i) + "-7a4b-4c1e-9d2f-0123456789ab"},
              {"id", id},
              {"url", "/v2/resource_instances/" + std::to_string(i)},
              {"created_at", "2024-03-06T09:05:01.123Z"},
              {"updated_at", "2024-03-06T09:05:01.123Z"},
              {"name", "instance-" + std::to_string(i)},
              {"region_id", "us-south"},
              {"account_id", "acc-guid"},
              {"resource_plan_id", "a1b2c3d4-plan"},
              {"resource_group_id", "rg-targeted"},
              {"crn", id},
              {"state", "active"},
              {"type", "service_instance"},
              {"resource_id", "cloudantnosqldb-service-id"},
              {"dashboard_url", "/dashboard/" + std::to_string(i)},
              {"account_url", "/v2/accounts/acc-guid"},
              {"resource_plan_url", "/v2/resource_plans/a1b2c3d4-plan"},
              {"resource_bindings_url", "/v2/resource_instances/" + std::to_string(i) + "/resource_bindings"},
              {"resource_aliases_url", "/v2/resource_instances/" + std::to_string(i) + "/resource_aliases"},
              {"siblings_url", "/v2/resource_instances/" + std::to_string(i) + "/siblings"}};
}

// Renders the pages to text up front, so that a request costs a lookup and a copy, not the
// building of 1,000 records.
std::vector<std::string> instancePages() {
  std::vector<std::string> pages;
  for (int p = 0; p < kPages; ++p) {
    json resources = json::array();
    for (int i = p * kPerPage; i < (p + 1) * kPerPage; ++i) resources.push_back(instance(i));
    json page{{"rows_count", kPerPage}, {"resources", resources}};
    // Page numbers count from 0: page 0 links to page=1, and page 19 ends the chain with a null
    // next_url, not by leaving the field out.
    page["next_url"] = p + 1 < kPages ? json(std::string(kInstancesPath) + "?type=service_instance&page=" +
                                             std::to_string(p + 1))
                                      : json(nullptr);
    pages.push_back(page.dump());
  }
  return pages;
}

// Gives the raw value of the first pair with this name, without percent-decoding, or "" when there
// is none. In "type=service_instance&page=3" the first pair ends at 21, so the search goes on from
// 22 and finds "3".
std::string queryValue(const std::string& query, const std::string& name) {
  for (size_t start = 0; start < query.size();) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    // Matching at position 0 with the "=" included keeps "page" from being found in "per_page=5"
    // or "pages=5".
    if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
    start = end + 1;
  }
  return {};
}

std::string searchPage(int offset, int limit) {
  json items = json::array();
  for (int i = offset; i < offset + limit && i < kHits; ++i) {
    items.push_back({{"name", "hit-" + std::to_string(i)},
                     {"type", "resource-instance"},
                     {"family", "resource_controller"},
                     {"region", "us-south"},
                     {"crn", "crn:v1:veltric:public:svc:us-south:a/acc::" + std::to_string(i)},
                     {"doc", {{"resource_group_id", "rg-targeted"}}},
                     {"tags", {"env:prod", "team:core"}}});
  }
  // Offset 0 with limit 100 gives more_data true and token "t100"; offset 900 with limit 200 gives
  // hits 900 to 999 and more_data false, since 1100 is not below 1000.
  return json{{"items", items}, {"more_data", offset + limit < kHits}, {"token", "t" + std::to_string(offset + limit)}}
      .dump();
}

int serve(const std::string& urlFile) {
  // Declared before the server and so destroyed after it: the first handler refers to these pages
  // without copying the vector.
  const auto pages = instancePages();
  test_support::FakeServer server;
  server.Route("GET", kInstancesPath, [&](const test_support::RecordedRequest& r) {
    const std::string page = queryValue(r.Query, "page");
    // A request without a page number gets the first page; from 20 up, at() throws.
    const size_t n = page.empty() ? 0 : std::stoul(page);
    return test_support::Reply{200, {{"Content-Type", "application/json"}}, pages.at(n)};
  });
  server.Route("POST", "/v2/resources/search", [](const test_support::RecordedRequest& r) {
    // Both parameters must be present, since std::stoi throws on the empty string that queryValue
    // gives for a missing one.
    const int offset = std::stoi(queryValue(r.Query, "offset"));
    const int limit = std::stoi(queryValue(r.Query, "limit"));
    return test_support::Reply{200, {{"Content-Type", "application/json"}}, searchPage(offset, limit)};
  });
  test_support::ServeUntilEnded(urlFile, server.URL());
}

}  // namespace

int main(int argc, char** argv) { return test_support::FakeMain(argc, argv, "paged_fake", serve); }
