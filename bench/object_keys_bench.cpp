// Reading replies that hold one object of many keys, with a key repeated so that every reader builds the
// parsed value: the shared parse, a listing page's envelope, a plug-in's error reply, a catalog item and
// the raw API call's reply. Each runs at n and 8n keys: a cost linear in the keys grows about eightfold.
#include <benchmark/benchmark.h>

#include <string>

#include "api/clients/paging.hpp"
#include "common/jsonrec/codec.hpp"
#include "plugins/catalog/models/models.hpp"
#include "plugins/common/client.hpp"
#include "plugins/dravine/commands/callapi/callapi.hpp"

namespace {

// The members of an object of `keys` keys, its first key repeated at the end.
std::string members(int keys) {
  std::string text;
  for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return text + "\"k0\":-1";
}

template <class Read>
void run(benchmark::State& state, const std::string& body, Read read) {
  for (auto _ : state) benchmark::DoNotOptimize(read(body));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_Parse(benchmark::State& state) {
  run(state, "{" + members(static_cast<int>(state.range(0))) + "}", [](const std::string& b) { return jsonrec::Parse(b); });
}

void BM_PageEnvelope(benchmark::State& state) {
  const std::string body = R"({"next_url":null,"resources":[{)" + members(static_cast<int>(state.range(0))) +
                           R"(}],"next_url":null})";
  run(state, body, [](const std::string& b) { return clients::ReadEnvelope(b, "next_url", "resources").List; });
}

void BM_PluginErrorReply(benchmark::State& state) {
  const std::string body = R"({"code":400,"message":"bad",)" + members(static_cast<int>(state.range(0))) + "}";
  run(state, body, [](const std::string& b) { return plugincommon::handleErrorResponse(400, b).Text(); });
}

void BM_CatalogItem(benchmark::State& state) {
  const std::string body = R"({"id":"svc","name":"service",)" + members(static_cast<int>(state.range(0))) + "}";
  run(state, body, [](const std::string& b) {
    catalog::models::Entry entry;
    auto parsed = jsonrec::Parse(b);
    if (parsed) (void)jsonrec::FromJson(*parsed, entry);
    return entry.ID;
  });
}

void BM_CallAPIReply(benchmark::State& state) {
  run(state, "{" + members(static_cast<int>(state.range(0))) + "}",
      [](const std::string& b) { return dravine::callapi::IndentJSON(b); });
}

BENCHMARK(BM_Parse)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageEnvelope)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginErrorReply)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogItem)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallAPIReply)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
