// The baseline of the page-decoding benchmarks: a plain parse of the page into nlohmann's document.
#pragma once

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace bench {

/// Parses `bytes` into a document on every iteration; counts the bytes processed.
inline void NlohmannParse(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

}  // namespace bench
