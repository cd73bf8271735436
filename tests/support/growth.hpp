// How a cost grows with its input, for tests that catch a cost grown quadratic without timing one run.
#pragma once

#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace test_support {

/// The processor time that the calling thread has used, in seconds: what a busy machine does not stretch,
/// unlike the time on a clock, which counts the waits for a core too.
inline double ThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The growth of a measure that only the work raises (ThreadSeconds by default, or a count of operations the
/// code under test keeps) from `work(n)` to `work(8 * n)`, each the least of `runs` runs, taken in turns: about
/// 8 for a cost linear in n, about 64 for a quadratic one. The work must run on the calling thread.
inline double EightfoldGrowth(const std::function<void(int)>& work, int n,
                              const std::function<double()>& measure = ThreadSeconds, int runs = 3) {
  double small = std::numeric_limits<double>::max(), large = small;
  auto cost = [&](int size) {
    const double start = measure();
    work(size);
    return measure() - start;
  };
  for (int i = 0; i < runs; ++i) {
    small = std::min(small, cost(n));
    large = std::min(large, cost(8 * n));
  }
  return large / std::max(small, 1e-9);
}

}  // namespace test_support
