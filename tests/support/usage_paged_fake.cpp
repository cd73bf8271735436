// A paged fake of the usage service (v4) for the billing listing benchmark.
//   usage_paged_fake serve <url-file>    serves until killed; writes its base URL to <url-file>
// Instances: 20,000 records in 20 pages chained by "next": {"href"}. Account usage: 20,000 detail rows
// (1,000 resources, each with 4 plans of 5 metrics).
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_main.hpp"
#include "support/fake_server.hpp"

namespace {

using nlohmann::json;

// Builds the reply bodies as strings before the server is set up, then answers three GET routes
// from them, so a request costs a lookup and a copy but no JSON building. The instance listing
// picks its page by the "page" query value, and each page but the last links to the next. The
// values come from loop counters and constants, so the bodies are the same on every run.
constexpr int kPages = 20;
constexpr int kPerPage = 1000;
constexpr const char* kInstancesPath = "/v4/accounts/acc-guid/resource_instances/usage/2014-06";
constexpr const char* kUsagePath = "/v4/accounts/acc-guid/usage/2014-06";
constexpr const char* kSummaryPath = "/v4/accounts/acc-guid/summary/2014-06";

// The name repeats after seven values while quantity and cost grow with i: metric(8) is METRIC_1
// with quantity 20.25 and cost 4.0.
json metric(int i) {
  return json{{"metric", "METRIC_" + std::to_string(i % 7)}, {"unit", "GB-HOURS"}, {"quantity", 12.25 + i},
              {"cost", 0.5 * i}, {"rateable_quantity", 12.25 + i}};
}

// Page p holds the records from p * 1000 up to, not including, (p + 1) * 1000, so pages 0 to 19
// cover 0 to 19,999 without gap or overlap.
std::string instancePage(int p) {
  json resources = json::array();
  for (int i = p * kPerPage; i < (p + 1) * kPerPage; ++i) {
    const std::string n = std::to_string(i);
    // Remainders of i vary the fields: record 6 gets svc-6, plan-1, eu-de, empty resource group
    // fields with the organization "org", and is billable.
    resources.push_back({{"account_id", "acc-guid"}, {"resource_instance_id", "crn:v1:instance:" + n},
                         {"resource_instance_name", "instance-" + n}, {"resource_id", "svc-" + std::to_string(i % 37)},
                         {"resource_name", "service-" + std::to_string(i % 37)}, {"plan_id", "plan-" + std::to_string(i % 5)},
                         {"plan_name", "standard"}, {"region", i % 2 ? "us-south" : "eu-de"},
                         {"resource_group_id", i % 3 ? "rg-1" : ""}, {"resource_group_name", i % 3 ? "dev" : ""},
                         {"organization_id", ""}, {"organization_name", i % 3 ? "" : "org"}, {"space_id", ""},
                         {"space_name", ""}, {"consumer_id", ""}, {"pricing_json", "global"}, {"pricing_country", "USA"},
                         {"currency_code", "USD"}, {"billable", i % 4 != 0},
                         {"usage", json::array({metric(i), metric(i + 1)})}, {"month", "2014-06"}});
  }
  json page{{"resources", resources}};
  // The last page has no "next" key, which ends the chain. The link is a path without a host.
  if (p + 1 < kPages) page["next"] = {{"href", std::string(kInstancesPath) + "?_names=true&page=" + std::to_string(p + 1)}};
  return page.dump();
}

std::string accountUsage() {
  json resources = json::array();
  for (int r = 0; r < 1000; ++r) {
    json plans = json::array();
    for (int p = 0; p < 4; ++p) {
      json usage = json::array();
      // The argument takes each value from 0 to 19,999 once: resource 1, plan 2, metric 3 gives 20
      // + 10 + 3 = 33.
      for (int m = 0; m < 5; ++m) usage.push_back(metric(r * 20 + p * 5 + m));
      plans.push_back({{"plan_id", "plan-" + std::to_string(p)}, {"plan_name", "plan " + std::to_string(p)},
                       {"pricing_region", "global"}, {"billable", p % 2 == 0}, {"cost", 3.5}, {"usage", usage}});
    }
    resources.push_back({{"resource_id", "svc-" + std::to_string(r)}, {"resource_name", "service-" + std::to_string(r)},
                         {"billable_cost", 7.0}, {"non_billable_cost", 0.0}, {"plans", plans}});
  }
  return json{{"account_id", "acc-guid"}, {"pricing_country", "USA"}, {"currency_code", "USD"},
              {"month", "2014-06"}, {"resources", resources}}
      .dump();
}

// The billable 7000.0 matches accountUsage(): 1,000 resources at 7.0. Change both together.
std::string summary() {
  return json{{"account_id", "acc-guid"}, {"month", "2014-06"}, {"billing_currency_code", "USD"},
              {"billing_country_code", "USA"}, {"resources", {{"billable_cost", 7000.0}, {"non_billable_cost", 0.0}}},
              {"offers", json::array()}, {"subscription", {{"overage", 0}, {"subscriptions", json::array()}}},
              {"support", json::array()}}
      .dump();
}

// Returns the first match as it stands, without percent-decoding; an absent name and an empty
// value both give "".
std::string queryValue(const std::string& query, const std::string& name) {
  for (size_t start = 0; start < query.size();) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    // The "=" is part of the prefix, so "page" does not match "pages=2".
    if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
    start = end + 1;
  }
  return {};
}

test_support::Reply jsonReply(std::string body) {
  return test_support::Reply{200, {{"Content-Type", "application/json"}}, std::move(body)};
}

int serve(const std::string& urlFile) {
  // The handlers capture these strings by reference. They are declared before the server, so they
  // are destroyed after it.
  std::vector<std::string> pages;
  for (int p = 0; p < kPages; ++p) pages.push_back(instancePage(p));
  const std::string usage = accountUsage();
  const std::string sum = summary();
  test_support::FakeServer server;
  server.Route("GET", kInstancesPath, [&](const test_support::RecordedRequest& r) {
    const std::string page = queryValue(r.Query, "page");
    // A request without "page" gets page 0. A number of 20 or more makes at() throw, and text that
    // is no number makes stoul throw.
    return jsonReply(pages.at(page.empty() ? 0 : std::stoul(page)));
  });
  server.Route("GET", kUsagePath, [&](const test_support::RecordedRequest&) { return jsonReply(usage); });
  server.Route("GET", kSummaryPath, [&](const test_support::RecordedRequest&) { return jsonReply(sum); });
  test_support::ServeUntilEnded(urlFile, server.URL());
}

}  // namespace

int main(int argc, char** argv) { return test_support::FakeMain(argc, argv, "usage_paged_fake", serve); }
