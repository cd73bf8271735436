// Cost of the listing sort orders on 20,000 virtual servers (by host name) and hardware servers (by
// the longest path with absent links, HardwareByCreatedBy), against std::sort of the bare keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "infra/datatypes/records/all.hpp"
#include "plugins/dravine/utils/sort.hpp"

namespace {

constexpr int kCount = 20000;

std::vector<std::string> hostNames() {
  std::mt19937 rng(7);
  std::vector<std::string> names;
  for (int i = 0; i < kCount; ++i) names.push_back("host-" + std::to_string(rng() % 100000) + ".example.com");
  return names;
}

const std::vector<datatypes::Virtual_Guest>& guests() {
  static const std::vector<datatypes::Virtual_Guest> list = [] {
    std::vector<datatypes::Virtual_Guest> v;
    std::int64_t id = 0;
    for (const auto& name : hostNames()) {
      auto& g = v.emplace_back();
      g.id = ++id;
      g.hostname = name;
      g.domain = "example.com";
      g.maxCpu = 4;
      g.datacenter.emplace().name = "dal10";
    }
    return v;
  }();
  return list;
}

// One in five lacks a link on the way to the user name.
const std::vector<datatypes::Hardware_Server>& servers() {
  static const std::vector<datatypes::Hardware_Server> list = [] {
    std::vector<datatypes::Hardware_Server> v;
    std::int64_t id = 0;
    for (const auto& name : hostNames()) {
      auto& s = v.emplace_back();
      s.id = ++id;
      s.hostname = name;
      if (id % 5 == 0) continue;
      s.billingItem.emplace().orderItem.emplace().order.emplace().userRecord.emplace().username = name;
    }
    return v;
  }();
  return list;
}

void BM_StdSortBareKeys(benchmark::State& state) {
  const auto names = hostNames();
  for (auto _ : state) {
    state.PauseTiming();
    auto keys = names;
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
}

void BM_VirtualGuestByHostname(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto list = guests();
    state.ResumeTiming();
    utils::VirtualGuestByHostname(list).Sort();
    benchmark::DoNotOptimize(list.data());
  }
}

void BM_HardwareByCreatedBy(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto list = servers();
    state.ResumeTiming();
    utils::HardwareByCreatedBy(list).Sort();
    benchmark::DoNotOptimize(list.data());
  }
}

}  // namespace

BENCHMARK(BM_StdSortBareKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VirtualGuestByHostname)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HardwareByCreatedBy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
