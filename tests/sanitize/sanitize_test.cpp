// The sanitizer build stops at undefined behaviour and at memory faults, with the place in the report.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

// A trap (SIGILL) is reported with its stack, and every report ends in abort; the environment may add more.
extern "C" const char* __asan_default_options() { return "handle_sigill=1:abort_on_error=1"; }

namespace {

// Opaque to the optimiser, so each fault happens at run time.
volatile int gMax = INT_MAX;
volatile int gShift = 40;
volatile int gIndex = 4;
int* volatile gNull = nullptr;

int overflow() { return gMax + 1; }
int shift() { return 1 << gShift; }
int outOfBounds() {
  int values[4] = {1, 2, 3, 4};
  return values[gIndex];
}
// UBSan's null check is left out of the build: AddressSanitizer reports the access itself.
int nullRead() { return *gNull; }
int heapOverflow() {
  int* values = new int[4]();
  const int v = values[gIndex];
  delete[] values;
  return v;
}

TEST(Sanitize, EachFaultEndsTheProcessAndNamesWhereItHappened) {
  struct Case {
    const char* name;
    int (*fault)();
    const char* report;
  };
  const Case cases[] = {
      {"signed overflow", overflow, "ILL"},
      {"shift past the width", shift, "ILL"},
      {"array index out of bounds", outOfBounds, "ILL|stack-buffer-overflow"},
      {"heap read past the end", heapOverflow, "heap-buffer-overflow"},
      {"read through a null pointer", nullRead, "SEGV on unknown address 0x0+ "},
  };
  // The reports name this file: the build keeps the line tables the stack traces need.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(std::exit(c.fault() == 0 ? 3 : 4), testing::KilledBySignal(SIGABRT),
                std::string("(") + c.report + ")(.|\n)*sanitize_test\\.cpp");
  }
}

}  // namespace
