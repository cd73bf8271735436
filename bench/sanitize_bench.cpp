// Cost of masking a traced 10 MB JSON reply (its secret members, and the values the exchange sent where it
// echoes them), against a plain parse of the same body.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/jsonrec/codec.hpp"
#include "common/text/known_values.hpp"
#include "trace/trace.hpp"

namespace {

// A resource listing of about 10 MB, with credentials in every item and pretty-printed parts.
const std::string& reply() {
  static const std::string body = [] {
    std::string s = R"({"rows_count":0,"next_url":null,"resources":[)";
    for (int i = 0; s.size() < 10u * 1024 * 1024; ++i) {
      if (i > 0) s += ",";
      const std::string n = std::to_string(i);
      s += R"({"id":"crn:v1:talvane:public:resource-controller::a/b1e7b36c3e1f::)" + n + R"(","guid":")" + n +
           R"(","name":"instance-)" + n + R"(","state":"active","tags":["env:dev","team:core"],)"
           R"("credentials" : {"apikey": "k-)" + n + R"(", "url": "https://example.test/)" + n + R"("},)"
           R"("parameters":{"size":3,"encrypted":true,"refresh_token":"r-)" + n + R"("},"created_at":"2018-03-01T10:15:30Z"})";
    }
    return s + "]}";
  }();
  return body;
}

void BM_ParseReply(benchmark::State& state) {
  const std::string& body = reply();
  for (auto _ : state) {
    auto parsed = jsonrec::Parse(body);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_SanitizeReply(benchmark::State& state) {
  const std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + reply();
  for (auto _ : state) {
    auto masked = trace::Sanitize(dump);
    benchmark::DoNotOptimize(masked);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dump.size()));
}

// The values a login sends (a password with escapable characters, its form spelling, the Basic credentials of the
// client), searched for in the reply: the reply holds many bytes that open a value or an escape.
void BM_MaskSentValuesInReply(benchmark::State& state) {
  const std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + reply();
  const std::vector<std::string> sent{"k-PwEcho/Canary/7x", "k-PwEcho%2FCanary%2F7x", "r-Gr\u00fc\u00dfe 7x",
                                      "Y2Y6", "Y2Y6c2VjcmV0", "Basic Y2Y6c2VjcmV0"};
  for (auto _ : state) {
    auto masked = text::MaskKnownValues(dump, sent, trace::kPrivateDataHidden);
    benchmark::DoNotOptimize(masked);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dump.size()));
}

// A reply that keeps almost matching a sent key: 10 MB of the key's first bytes, with an escape now and then.
void BM_MaskSentValuesInHostileReply(benchmark::State& state) {
  const std::string key = std::string(63, 'k') + "X";
  std::string dump = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
  while (dump.size() < 10u * 1024 * 1024) dump += std::string(1000, 'k') + "\\u006b";
  const std::vector<std::string> sent{key};
  for (auto _ : state) {
    auto masked = text::MaskKnownValues(dump, sent, trace::kPrivateDataHidden);
    benchmark::DoNotOptimize(masked);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dump.size()));
}

}  // namespace

BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SanitizeReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskSentValuesInReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskSentValuesInHostileReply)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
