// A paged fake of the global catalog for the catalog listing benchmark.
//   catalog_paged_fake serve <url-file>     serves until killed; writes its base URL to <url-file>
// 20,000 entries of about 600 bytes in 100 pages chained by relative "next" links.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_main.hpp"
#include "support/fake_server.hpp"

namespace {

using nlohmann::json;

constexpr int kEntries = 20000;
constexpr int kPages = 100;
constexpr int kPerPage = kEntries / kPages;

json entry(int i) {
  const std::string n = std::to_string(100000 + i);
  return json{{"id", "svc-" + n},
              {"name", "service-" + n},
              {"kind", "service"},
              {"provider", {{"name", "Talvane"}, {"email", "catalog@example.com"}}},
              {"group", false},
              {"tags", {"lite", "storage", "us-south"}},
              {"active", true},
              {"metadata", {{"rc_compatible", true}, {"service", {{"iam_compatible", true}, {"bindable", true}}},
                            {"ui", {{"hidden", false}}}}},
              {"overview_ui", {{"en", {{"display_name", "Service " + n}, {"description", "A catalog service"}}}}},
              {"images", {{"image", "https://example.com/i.svg"}}},
              {"created", "2024-03-06T09:05:01Z"},
              {"updated", "2024-03-06T09:05:01Z"}};
}

std::vector<std::string> pages() {
  std::vector<std::string> out;
  for (int p = 0; p < kPages; ++p) {
    json resources = json::array();
    for (int i = p * kPerPage; i < (p + 1) * kPerPage; ++i) resources.push_back(entry(i));
    json page{{"offset", p * kPerPage}, {"limit", kPerPage}, {"resource_count", kEntries}, {"resources", resources}};
    if (p + 1 < kPages) page["next"] = "/api/v1?include=*&q=active:true&_offset=" + std::to_string((p + 1) * kPerPage);
    out.push_back(page.dump());
  }
  return out;
}

size_t pageOf(const std::string& query) {
  const auto at = query.find("_offset=");
  if (at == std::string::npos) return 0;
  return std::stoul(query.substr(at + 8)) / kPerPage;
}

int serve(const std::string& urlFile) {
  const auto all = pages();
  test_support::FakeServer server;
  server.Route("GET", "/api/v1", [&](const test_support::RecordedRequest& r) {
    return test_support::Reply{200, {{"Content-Type", "application/json"}}, all.at(pageOf(r.Query))};
  });
  test_support::ServeUntilEnded(urlFile, server.URL());
}

}  // namespace

int main(int argc, char** argv) { return test_support::FakeMain(argc, argv, "catalog_paged_fake", serve); }
