// Runs a step with the process's file size limit lowered, so a write past it fails.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <utility>

namespace test_support {

/// Calls `step` with RLIMIT_FSIZE at `bytes` and SIGXFSZ handled by `onSignal` (the write then fails with
/// EFBIG instead of ending the process), restores both, and gives what `step` gave.
template <class Step>
auto WithFileSizeLimit(rlim_t bytes, void (*onSignal)(int), Step&& step) {
  struct sigaction action {}, previousAction {};
  action.sa_handler = onSignal;
  EXPECT_EQ(::sigaction(SIGXFSZ, &action, &previousAction), 0);
  struct rlimit previousLimit {};
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
  struct rlimit lowered = previousLimit;
  lowered.rlim_cur = bytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  auto result = std::forward<Step>(step)();
  ::setrlimit(RLIMIT_FSIZE, &previousLimit);
  ::sigaction(SIGXFSZ, &previousAction, nullptr);
  return result;
}

}  // namespace test_support
