// Decoding a page of 2,000 catalog entries into records, as the catalog client does (parse, then one
// record per item), beside a plain JSON parse of the same bytes.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "parse_baseline.hpp"
#include "common/jsonrec/codec.hpp"
#include "plugins/catalog/models/models.hpp"

namespace {

// One entry of about 900 bytes with the members a search reply carries.
std::string entry(int i) {
  const std::string n = std::to_string(10000 + i);
  return R"({"id":"svc-)" + n + R"(","name":"service-)" + n +
         R"(","kind":"service","provider":{"name":"Talvane","email":"catalog@example.com"},"group":false,)"
         R"("tags":["ibm_created","lite","storage","us-south"],"active":true,"metadata":{"original_name":"s)" + n +
         R"(","rc_compatible":true,"service":{"iam_compatible":true,"bindable":true,"rc_provisionable":true,)"
         R"("service_check_disabled":false,"state":"active"},"ui":{"strings":{"en":{"instruction":"Use it"}},)"
         R"("urls":{"doc_url":"https://docs.example.com/s)" + n +
         R"(","terms_url":"https://example.com/terms"},"hidden":false,"side_by_side_index":3}},)"
         R"("overview_ui":{"en":{"display_name":"Service )" + n +
         R"(","description":"A service of the catalog","long_description":"A longer text about the service."}},)"
         R"("parent_id":"","images":{"image":"https://example.com/i.svg"},"visibility":{"restrictions":"public",)"
         R"("owner":"a/acc","include":{"accounts":{}},"exclude":{"accounts":{}}},"created":"2024-03-06T09:05:01Z",)"
         R"("updated":"2024-03-06T09:05:01Z","extra":{"unused":[1,2,3]}})";
}

const std::string& pageBytes() {
  static const std::string kPage = [] {
    std::string page = R"({"offset":0,"limit":2000,"resource_count":2000,"resources":[)";
    for (int i = 0; i < 2000; ++i) {
      if (i > 0) page += ',';
      page += entry(i);
    }
    return page + R"(],"next":"/api/v1?_offset=2000"})";
  }();
  return kPage;
}

void BM_NlohmannParse(benchmark::State& state) { bench::NlohmannParse(state, pageBytes()); }

void BM_DecodeEntries(benchmark::State& state) {
  const std::string& bytes = pageBytes();
  for (auto _ : state) {
    auto doc = jsonrec::Parse(bytes);
    std::vector<catalog::models::Entry> entries;
    entries.reserve(2000);
    for (const auto& item : (*doc)["resources"]) {
      catalog::models::Entry e;
      (void)jsonrec::FromJson(item, e);
      entries.push_back(std::move(e));
    }
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
