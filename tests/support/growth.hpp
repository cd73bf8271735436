// How a cost grows with its input, for tests that catch a cost grown quadratic without timing one run.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

namespace test_support {

/// The time of `work(8 * n)` over the time of `work(n)`, each the least of `runs` runs, taken in turns so
/// that a busy machine slows both alike: about 8 for a cost linear in n, about 64 for a quadratic one.
inline double EightfoldGrowth(const std::function<void(int)>& work, int n, int runs = 3) {
  using clock = std::chrono::steady_clock;
  double small = std::numeric_limits<double>::max(), large = small;
  auto time = [&](int size) {
    const auto start = clock::now();
    work(size);
    return std::chrono::duration<double>(clock::now() - start).count();
  };
  for (int i = 0; i < runs; ++i) {
    small = std::min(small, time(n));
    large = std::min(large, time(8 * n));
  }
  return large / std::max(small, 1e-9);
}

}  // namespace test_support
