// Decoding a plug-in repository index of 20,000 plug-ins into its records, beside a plain JSON parse of
// the same bytes (the budget: at most twice the parse).
#include <benchmark/benchmark.h>

#include <string>

#include "api/plugin_repo.hpp"
#include "api/plugin_repo_json.hpp"
#include "common/jsonrec/codec.hpp"

namespace {

// The index of bench/plugins: two versions of each plug-in, a linux64 binary each.
const std::string& index() {
  static const std::string bytes = [] {
    std::string out = "{\"plugins\":[";
    for (int i = 0; i < 20000; ++i) {
      const std::string name = "plugin-" + std::to_string(i);
      if (i > 0) out += ",";
      out += "{\"name\":\"" + name + "\",\"aliases\":[\"p" + std::to_string(i) +
             "\"],\"description\":\"A plug-in that does one thing well\",\"created\":\"2024-01-02T03:04:05Z\","
             "\"updated\":\"2024-05-06T07:08:09Z\",\"company\":\"ACME\",\"homepage\":\"https://example.com/" +
             name + "\",\"authors\":[{\"name\":\"Ann\",\"homepage\":\"\",\"contact\":\"ann@example.com\"}],"
                    "\"tags\":[\"tools\"],\"versions\":[";
      for (int v = 0; v < 2; ++v) {
        const std::string version = "1." + std::to_string(v) + ".0";
        if (v > 0) out += ",";
        out += "{\"version\":\"" + version + "\",\"updated\":\"2024-05-06T07:08:09Z\",\"doc_url\":\"\","
               "\"min_cli_version\":\"0.1.0\",\"binaries\":[";
        for (const char* platform : {"linux64"}) {
          out += std::string("{\"platform\":\"") + platform + "\",\"url\":\"https://example.com/" + name + "/" +
                 version + "/" + platform + "\",\"checksum\":\"0123456789abcdef0123456789abcdef01234567\"}";
        }
        out += "],\"api_versions\":[],\"releaseNotesLink\":\"\"}";
      }
      out += "]}";
    }
    return out + "]}";
  }();
  return bytes;
}

void BM_PlainParse(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = jsonrec::Parse(index());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * index().size()));
}

void BM_DecodeIndex(benchmark::State& state) {
  for (auto _ : state) {
    api::VeltricPluginsJson decoded;
    auto result = jsonrec::Unmarshal(index(), decoded);
    if (!result) state.SkipWithError("decode failed");
    api::PluginList plugins;
    plugins.reserve(decoded.VeltricPlugins.size());
    for (auto& entry : decoded.VeltricPlugins) plugins.emplace_back(std::move(entry));
    benchmark::DoNotOptimize(plugins);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * index().size()));
}

BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
