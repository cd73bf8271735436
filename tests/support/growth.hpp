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

/// The processor time of `work(8 * n)` over that of `work(n)`, each the least of `runs` runs, taken in
/// turns: about 8 for a cost linear in n, about 64 for a quadratic one. Only the calling thread's own time
/// counts: the work must run on it.
inline double EightfoldGrowth(const std::function<void(int)>& work, int n, int runs = 3) {
  double small = std::numeric_limits<double>::max(), large = small;
  auto time = [&](int size) {
    const double start = ThreadSeconds();
    work(size);
    return ThreadSeconds() - start;
  };
  for (int i = 0; i < runs; ++i) {
    small = std::min(small, time(n));
    large = std::min(large, time(8 * n));
  }
  return large / std::max(small, 1e-9);
}

}  // namespace test_support
