// Decoding a page of 2,000 resource instances (about 1 MB) into records, beside a plain JSON parse.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "parse_baseline.hpp"
#include "models/resource/json.hpp"

namespace {

struct Page {
  std::int64_t RowsCount = 0;
  std::optional<std::string> NextURL;
  std::vector<models::resource::ServiceInstance> Resources;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"rows_count", &Page::RowsCount}, jsonrec::Field{"next_url", &Page::NextURL},
                           jsonrec::Field{"resources", &Page::Resources}};
  }
};

// One instance of about 520 bytes: every key of the record but the optional ones, with short values.
std::string instance(int i) {
  std::string n = std::to_string(10000 + i);
  std::string crn = "crn:v1:v:public:kms:d:a/1:i" + n + "::";
  return R"({"guid":"i)" + n + R"(","id":")" + crn + R"(","url":"/r/i)" + n +
         R"(","created_at":"2021-03-04T05:06:07Z","updated_at":null,"deleted_at":null,"name":"db)" + n +
         R"(","region_id":"d","account_id":"1","resource_plan_id":"p","resource_group_id":"g","crn":")" + crn +
         R"(","create_time":0,"state":"active","type":"service_instance","resource_id":"kms","dashboard_url":null,)"
         R"("last_operation":{"type":"create","state":"succeeded","description":null,"updated_at":null},)"
         R"("account_url":"/a/1","resource_plan_url":"/p","resource_bindings_url":"/r/i)" + n +
         R"(/b","resource_aliases_url":"/r/i)" + n + R"(/a","siblings_url":"/r/i)" + n +
         R"(/s","target_crn":"crn:v1:v:public:kms:d::::"})";
}

const std::string& pageBytes() {
  static const std::string kPage = [] {
    std::string page = R"({"rows_count":2000,"next_url":null,"resources":[)";
    for (int i = 0; i < 2000; ++i) {
      if (i > 0) page += ',';
      page += instance(i);
    }
    return page + "]}";
  }();
  return kPage;
}

void BM_NlohmannParse(benchmark::State& state) { bench::NlohmannParse(state, pageBytes()); }

void BM_JsonrecParse(benchmark::State& state) {
  const std::string& bytes = pageBytes();
  for (auto _ : state) {
    auto doc = jsonrec::Parse(bytes);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodePageIntoRecords(benchmark::State& state) {
  const std::string& bytes = pageBytes();
  for (auto _ : state) {
    Page page;
    auto result = jsonrec::Unmarshal(bytes, page);
    if (!result || page.Resources.size() != 2000) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonrecParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePageIntoRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
