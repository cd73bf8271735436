// Decoding a Cloud Foundry page of 1,000 organisations into the proxy's organisation records, and one
// of 1,000 spaces into space records, through the page reader the repositories use, beside a plain
// JSON parse of the same bytes.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "api/clients/paging.hpp"
#include "api/resources/json.hpp"
#include "api/zido/repositories.hpp"

namespace {

constexpr int kItems = 1000;

std::string orgResource(int i) {
  const std::string n = std::to_string(10000 + i);
  return R"({"metadata":{"guid":"o-)" + n + R"(","url":"/v2/organizations/o-)" + n +
         R"(","created_at":"2021-03-04T05:06:07Z","updated_at":"2021-03-04T05:06:07Z"},"entity":{"name":"org )" + n +
         R"(","region":"us-south","billing_enabled":true,"quota_definition_guid":"q-1","status":"active",)"
         R"("quota_definition_url":"/v2/quota_definitions/q-1","spaces_url":"/v2/organizations/o-)" + n +
         R"(/spaces","domains_url":"/v2/organizations/o-)" + n + R"(/domains"}})";
}

std::string spaceResource(int i) {
  const std::string n = std::to_string(10000 + i);
  return R"({"metadata":{"guid":"s-)" + n + R"(","url":"/v2/spaces/s-)" + n +
         R"(","created_at":"2021-03-04T05:06:07Z","updated_at":null},"entity":{"name":"space )" + n +
         R"(","organization_guid":"o-1","space_quota_definition_guid":null,"isolation_segment_guid":null,)"
         R"("allow_ssh":true,"organization_url":"/v2/organizations/o-1","apps_url":"/v2/spaces/s-)" + n + R"(/apps"}})";
}

std::string pageOf(std::string (*item)(int)) {
  std::string page = R"({"total_results":1000,"total_pages":1,"prev_url":null,"next_url":null,"resources":[)";
  for (int i = 0; i < kItems; ++i) {
    if (i > 0) page += ',';
    page += item(i);
  }
  return page + "]}";
}

const std::string& orgPage() {
  static const std::string kPage = pageOf(orgResource);
  return kPage;
}
const std::string& spacePage() {
  static const std::string kPage = pageOf(spaceResource);
  return kPage;
}

void plainParse(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <class R, class Convert>
void decodePage(benchmark::State& state, const std::string& bytes, Convert convert) {
  const clients::GenericPaginatedResourcesHandler<R> handler;
  for (auto _ : state) {
    auto page = handler.Resources(bytes, "/v2/x");
    if (!page || page->Items.size() != kItems) {
      state.SkipWithError("decoding failed");
      break;
    }
    std::vector<std::decay_t<std::invoke_result_t<Convert, const R&>>> records;
    records.reserve(page->Items.size());
    for (const R& item : page->Items) records.push_back(std::invoke(convert, item));
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_OrgPagePlainParse(benchmark::State& state) { plainParse(state, orgPage()); }
void BM_OrgPageDecode(benchmark::State& state) {
  decodePage<api_resources::OrgResource>(state, orgPage(), zido::getOrg);
}
void BM_SpacePagePlainParse(benchmark::State& state) { plainParse(state, spacePage()); }
void BM_SpacePageDecode(benchmark::State& state) {
  decodePage<api_resources::SpaceResource>(state, spacePage(), &api_resources::SpaceResource::ToFields);
}

BENCHMARK(BM_OrgPagePlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrgPageDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpacePagePlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpacePageDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
