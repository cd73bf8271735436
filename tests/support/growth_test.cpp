#include "support/growth.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Work linear in its size.
void linear(int size) {
  volatile unsigned sum = 0;
  for (int i = 0; i < size * 2000; ++i) sum = sum + static_cast<unsigned>(i);
}

// A linear cost stays about 8 however long the larger run waits off the processor, as it waits for a core on
// a loaded machine; a quadratic one shows.
TEST(EightfoldGrowth, CountsTheWorkNotTheWaitsForAProcessor) {
  const double waited = test_support::EightfoldGrowth([](int size) {
    linear(size);
    if (size > 100) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }, 100);
  EXPECT_LT(waited, 24);
  const double quadratic = test_support::EightfoldGrowth([](int size) {
    for (int i = 0; i < size; ++i) linear(size / 4);
  }, 100);
  EXPECT_GT(quadratic, 24);
}

}  // namespace
