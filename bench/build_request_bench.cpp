// Cost of building REST requests: a GET with merged query parameters and a POST with a JSON body.
#include <benchmark/benchmark.h>

#include <string>

#include "common/jsonrec/codec.hpp"
#include "common/rest/request.hpp"

namespace {

void BM_BuildGetWithQuery(benchmark::State& state) {
  for (auto _ : state) {
    auto request = rest::GetRequest("https://resource-controller.cloud.talvane.com/v2/resource_instances?type=service_instance");
    request.Query("account_id", "b1e7b36c3e1f4f8d9a2c5d6e7f8091a2")
        .Query("resource_group_id", "0c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f")
        .Query("limit", "100")
        .Set("Authorization", "Bearer eyJhbGciOiJSUzI1NiJ9.payload.signature");
    auto built = request.Build();
    benchmark::DoNotOptimize(built);
  }
}

void BM_BuildPostWithJSONBody(benchmark::State& state) {
  jsonrec::Json body = {{"name", "my-instance"},
                        {"target", "us-south"},
                        {"resource_group", "0c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f"},
                        {"resource_plan_id", "a1b2c3d4-e5f6-7a8b-9c0d-e1f2a3b4c5d6"},
                        {"tags", {"env:dev", "team:core"}},
                        {"parameters", {{"size", 3}, {"encrypted", true}}}};
  for (auto _ : state) {
    auto request = rest::PostRequest("https://resource-controller.cloud.talvane.com/v2/resource_instances");
    request.Body(body);
    auto built = request.Build();
    benchmark::DoNotOptimize(built);
  }
}

}  // namespace

BENCHMARK(BM_BuildGetWithQuery);
BENCHMARK(BM_BuildPostWithJSONBody);

BENCHMARK_MAIN();
