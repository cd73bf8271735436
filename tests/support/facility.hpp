// Tests that need a facility of the machine (a pseudo-terminal, the GSS-API NTLM mechanism): without it
// they are skipped on a developer's machine and fail under CI (TC_CI set), where scripts/setup
// installs what they need.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace test_support {

inline bool InCI() {
  const char* ci = std::getenv("TC_CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace test_support

/// Ends the test when `available` is false: a failure under CI, a skip elsewhere.
#define TC_REQUIRE_FACILITY(available, what)                                          \
  do {                                                                                 \
    if (!(available)) {                                                                \
      if (test_support::InCI()) FAIL() << (what) << " is missing (scripts/setup)";    \
      GTEST_SKIP() << (what) << " is missing";                                         \
    }                                                                                  \
  } while (false)
